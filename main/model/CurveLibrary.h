#pragma once
// The shared consolidation-curve library: one file per curve kind and unit system in the program
// folder, read by CKd4App::LoadCurveLibrary (through ReadLogPCurveFile) and written here. A file
// is CP932 text with CR LF line ends: the curve count ("%2d"), then per curve its point count
// ("%2d"), its head ("%2d %1d %-50s": id, interpolation, name padded to 50 bytes) and its points
// ("%21.6lf %15.6lf").
#include <string>

#include "main/model/ConditionRecords.h"

namespace curvelib {

// Curve kinds, as the soil dialog numbers them.
enum Kind { kElogP = 1, kLogMv = 2, kLogCv = 3 };

// The library file name of a kind in a unit system ("elogp_In_SI.dat" …); empty for another kind.
const char* FileName(int kind, bool unitSI);

// The project table of a kind: g_ElogP, g_LogMv or g_LogCv (g_ElogP for another kind).
CurveData (&Table(int kind))[kMaxCurves];

// Points in use: those before the first point whose pressure and value are both zero.
int PointCount(const CurveData& c);

// The leading curves of a table (ids above 0), at most 30.
int CurveCount(const CurveData (&table)[kMaxCurves]);

// The bytes of a library file holding the first `count` curves of the table (count bounded to
// 0 … 30); names are cut to 49 bytes on a character boundary.
std::string Format(const CurveData (&table)[kMaxCurves], int count);

// Writes Format(table, count) to path through a temporary file renamed over it. false with a
// reason for the user (UTF-8) in *error when it cannot be written; the old file then stays. The
// backups of killed saves that were offered for path (Load) go once it is written.
// What another program wrote to the file since this one last read or wrote it is kept: a curve
// changed only there is written as it is there (the table takes it, and *note names it); a curve
// changed on both sides otherwise is a clash: nothing is written, the table takes the file's
// curves and *error names the clashing ones. Another program's write of the file under way is
// waited for first (archive::UpdateLock), so that none comes between the re-read and the write; a
// wait the user gives up, a lock file that cannot be opened, or a file that cannot be locked where
// no lock file can be made, writes nothing: false. Until it is
// written, the table's edit counts as unwritten (Unwritten), clashes aside.
bool WriteFile(CurveData (&table)[kMaxCurves], int count, const std::string& path, std::string* error = nullptr,
               std::string* note = nullptr);

// Reads the library file at path into the table, as projects are opened: a backup that a killed
// save left is offered first (once per run of the program), since the file may mix old and new
// lines though it reads; taken, it is written back over the file. A file that is cut short,
// damaged or unreadable is refused with its name: the table keeps what it held before, and
// false is returned. A missing file empties the table. Curves the project's clay layers use that
// another program changed since this one last read or wrote the file are named in a message. A
// wait for another program's save that the user gives up leaves the table as it was: false. An
// unwritten edit of the table that the file's curves replace is named as dropped. With `asSaved`
// (the table a project just opened was saved with), the curves its clay layers use are named where
// the file differs from it, in place of the changes since this program last read the file.
bool Load(CurveData (&table)[kMaxCurves], const std::string& path, const CurveData (*asSaved)[kMaxCurves] = nullptr);

// Whether the table holds an edit that WriteFile did not write (the wait given up, the file
// refused): the next write of the table writes it, whatever it changes.
bool Unwritten(const CurveData (&table)[kMaxCurves]);

// Whether the library file at path was written (or removed) since this program last read or wrote
// it; false for a file it never read.
bool ChangedSinceSeen(const std::string& path);

} // namespace curvelib

// The library file of the kind's project table with `count` curves, in the program folder, for
// the project's unit system. Nothing is written while the curves are kept in the project
// (m_curveMode 2): true. false with a reason in *error when the file cannot be written. Another
// program's changes are kept as curvelib::WriteFile keeps them (*note).
bool WriteElogPFile(int count, std::string* error = nullptr, std::string* note = nullptr);
bool WriteLogMvFile(int count, std::string* error = nullptr, std::string* note = nullptr);
bool WriteLogCvFile(int count, std::string* error = nullptr, std::string* note = nullptr);
