/*
 * Holds the one shared copy of the longitudinal results; the per-span tables start without rows
 * and need sizing before indexing.
 */
#include "report/core/CommonHari.h"

namespace CommonHari {

std::vector<std::array<TateOutSpan, kFiles + 1>> tateOut;
std::vector<std::array<TateOutExtremes, kFiles + 1>> spanExtremes;
std::array<TateOutExtremes, kFiles + 1> fileExtremes{};
std::array<bool, kFiles + 1> hasResult{};
int partlyRead = 0;
std::array<std::string, kFiles + 1> fileFault;
std::array<bool, kFiles + 1> fileMissing{};
int missingFiles = 0;

} // namespace CommonHari
