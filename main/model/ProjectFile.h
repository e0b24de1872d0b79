#pragma once
// The project document file (*.kdd): every input record, a few settings of the application and the
// inner-water quantities, in one fixed order. One layout description serves writing and reading,
// so the version gates of the two directions cannot drift apart. The program writes format 30
// only; older formats are written only by tests, to build fixtures for the reader.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"
#include "main/model/ResultRecords.h"

constexpr int kProjectFormat = 30;     // format written
constexpr int kOldestProjectFormat = 11;
constexpr char kProjectMagic[11] = "Kd4Project"; // with its zero byte

// Everything a project file holds, as one staging copy (large: keep it on the heap).
struct ProjectRecords {
    // Application settings stored in the header.
    int curveMode = 2;
    int outInput = 0;
    std::string reportPath;
    int danmenCount = 0;
    int moridoSet = 0;

    KihonData kihon;
    SoilData soil;
    KentouData kentou;
    LoadData load;
    KeijyoTateData keijyoTate;
    MoridoData morido;
    KeijyoYokoData keijyoYoko;
    TateLoadData tateLoad;
    TateValData tateVal;
    YaitaData yaita;
    TugiteData tugite;
    TateHeniData tateHeni;
    KukeiData kukei;
    YaitaInpData yaitaInp;
    CurveData elogP[kMaxCurves];
    CurveData logMv[kMaxCurves];
    CurveData logCv[kMaxCurves];
    TateOptionData tateOption;
    TateModelData tateModel;   // only the span setting is stored
    TateWaterData waterN;
    TateWaterData waterE;

    // Not stored: what reading the file replaced, to be told the user (UTF-8 lines; empty when
    // the file was read as it stands).
    std::string readNotes;
    // Not stored in the layout: the file as read and where its layout's last item ends. What
    // follows (readers of the format pass over it) is the record of what the program knew
    // (ProjectMemory.h).
    std::vector<std::uint8_t> fileBytes;
    std::size_t layoutEnd = 0;
};

// The records of a new project (SI), without touching the global records.
std::unique_ptr<ProjectRecords> NewProjectRecords();

// Copies of the global records and the application settings, and back. Applying sets only what
// the file holds; the caller handles states, flags and results.
std::unique_ptr<ProjectRecords> CaptureProject();
void ApplyProject(const ProjectRecords& r);

// One number the project file stores, as the file's layout reaches it.
struct StoredField {
    enum Kind { kInt, kDouble, kFlag } kind;
    void* at; // in the records the layout runs over
};

// Every number the current format stores of r, in file order (a check that goes over every field);
// texts are left out. A value the layout derives while writing (a count) is reached in a copy.
void ForEachStoredField(ProjectRecords& r, const std::function<void(const StoredField&)>& visit);

namespace archive { class Writer; }

// Writes the records in the given format (kProjectFormat for saving).
void WriteProjectFile(archive::Writer& w, const ProjectRecords& r, int version = kProjectFormat);

enum class ProjectReadStatus {
    Ok,
    Empty,      // no byte at all (a save that never wrote, a file made by hand)
    Foreign,    // not a project file (wrong magic)
    BadVersion, // format outside 11 .. 30
    Truncated,  // ends early, or a text length beyond the end
    Damaged,    // a count or an index outside its array, a non-finite number, an int outside
                // -32768 .. 32767
};

// Reads a file into r, which must hold the records of a new project; conversions of older formats
// are applied. version receives the format read (0 when there is none). r is only meaningful
// with the result Ok.
ProjectReadStatus ReadProjectFile(std::vector<std::uint8_t> bytes, ProjectRecords& r, int& version);

// The user's message for a refused file (UTF-8).
std::string ProjectReadMessage(ProjectReadStatus status);
