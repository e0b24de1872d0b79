/*
 * Checks that Qt's own widgets show Japanese text once the project's translator is installed. The
 * fixture installs it before each test body, so every box, dialog and icon provider built there
 * already finds it. The tests read texts from the widget objects without showing a window.
 */
#include "platform/ui/QtTranslations.h"

#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Installs the translation for one test and takes it out again, so other tests see Qt's defaults.
class JapaneseQt : public ::testing::Test {
protected:
    void SetUp() override
    {
        translator = ui::installJapaneseQtTranslations();
        // A fatal failure here skips the test body, but TearDown still runs, with a null
        // translator that removal and delete both tolerate.
        ASSERT_NE(translator, nullptr) << "Qt's Japanese translations are not installed";
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    QTranslator* translator = nullptr;
};

TEST_F(JapaneseQt, StandardButtonsOfMessageBoxes)
{
    // button() gives null for a button the box lacks, so each one dereferenced below must be
    // requested here.
    QMessageBox box(QMessageBox::Question, "Kd4", "?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
    QMessageBox ok(QMessageBox::Information, "Kd4", "!", QMessageBox::Ok);
    EXPECT_EQ(ok.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
}

TEST_F(JapaneseQt, FileDialogsHaveJapaneseLabelsAndButtons)
{
    struct Case {
        QFileDialog::AcceptMode mode;
        const char* acceptButton;
    };
    for (const Case& c : {Case{QFileDialog::AcceptOpen, "開く(&O)"}, Case{QFileDialog::AcceptSave, "保存(&S)"}}) {
        QFileDialog dialog(nullptr, QString(), QString(), QStringLiteral("Data Files(*.kdd)"));
        // A native dialog would have no Qt labels or buttons for findChildren to find.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(c.mode);
        QStringList texts;
        // The search covers nested children too, and the checks ask only for presence, so layout
        // and order don't matter.
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            texts << label->text();
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            texts << button->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("ファイル名(&N):"))) << texts.join(' ').toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("ファイルの種類:"))) << texts.join(' ').toStdString();
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.acceptButton))) << texts.join(' ').toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("キャンセル"))) << texts.join(' ').toStdString();
    }
}

TEST_F(JapaneseQt, FileDialogTypeColumn)
{
    // The temp folder serves as a directory that exists on the machine running the test.
    EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("フォルダ"));
}

} // namespace
