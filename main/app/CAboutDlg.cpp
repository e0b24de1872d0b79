/*
 * Keeps the program's version number and shows it in the About box. The version lives in two
 * file-level numbers that SetProgramVersion fills; it has to run before a dialog is built, because
 * the text is formatted once, during construction. CVersionDlg replaces the placeholders in
 * whichever label m_versionCtrlId names, and CAboutDlg builds that label, gives it its id and then
 * starts the formatting.
 */
#include "main/app/CAboutDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

#include "platform/ui/CtrlId.h"

namespace {
int g_major = 0;
int g_minor = 0;
} // namespace

void SetProgramVersion(int major, int minor)
{
    g_major = major;
    g_minor = minor;
}

bool SetProgramVersion(const char* versionText)
{
    int major = 0;
    int minor = 0;
    // Both numbers must be read and neither may be negative, and the stored version changes only
    // after that. "4.05.1" gives 4 and 5, the rest being ignored; "4" or "4.x" gives one number
    // and is refused.
    if (!versionText || std::sscanf(versionText, "%d.%d", &major, &minor) != 2 || major < 0 || minor < 0)
        return false;
    SetProgramVersion(major, minor);
    return true;
}

void CVersionDlg::InitVersionText()
{
    auto* label = qobject_cast<QLabel*>(ui::dlgItem(this, m_versionCtrlId));
    if (!label)
        return;
    // The label's own text is the format: "%d" takes the major number, "%02d" the minor one.
    QString text = label->text();
    // "%d" does not occur inside "%02d", so this search cannot hit the minor placeholder. The
    // minor one is looked up after the replacement, as its position moves when the major number is
    // longer or shorter than two characters.
    const int majorAt = text.indexOf(QStringLiteral("%d"));
    if (majorAt >= 0)
        text.replace(majorAt, 2, QString::number(g_major));
    const int minorAt = text.indexOf(QStringLiteral("%02d"));
    // Pads to two digits: version 4, 5 turns "Version %d.%02d" into "Version 4.05". A longer
    // number is not cut.
    if (minorAt >= 0)
        text.replace(minorAt, 4, QStringLiteral("%1").arg(g_minor, 2, 10, QLatin1Char('0')));
    label->setText(text);
}

CAboutDlg::CAboutDlg(QWidget* parent) : CVersionDlg(parent)
{
    setWindowTitle(QStringLiteral("バージョン情報"));
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    auto* title = new QLabel(this);
    ui::setCtrlId(title, kTitleCtrlId);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* version = new QLabel(QStringLiteral("Version %d.%02d"), this);
    ui::setCtrlId(version, kVersionCtrlId);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    ui::setCtrlId(buttons->button(QDialogButtonBox::Ok), ui::IDOK);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(version);
    texts->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    setMinimumWidth(320);

    // The id must be set before OnInitDialog, which finds the label through it; by now both labels
    // exist and carry their ids.
    m_versionCtrlId = kVersionCtrlId;
    OnInitDialog();
}

void CAboutDlg::OnInitDialog()
{
    InitVersionText();
    if (auto* title = qobject_cast<QLabel*>(ui::dlgItem(this, kTitleCtrlId)))
        title->setText(QApplication::applicationName());
}
