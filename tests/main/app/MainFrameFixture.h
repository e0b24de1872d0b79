#pragma once
// A started main window for the tests: settings in Qt's test location, a temporary program folder,
// file dialogs that answer from the test, and a message recorder.
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

#include "main/app/CMainFrame.h"
#include "main/app/Kd4Startup.h"
#include "main/model/CommandIds.h"
#include "platform/messages/MessageService.h"
#include "tests/support/TempProgramFolder.h"

namespace apptest {

namespace fs = std::filesystem;

struct FakeFileDialogs : FileDialogs {
    QString openAnswer;
    QString saveAnswer;
    int saveCalls = 0;
    QString openFolder;   // what the last dialog started with
    QString saveProposed;
    QString GetOpenPath(QWidget*, const QString& folder) override
    {
        openFolder = folder;
        return openAnswer;
    }
    QString GetSavePath(QWidget*, const QString& proposed) override
    {
        ++saveCalls;
        saveProposed = proposed;
        return saveAnswer;
    }
};

inline QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

class MainFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    void SetUp() override
    {
        InitApplicationIdentity();
        // A settings folder of this test alone: test processes may run side by side.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Q(m_settingsFolder.Path()));
        Settings().clear();
        m_manualFolder = std::make_unique<testsupport::TempFolder>("kd4manual-");
        m_startFolder = QDir::currentPath();
    }

    // Start-up moves into the folder of the last recent file. The settings folder goes with the
    // test: settings written after it (by a test without this fixture) go to the process's own
    // configuration folder again, not into a folder made anew where this one was. In the destructor:
    // fixtures derived from this one have TearDowns of their own.
    ~MainFrameTest() override
    {
        QDir::setCurrent(m_startFolder);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qEnvironmentVariable("XDG_CONFIG_HOME"));
    }

    static QSettings Settings() { return QSettings(QStringLiteral("Vantor"), QStringLiteral("Kd4")); }

    // Starts the program as main() does (arguments after the program name).
    std::unique_ptr<CMainFrame> Start(QStringList args = {})
    {
        args.prepend(QStringLiteral("Kd4"));
        FrameServices services;
        services.fileDialogs = &dialogs;
        services.manualFolder = Q(m_manualFolder->Path());
        services.openUrl = [this](const QUrl& url) {
            openedUrls.append(url);
            return true;
        };
        return InitInstance(args, services);
    }

    fs::path File(std::string_view name) const { return m_files.File(name); }

    testsupport::TempProgramFolder programFolder;
    testsupport::TempFolder m_files{"kd4app-"};
    testsupport::TempFolder m_settingsFolder{"kd4settings-"};
    std::unique_ptr<testsupport::TempFolder> m_manualFolder;
    msg::Recorder messages;
    FakeFileDialogs dialogs;
    QList<QUrl> openedUrls;
    QString m_startFolder;
};

} // namespace apptest
