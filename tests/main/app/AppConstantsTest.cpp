// The shared texts are constants; their checks run at compile time.
#include "main/model/DomainCodes.h"
#include "main/res/AppConstants.h"

#include <string_view>

static_assert(std::string_view(g_zenNumbers[0]) == "１");
static_assert(std::string_view(g_zenNumbers[59]) == "６０");
static_assert(std::string_view(g_alphabet[25]) == "Z");
static_assert(std::string_view(PageName(0)) == "剛性評価");
static_assert(std::string_view(PageName(1)) == "係数算出" && std::string_view(PageName(2)) == "係数算出");
static_assert(std::string_view(PageName(3)) == "自重算出");
