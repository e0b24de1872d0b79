#pragma once
// Every global record of the report program in one list, for code that treats them all alike (the
// tests' record guard saves, clears and restores them): a global record added to the report program
// is added here. X(name) for each, with its namespace.
#include "report/core/CommonHari.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/FigureSettings.h"
#include "report/core/out1.h"

// clang-format off
#define KD4_REPORT_GLOBAL_RECORDS(X)                                                                   \
    /* the input file */                                                                               \
    X(Inp01) X(Inp02) X(Inp03) X(Inp04) X(Inp05) X(elsInp) X(Inp06) X(Inp07) X(Inp08) X(Inp09)        \
    X(Inp10) X(Inp11) X(mInp12) X(mInp13) X(YAITAINP) X(YAITAOUT) X(ELOGP) X(LOGMVLOGP) X(LOGCVLOGP)   \
    X(OPTTATE)                                                                                         \
    /* the result file */                                                                              \
    X(Out01) X(Out02) X(Out03) X(Out04) X(Out05) X(Out06) X(Out07) X(Out08) X(Out10) X(Out11)          \
    /* the list file's values, the values derived from the records and the unit texts */               \
    X(out1::danmenCount) X(out1::outInput) X(out1::kihonState) X(out1::jibanState)                     \
    X(out1::jibanDetail) X(out1::tateState) X(out1::workFolder) X(out1::tateOutFiles)                  \
    X(out1::seqLetters) X(out1::circledDigits) X(out1::maxResidualMm) X(out1::isRigidSupport)          \
    X(out1::hasKukeiSection) X(out1::influenceDepth)                                                   \
    X(out1::unitM) X(out1::unitMm) X(out1::unitPerM) X(out1::unitPerMEq) X(out1::unitM2)               \
    X(out1::unitMm2) X(out1::unitForce) X(out1::unitMoment) X(out1::unitLineLoad)                      \
    X(out1::unitRigidity) X(out1::unitPressure) X(out1::unitModulus) X(out1::unitWeight)               \
    X(out1::unitWeightEq) X(out1::unitStress) X(out1::unitModulusE5) X(out1::unitModulusE4)            \
    X(out1::powE8) X(out1::powE7) X(out1::unitM3) X(out1::unitM4) X(out1::unitM4Eq)                    \
    /* the figure settings */                                                                          \
    X(Jijyu::dimOffsetA) X(Jijyu::dimOffsetB) X(Jijyu::dimSizeA) X(Jijyu::dimSizeB)                    \
    X(Jijyu::textHeight) X(Jijyu::failedFigures)                                                       \
    /* the longitudinal results */                                                                     \
    X(CommonHari::tateOut) X(CommonHari::spanExtremes) X(CommonHari::fileExtremes)                     \
    X(CommonHari::hasResult) X(CommonHari::partlyRead) X(CommonHari::fileFault) X(CommonHari::fileMissing)  \
    X(CommonHari::missingFiles)
// clang-format on
