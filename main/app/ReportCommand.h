#pragma once
// The report command (計算書出力): the options dialog, a fresh private work folder with the exchange
// files, the calculation work files, the static figures and the list file, the report program run
// under a progress dialog (with 中止) with its exit status checked, then the viewer on the report
// document. The viewer of the project's previous report is asked to close first. The options chosen
// in the dialog are remembered for the next run of the program.
#include <QString>

#include <filesystem>
#include <functional>
#include <string>

#include "main/model/CulvertRecords.h"

class CommandHost;
class QWidget;

constexpr const char* kReportListName = "Kd4Tmp.tmp";
constexpr const char* kReportDocumentName = "Kd4Tmp.out";

// Runs the options dialog on a working copy of the options: true after OK.
using ReportOptionsFn = std::function<bool(TateOptionData& work, QWidget* parent)>;
bool RunReportOptionsDialog(TateOptionData& work, QWidget* parent);

// The report program beside the running program.
QString FindReportProgram();
// The viewer: $KD4_VIEWER when set, else "zelva" beside the running program, else on the PATH;
// when none is found, the path beside the running program (for the message).
QString FindViewer();

// The report's file name: from the stored report path when its file name holds a ".", else from
// the project's path, else the stored file name ("" when there is none).
std::string ReportName(const std::string& reportPath, const std::string& projectPath);

// Writes the list file the report program is started with into the report's work folder: the
// document's and the exchange files' paths, then the section count and the chapter choices and
// calculation states. False when it could not be written.
bool WriteListFile(const std::filesystem::path& folder);

// Copies what the report program and the viewer read beside the document into the report's work
// folder: this program's own calculation work files, the viewer's settings, the static figures.
// "" when done, else the message naming the file that could not be copied and why.
std::string CopyReportFiles(const std::filesystem::path& folder);

struct ReportSetup {
    ReportOptionsFn options = RunReportOptionsDialog;
    QString reportProgram = FindReportProgram();
    QString viewer = FindViewer();
};

// Removes the report work folders of this program whose viewer has ended (or that no viewer showed);
// a folder whose viewer still runs stays. The command does it before each report.
void RemoveClosedReportFolders();

// At exit: this program leaves every report folder it made; a folder whose viewer still shows it
// stays, and the viewer removes it when it ends.
void LeaveReportFolders();

// Runs the command. Returns the work folder it made (empty when none was made).
std::filesystem::path OnReport(CommandHost& host, const std::string& projectPath, const ReportSetup& setup = {});
