#pragma once
// A project of the main program's records handed to the report program as the report command hands
// it over: the exchange files and the calculation's result files in a report folder of its own. While
// it lives, both programs' records are kept aside (and put back after) and the program folder is a
// temporary one. HandedProjectTest writes chapters of it into a report document.
#include "main/app/ExchangeFiles.h"
#include "platform/archive/FileCopies.h"
#include "platform/files/Folders.h"
#include "report/core/FileRead.h"
#include "report/chapters/Out_vertical.h"
#include "report/core/out1.h"
#include "tests/report/chapters/ChapterFixture.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/ReportRecordGuard.h"
#include "tests/support/TempProgramFolder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace handed {

class HandedProject {
public:
    testsupport::RecordGuard guard;
    testsupport::ReportRecordGuard reportRecords;
    testsupport::TempProgramFolder program;
    testsupport::TempFolder work{"Kd4 work "};

    // Writes the exchange files and copies the calculation's result files beside them, those of a
    // project handed over before removed first; the number of result files copied (-1 when the
    // exchange files could not be written).
    int HandOver()
    {
        for (const auto& entry : std::filesystem::directory_iterator(work.Path()))
            if (entry.path().filename().string().rfind("TateOut", 0) == 0)
                std::filesystem::remove(entry.path());
        if (!WriteExchangeFiles(work.Path()))
            return -1;
        return archive::CopyMatching(files::WorkFolder(), "TateOut*.dat", work.Path());
    }

    // Writes the exchange files and reads the input one into the report's records, the report folder
    // being the report's work folder, as the report's figures find them.
    bool ReadInput()
    {
        if (!WriteExchangeFiles(work.Path()) || !FileRead::ReadInputFile(work.File(kInputExchangeName)))
            return false;
        out1::workFolder = work.Path();
        return true;
    }
};

class HandedProjectTest : public ChapterTest {
protected:
    HandedProject project;

    // Writes `chapters` of the project handed over as the report program does, each chosen as the
    // list file chooses it (the ground chapter with its details), into the report `name`; false when
    // the report program's run failed. Document() then reads it.
    bool WriteChapters(const out1::Chapters& chapters, const std::string& name = "Kd4Tmp.out")
    {
        out1::tateState = chapters.tate ? 1 : 0;
        out1::jibanState = out1::jibanDetail = chapters.chinka ? 1 : 0;
        out1::workFolder = project.work.Path();
        const bool written = WriteReport(project.work.File(name), project.work.File(kInputExchangeName),
                                         project.work.File(kResultExchangeName), chapters);
        out1::tateState = out1::jibanState = out1::jibanDetail = 0;
        out1::workFolder.clear();
        return written;
    }

    // The longitudinal chapter with the sections `pick` sets (the others left out), as the report's
    // chapters.
    static out1::Chapters Tate(void (*pick)(Out_vertical::TateSections&))
    {
        Out_vertical::TateSections sections;
        pick(sections);
        out1::Chapters chapters;
        chapters.tate = [sections](clsZVOut& z) { Out_vertical::WriteTateChapter(z, sections); };
        return chapters;
    }

    // The project hands over its results and `chapters` of it are reported: the document's lines.
    std::vector<std::string> Report(const out1::Chapters& chapters, const std::string& name = "Kd4Tmp.out")
    {
        EXPECT_GT(project.HandOver(), 0);
        EXPECT_TRUE(WriteChapters(chapters, name));
        return Document();
    }
};

} // namespace handed
