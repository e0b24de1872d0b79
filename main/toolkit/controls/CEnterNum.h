#pragma once
// Edit for one number (integer or real) shown through a printf format, with a range: typing is
// filtered so only a number that fits the format can be entered, the value is reformatted when
// the field is left, an out-of-range value shows red, the status line gets a range sentence,
// Enter moves on as Tab, Esc cancels the dialog, and leaving the field emits EnterLeave. The click
// that gives the field the focus selects its text, as Tab does, so typing replaces the value; a
// click into the field that has the focus places the caret.
#include "main/toolkit/controls/CStatusHelp.h"

#include <QClipboard>
#include <QLineEdit>
#include <QString>

#include <optional>

class CEnterNum : public QLineEdit, public CStatusHelp {
    Q_OBJECT
public:
    explicit CEnterNum(QWidget* parent = nullptr);

    // label starts the help sentence; a null caption keeps the current one (an empty caption means
    // no range check when the field is left); deleteClears makes Delete empty the whole field.
    void SetUpInt(int value, const char* format, int min, int max, const QString& label,
                  const QString* caption = nullptr, bool deleteClears = false);
    void SetUpDouble(double value, const char* format, double min, double max, const QString& label,
                     const QString* caption = nullptr, bool deleteClears = false);

    // Stores the formatted value when it differs from the stored text; show also puts it on screen.
    void SetInt(int value, bool show = true);
    void SetDouble(double value, bool show = true);
    // The value of the text on screen (atoi/atof: an empty field reads 0).
    int GetInt();
    double GetDouble();
    // The value the field was last given (set up or set), while the screen still shows the text it
    // was given with: a value of more digits than the format shows, not re-rounded by a field the
    // user left as it was. None once another text stands there.
    std::optional<double> GivenValue() const;
    double GetMin() const { return dblMin; }
    int IntMin() const { return intMin; }
    int IntMax() const { return intMax; }
    double GetMax() const { return dblMax; }

    void SetLeaveNotify(bool notify) { leaveNotify = notify; }
    // Input off: no focus by click or Tab, grey background; the widget itself stays enabled.
    // Returns the previous state.
    virtual bool EnableInput(bool enable);
    bool IsInputEnabled() const { return inputEnabled; }
    // Range check of the stored text; with a caption an out-of-range value is also reported.
    bool Validate(const QString* caption);
    virtual void UpdateHelpText();

    virtual bool IsInRangeInt(int value, int min, int max) const;
    virtual bool IsInRangeDouble(double value, double min, double max) const;
    // Text length allowed for the next typed character c, -1 to refuse it.
    virtual int CalcTextLimit(QChar c, int minusPos, bool* atLimit) const;
    virtual bool HasCtrlId(int id) const;

    int Mode() const { return mode; }
    int Width() const { return fieldWidth; }
    int Decimals() const { return decimals; }
    const QString& ValueText() const { return valueText; }
    bool IsShownOutOfRange() const { return inputEnabled && !IsValueInRange(); }
    // The text on screen, as it stands now, lies outside the range (input on).
    bool IsTextOutOfRange() const;

signals:
    // Queued when the focus left the field: own control id, id of the control gaining the focus.
    void EnterLeave(int id, int newFocusId);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void changeEvent(QEvent* e) override;

    // The range check without any report (also decides the colour).
    bool IsValueInRange() const;

    int decimals = 0;
    int fieldWidth = 0;
    int intMin = 0;
    int intMax = 0;
    double dblMin = 0.0;
    double dblMax = 0.0;
    QString valueText;
    QString format;
    int mode = 0;
    bool leaveNotify = true;
    bool deleteClears = false;
    QString caption;
    int leaveReason = 1;
    bool inputEnabled = true;
    QString label;

private:
    void Give(double value, const QString& shown);

    bool BeginSetUp(int newMode, const char* fmt, const QString& label, const QString* caption, bool clears);
    void FinishSetUp(const QString& formatted);
    void StoreText(const QString& t, bool show);
    bool ParseFormat(int newMode, const char* fmt);
    QString FormatValue(double value) const;
    QString FormatValue(int value) const;
    void TypeChar(QChar c);
    // A typed character or a pasted text the field cannot take (reason null: its characters).
    void Refuse(const char* reason = nullptr);
    void Paste(QClipboard::Mode mode = QClipboard::Clipboard);
    // A pasted or dropped text, taken as one value (the white space around it dropped).
    void PasteText(const QString& pasted);
    bool IsNumberText(const QString& t) const;
    void UpdateColors();
    void PostEnterLeave(QWidget* newFocus);

    std::optional<double> given;
    QString givenText;
};
