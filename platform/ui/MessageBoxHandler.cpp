#include "platform/ui/MessageBoxHandler.h"
#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <memory>

namespace ui {

namespace {
QMessageBox::Icon iconOf(msg::Icon icon)
{
    switch (icon) {
    case msg::Icon::Information: return QMessageBox::Information;
    case msg::Icon::Warning: return QMessageBox::Warning;
    case msg::Icon::Error: return QMessageBox::Critical;
    case msg::Icon::Question: return QMessageBox::Question;
    case msg::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A text taller than half the screen (a list of files, each with why) scrolls inside the box, so
// the box and its buttons stay on the screen. Measured as the box will lay it out: a box is at
// least half the screen wide (500 px at most) and its text takes that less the icon and margins.
void scrollLongText(QMessageBox& box)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = ScreenFor(&box);
    if (!label || !grid || !screen)
        return;
    box.ensurePolished();
    const QSize room = MessageTextRoom(screen);
    const int maxHeight = room.height();
    const int index = grid->indexOf(label);
    if (index < 0)
        return;
    const int width = std::min(label->sizeHint().width(), room.width());
    const bool wrapped = label->wordWrap();
    label->setWordWrap(true);
    grid->activate();
    const int narrowest = std::min(room.width(), 500);
    const int height = grid->hasHeightForWidth() ? grid->totalHeightForWidth(narrowest) : grid->totalMinimumSize().height();
    if (height <= maxHeight) {
        label->setWordWrap(wrapped);
        return;
    }
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto* scroll = new QScrollArea(&box);
    scroll->setObjectName(QStringLiteral("scrolledText"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(label);
    scroll->setFixedSize(width + scroll->verticalScrollBar()->sizeHint().width() + 4, maxHeight);
    grid->addWidget(scroll, row, column, rows, columns);
}

msg::Answer showBox(const msg::Message& m)
{
    const std::unique_ptr<QMessageBox> box = makeMessageBox(m);
    const auto pressed = static_cast<QMessageBox::StandardButton>(box->exec());
    return answerOf(pressed, m.buttons);
}

// Characters after which a line may end in Japanese text; a Latin word wraps at its spaces.
bool isWide(QChar c) { return c.unicode() >= 0x2E80; }

} // namespace

QString keepParagraphEndsTogether(const QString& text)
{
    constexpr int kKept = 4; // the characters a wrapped paragraph's last line holds at least
    const QChar joiner(0x2060); // WORD JOINER: no line break on either side, nothing drawn
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.size() <= kKept)
            continue;
        bool wide = true;
        for (qsizetype i = line.size() - kKept; i < line.size(); ++i)
            wide = wide && isWide(line[i]) && !line[i].isSurrogate();
        if (!wide)
            continue;
        const qsizetype end = line.size();
        for (qsizetype i = end - 1; i > end - kKept; --i)
            line.insert(i, joiner);
    }
    return lines.join(u'\n');
}

std::unique_ptr<QMessageBox> makeMessageBox(const msg::Message& m)
{
    const QString caption = m.caption.empty() ? QApplication::applicationDisplayName()
                                              : QString::fromStdString(m.caption);
    auto box = std::make_unique<QMessageBox>(iconOf(m.icon), caption,
                                             keepParagraphEndsTogether(QString::fromStdString(m.text)),
                                             standardButtons(m.buttons), QApplication::activeWindow());
    scrollLongText(*box);
    if (m.cautiousDefault)
        box->setDefaultButton(standardButton(msg::CautiousAnswer(m.buttons)));
    return box;
}

QMessageBox::StandardButtons standardButtons(msg::Buttons buttons)
{
    switch (buttons) {
    case msg::Buttons::Ok: return QMessageBox::Ok;
    case msg::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case msg::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case msg::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case msg::Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton standardButton(msg::Answer answer)
{
    switch (answer) {
    case msg::Answer::Ok: return QMessageBox::Ok;
    case msg::Answer::Cancel: return QMessageBox::Cancel;
    case msg::Answer::Yes: return QMessageBox::Yes;
    case msg::Answer::No: return QMessageBox::No;
    case msg::Answer::Retry: return QMessageBox::Retry;
    }
    return QMessageBox::NoButton;
}

msg::Answer answerOf(QMessageBox::StandardButton button, msg::Buttons buttons)
{
    switch (button) {
    case QMessageBox::Ok: return msg::Answer::Ok;
    case QMessageBox::Cancel: return msg::Answer::Cancel;
    case QMessageBox::Yes: return msg::Answer::Yes;
    case QMessageBox::No: return msg::Answer::No;
    case QMessageBox::Retry: return msg::Answer::Retry;
    default: break;
    }
    // Closed by Esc or the frame: the most cautious answer of the set.
    return msg::CautiousAnswer(buttons);
}

msg::Handler installMessageBoxHandler()
{
    return msg::SetHandler(showBox);
}

} // namespace ui
