#pragma once
// Moments of the main program's work a caller may count (a test or a benchmark that bounds the
// work, not its time). The program defines none of these: each is a weak function that is null
// there, asked for before it is called; the tests' own library defines them. Hidden: a program
// links none, so it carries no name of them, and no library loaded at run time can supply one.

namespace waypoints {

// An earth load made to judge whether made input is stale.
[[gnu::weak, gnu::visibility("hidden")]] void EarthLoadMadeToJudge();

} // namespace waypoints
