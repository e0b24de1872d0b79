#pragma once
// The About box: the program icon, the application title and the version of this build.
#include <QDialog>

class QLabel;

// The version the About box shows; the program sets it at start from its build.
void SetProgramVersion(int major, int minor);
// Takes "major.minor[.patch]"; false (and nothing set) when the text is not of that form.
bool SetProgramVersion(const char* versionText);

// A dialog whose control with the version format ("Version %d.%02d") receives the version.
class CVersionDlg : public QDialog {
public:
    explicit CVersionDlg(QWidget* parent = nullptr) : QDialog(parent) {}
    int m_versionCtrlId = 0;

protected:
    // Formats the version into the control m_versionCtrlId.
    void InitVersionText();
};

class CAboutDlg : public CVersionDlg {
public:
    static constexpr int kTitleCtrlId = 1102;
    static constexpr int kVersionCtrlId = 1201;

    explicit CAboutDlg(QWidget* parent = nullptr);
    // Fills the title and the version; the constructor calls it.
    void OnInitDialog();
};
