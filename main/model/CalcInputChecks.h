#pragma once
// Whether the input of a calculation is complete: the checks read the records and give the first
// gap as the message to show and the input command where the data are corrected. Two gaps are
// questions instead: a Yes lets the calculation go on (after the question's own action), a No opens
// the input command. No window involved; the calculation commands and the dialogs tell the user.
#include <string>

struct KeijyoTateData;

// The questions the checks may ask; each names the point where the checks go on after a Yes.
enum class CalcQuestion {
    kNone,
    kNoStripLoads, // no strip loads: no immediate settlement nor lateral displacement
    kNoCheckPositions, // no check positions: the culvert ends become rigid supports
};

struct InputVerdict {
    enum class Kind { kOk, kRefuse, kAsk };
    Kind kind = Kind::kOk;
    std::string text; // UTF-8: the refusal or the question
    int command = 0; // the input command opened on a refusal or a No; 0: none
    CalcQuestion question = CalcQuestion::kNone;
    // A refusal that compares values with one another (positions with the spans, sections with
    // the blocks): a stored value outside its range may be its cause and is named before it.
    bool derived = false;
};

// The first gap in the input of a calculation of `kind` (1 all, 2 ground displacement, 3
// longitudinal analysis): the ground checks, then the longitudinal ones. After a Yes to
// `answeredYes` the checks go on right after that question.
InputVerdict CheckCalcInput(int kind, CalcQuestion answeredYes = CalcQuestion::kNone);

// Whether the input of `command` lacks what the ground calculation refuses to go without (the
// embankment, the soil layers and their curves, the check positions) or a choice its dialog asks
// for (the culvert and joint types of the basic conditions): its tree mark is no finished input.
bool IsInputIncomplete(int command);

// The first block of `axis` whose section is not usable on any page of the sections, as the
// message that tells so; empty when all are.
std::string BlockSectionPagesFailure(const KeijyoTateData& axis);

// What a Yes to kNoCheckPositions does: the start and the end of the culvert become the check
// positions, with zero settlement.
void UseCulvertEndsAsCheckPositions();
