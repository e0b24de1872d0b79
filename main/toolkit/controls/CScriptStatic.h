#pragma once
// Caption with a one-line markup for unit captions such as "kN/m^3" and "×10^4": after "^" text
// is raised, after "_" lowered, after "&" the first character of each segment is underlined,
// after "~" a segment "a/b" is a stacked fraction; a grave accent returns to normal text.
// Raised and lowered text use the font at 0.9 of its height. A disabled caption is embossed.
#include <QFont>
#include <QString>
#include <QWidget>

class CScriptStatic : public QWidget {
    Q_OBJECT
public:
    explicit CScriptStatic(const QString& text = {}, QWidget* parent = nullptr);

    void SetText(const QString& text);
    const QString& Text() const { return text; }
    void SetTransparent(bool on) { transparent = on; update(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void MakeFonts();
    void Out(QPainter& p, const QFont& f, int x, int y, const QString& s) const;

    QString text;
    QFont baseFont;
    QFont scriptFont;
    bool fontsReady = false;
    double scale = 0.9;
    bool transparent = true;
};
