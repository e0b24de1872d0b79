#pragma once
// The spring constants of the mechanical joint of a ductile cast-iron pipe by nominal diameter,
// read from the table file of the project's unit system ("DAKU_SI.DAT" or "DAKU_MK.DAT" in the
// program folder): a heading line, then up to 18 rows "diameter K_F K_S K_M". The values are in
// the file's units and used as they stand.
#include <string>

class CData_Daku {
public:
    static constexpr int kRows = 18;

    CData_Daku();
    virtual ~CData_Daku() = default;

    // Every diameter and spring value 0, no row filled.
    void Clear();

    // Reads the table file of g_Kihon's unit system. A missing file shows a message and gives 0
    // (the table stays as it was); else 1. Rows the file does not reach keep their values.
    int Load();
    // Reads the given file the same way, without a message; false when it cannot be opened.
    bool LoadFile(const std::string& path);

    // The springs of the first filled row, in file order, with this diameter; the outputs stay
    // untouched and the result is false when no filled row has it.
    bool Lookup(int diameter, double* kf, double* ks, double* km) const;

    // Rows that were read from a file (a row whose line held at least the diameter).
    int FilledRowCount() const;

    int diameter[kRows];
    double springAxial[kRows];
    double springShear[kRows];
    double springBending[kRows];
    bool rowFilled[kRows];
};

// File name of the table of a unit system.
const char* DakuTableFileName(bool unitSI);
