#pragma once
// Moments of the viewer's work on other threads where a caller may need it to wait (a test that
// must see the window at such a moment, whatever the machine's speed), and the room of a layout's
// figures. The programs define none of these: each is a weak function that is null there, asked
// for before it is called; the tests' own library defines them. Hidden: a program links none,
// so it carries no name of them, and no library loaded at run time can supply one.
#include <atomic>
#include <cstddef>

namespace waypoints {

// Before each piece of a document's reading (a line, a block or an include); returns when it may
// go on or `stop` is set.
[[gnu::weak, gnu::visibility("hidden")]] void BeforeReadingPiece(const std::atomic<bool>& stop);
// Before a figure reader begins a file.
[[gnu::weak, gnu::visibility("hidden")]] void BeforeFigure(const std::atomic<bool>& stop);
// Before page `page` (from 0) of a task aside: a print, a search or a PDF written. `stop` may be
// null.
[[gnu::weak, gnu::visibility("hidden")]] void BeforeTaskPage(int page, const std::atomic<bool>* stop);
// The most blocks, or parts of a long one, a layout step lays out (0: as many as its time allows).
[[gnu::weak, gnu::visibility("hidden")]] std::size_t LayoutStepParts();
// What the figures of one layout may hold, given what they usually may.
[[gnu::weak, gnu::visibility("hidden")]] std::size_t FigureBytesAllowed(std::size_t usual);

} // namespace waypoints
