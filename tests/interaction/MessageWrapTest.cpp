// The message boxes under a real X server: a Japanese paragraph that wraps never ends on a line of
// its own last one or two characters (「す。」 alone).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cstdlib>
#include <string>

#include "platform/messages/MessageService.h"
#include "platform/ui/MessageBoxHandler.h"

namespace {

// The last line of each wrapped paragraph of the box's text, laid out as its label lays it out.
QStringList LastLines(const QLabel& label)
{
    QTextDocument doc;
    doc.setDefaultFont(label.font());
    doc.setDocumentMargin(0);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(option);
    doc.setPlainText(label.text());
    doc.setTextWidth(label.contentsRect().width());
    doc.size(); // (lays the text out)
    QStringList last;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        if (layout->lineCount() < 2)
            continue;
        const QTextLine line = layout->lineAt(layout->lineCount() - 1);
        last << b.text().mid(line.textStart(), line.textLength()).remove(QChar(0x2060));
    }
    return last;
}

} // namespace

TEST(MessageBoxWrap, AParagraphNeverEndsOnALineOfItsLastOneOrTwoCharacters)
{
    const char* shots = std::getenv("KD4_SHOTS");
    int wrapped = 0;
    for (int n = 10; n < 110; ++n) {
        SCOPED_TRACE(n);
        msg::Message m;
        m.text = "地層データ：";
        for (int i = 0; i < n; ++i)
            m.text += "飽";
        m.text += "ています。\n\n一行の文です。";
        m.icon = msg::Icon::Warning;
        const auto box = ui::makeMessageBox(m);
        box->show();
        QApplication::processEvents();
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        for (const QString& last : LastLines(*label)) {
            ++wrapped;
            EXPECT_GE(last.size(), 3) << "alone on the last line: " << last.toStdString();
        }
        if (shots && n == 60)
            box->grab().save(QString::fromUtf8(shots) + "/message-wrap.png");
        box->hide();
    }
    EXPECT_GT(wrapped, 50); // the boxes are as narrow as the program shows them
}

TEST(MessageBoxWrap, TheJoinersStandOnlyBeforeAJapaneseParagraphsLastCharacters)
{
    const QChar j(0x2060);
    EXPECT_EQ(ui::keepParagraphEndsTogether(QStringLiteral("設定してください。\nOK")),
              QStringLiteral("設定してく") + QStringLiteral("だ") + j + QStringLiteral("さ") + j +
                  QStringLiteral("い") + j + QStringLiteral("。\nOK"));
    // Latin text and a path wrap at their spaces and slashes; a short line does not wrap.
    EXPECT_EQ(ui::keepParagraphEndsTogether(QStringLiteral("/tmp/a.kdd\nです。")),
              QStringLiteral("/tmp/a.kdd\nです。"));
}
