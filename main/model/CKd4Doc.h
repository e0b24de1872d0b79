#pragma once
// The project document: a new project, and the project file (*.kdd) written and read through the
// records of ProjectFile. The framework's file commands (New, Open, Save, Save As, recent files)
// belong to the main window, which calls these operations and shows the modified state.
#include <filesystem>
#include <cstddef>
#include <functional>

#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"

class CKd4Doc {
public:
    // Rebuilds the inner-water records g_TateWaterN/E of a file older than format 27 from the
    // culvert, as the automatic load generation does; the load record passed is a scratch copy.
    using InnerWaterBuilder =
        std::function<void(const KihonData&, const KeijyoTateData&, KeijyoYokoData&, TateLoadData&)>;

    // Resets every record and the application state to a new SI project. Always true.
    bool OnNewDocument();

    // Loads a project file. A file that cannot be read, is not a project file, has an unknown
    // format or is damaged is refused with a message, and the project in memory stays as it was.
    // A backup that a killed save left beside the file means the file may be damaged even when it
    // reads (old and new content mixed): the user chooses between the file and the backup, shown
    // with their times.
    bool OnOpenDocument(const std::filesystem::path& path);

    // Saves the project in the current format. The report path is forgotten when the file goes to
    // another path than the document's. The file is replaced only by a complete new one; on
    // failure a message is shown and the previous file stays as it was. The backup offered when the
    // file was opened goes once the file is saved again; no other backup is removed. A file that
    // was changed on disk since it was opened or last saved here (another window saved it) is
    // overwritten only when the user agrees; false when not.
    bool OnSaveDocument(const std::filesystem::path& path);

    const std::filesystem::path& GetPathName() const { return m_pathName; }
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    // The records in memory become an untitled project ("新規") without changes: no later Save can
    // overwrite the file they came from.
    void MakeUntitled()
    {
        m_pathName.clear();
        m_modified = false;
        m_offeredBackup.clear();
        m_onDisk = {};
    }

    // What the file at the document's path was when this document last read or wrote it.
    struct DiskState {
        bool known = false;
        unsigned long long device = 0, inode = 0;
        long long size = 0, modified = 0; // modified: nanoseconds
        std::size_t digest = 0;           // of the content
    };

    // Called once after loading a file older than format 24 that divides the spans by interval:
    // the frame tells the user and converts the division (connect it queued).
    void SetConvertDivisionHandler(std::function<void()> handler) { m_onConvertDivision = std::move(handler); }
    void SetInnerWaterBuilder(InnerWaterBuilder builder) { m_innerWater = std::move(builder); }

private:
    std::filesystem::path m_pathName;
    std::filesystem::path m_offeredBackup; // of the file at m_pathName, offered when it was opened
    DiskState m_onDisk;
    bool m_modified = false;
    std::function<void()> m_onConvertDivision;
    InnerWaterBuilder m_innerWater;
};
