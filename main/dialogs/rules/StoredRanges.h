#pragma once
// The values of the project that lie outside the ranges their input dialogs show. A project read
// from a file (an older one, or one edited by hand) may hold such a value, which no dialog would
// have let through OK; no calculation runs on it.
#include <optional>
#include <string>

struct StoredRangeFault {
    std::string message; // UTF-8: the dialog, the value's place, the value and its range
    int command = 0;     // the input command of that dialog
};

// The first value of the project (the global records) outside the range its dialog shows, among
// the input of a calculation of `kind` (1 all, 2 ground displacement, 3 longitudinal analysis),
// the dialogs in the order of the input commands; none when every value lies in its range. A 0
// where the range holds none counts as not entered only where the project's calculation does not
// take the field (a pipe's material in a box, a depth of the loaded area without a loading width).
std::optional<StoredRangeFault> FindStoredRangeFault(int kind);
