#pragma once
// The automatic creation of the longitudinal data (ID_TATE_AUTO): from the conditions already
// entered it makes the permanent loads of load case 1 with the block boundaries as section-force
// positions, the subgrade reaction coefficients and the joint springs, each only when its input is
// present and not entered directly. Missing input sends the user to the command that sets it.
#include <memory>

#include "main/model/CulvertRecords.h"

class CommandHost;
class CommandDispatcher;

void OnTateAuto(CommandHost& host);

// The loads as 縦方向データ自動作成 would make them now (case 1 of both states), the project unchanged.
std::unique_ptr<TateLoadData> TateLoadsAutoMadeNow();

// Whether load i of `a` is load j of `b` as the load list stores it: its kind and every value alike
// in its cell (whatever its name).
bool SameTateLoad(const TateLoadSpan& a, int i, const TateLoadSpan& b, int j);

// Hands the span-change follow-ups to the axis and span-setting commands.
void InstallSpanFollowUps();

// Registers ID_TATE_AUTO with the dispatcher and installs the span-change follow-ups.
void RegisterTateAutoCommand(CommandDispatcher& commands, std::shared_ptr<CommandHost> host);
