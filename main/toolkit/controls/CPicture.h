#pragma once
// Static control that shows one of the program's explanatory drawings, stretched over its client
// area. The drawings are SVG files in the Qt resources: type "META" and id 167 is ":/META/167.svg".
#include <QString>
#include <QSvgRenderer>
#include <QWidget>

#include <memory>

class CPicture : public QWidget {
    Q_OBJECT
public:
    explicit CPicture(QWidget* parent = nullptr);
    ~CPicture() override;

    // Loads the drawing of (type, id) unless it is the one asked for last. False when it is, or
    // when there is no such drawing (the current one then stays).
    bool LoadPicture(const QString& type, unsigned id);
    // Shows another drawing; returns the previous one, which the caller then owns.
    std::unique_ptr<QSvgRenderer> SetEnhMetaFile(std::unique_ptr<QSvgRenderer> picture);

    static QString ResourcePath(const QString& type, unsigned id);
    bool HasPicture() const { return enhMetafile != nullptr; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    unsigned lastId = 0;
    std::unique_ptr<QSvgRenderer> enhMetafile;
};
