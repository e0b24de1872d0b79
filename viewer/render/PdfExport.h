#pragma once
// Reports written as PDF files, one PDF page for each laid-out page.
#include "viewer/markup/ReportDocument.h"

#include <QString>

#include <atomic>
#include <memory>

class QPageLayout;
class QPainter;

namespace render {

class ReportLayout;
struct Page;

// A PDF written a page at a time into a file aside (FileAside), put in the file's place by Commit
// once whole: a writing that fails or is given up leaves the earlier file as it was, and nothing
// beside it.
class PdfFile {
public:
    // `grey`: every page is painted in shades of grey (GreyDevice).
    PdfFile(const QString& file, const QString& title, int resolution = 600, bool grey = false);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // Begins the next page on the paper `paper` gives: the painter to paint it with, over
    // Width() × Height() device units; null when the file cannot be written.
    QPainter* NewPage(const QPageLayout& paper);
    int Width() const;
    int Height() const;
    // A page of a layout on its own paper.
    bool Add(const Page& page, const std::atomic<bool>* stop = nullptr);
    // Ends the painting and finishes the file aside: false when any write failed.
    bool End();
    // Puts the finished file in place; false (nothing left aside) when it is not whole.
    bool Commit();
    // The file aside while it is there.
    const QString& Aside() const;
    // The target is no regular file and takes the pages as they are added, in their order.
    bool Direct() const;
    // Marks the writing failed for a reason found outside it (memory running out).
    void Failed(int error);
    // What failed: the file and, when a write failed, the reason.
    QString Failure() const;
    int Pages() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Writes every page of a layout to a PDF file with `title` as the document's title; false (with
// `error`: the file and the reason) when the file cannot be written. `pages`, when given, counts the pages written. Once
// `stop` is set the writing ends soon, false without an error; a file that is not written whole
// is left as it was.
bool WritePdf(const ReportLayout& layout, const QString& file, QString* error = nullptr, const QString& title = {},
              const std::atomic<bool>* stop = nullptr, std::atomic<int>* pages = nullptr);

// Lays a document out and writes it as PDF at once, faster than a layout and WritePdf one after the
// other: body pages go into the file while the rest is laid out on another thread, the contents
// pages last, and those are then moved to the front of the file. False (with `error`) when the
// file cannot be written.
bool WritePdfWhileLayingOut(markup::Document doc, const QString& file, QString* error = nullptr,
                            const QString& title = {});

namespace detail {

// Moves the last `count` pages of a PDF that this program wrote to its front; false, the file left
// as it is, when its page list is not in the one form this knows.
bool MoveLastPagesToFront(const QString& file, int count);

// WritePdfWhileLayingOut with the step that moves the contents pages to the front given; when it
// fails, the file is written again in order.
bool WritePdfWhileLayingOut(markup::Document doc, const QString& file, QString* error, const QString& title,
                            bool (*moveToFront)(const QString& file, int count));

} // namespace detail

} // namespace render
