#pragma once
// A compact reading of a written report fragment for the basis-section tests: one entry per text
// line ("" for an empty line), "= " + text for an equation, "| " + cells for a table row, the
// figure and page-break lines as written. Golden fragments are kept in this form.
#include "tests/report/chapters/ChapterFixture.h"


namespace basissketch {

inline std::vector<std::string> Sketch(const std::vector<std::string>& doc)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const std::string& l = doc[i];
        if (l.rfind("@equation_Begin", 0) == 0) {
            for (++i; i < doc.size() && doc[i].rfind("@equation_End", 0) != 0; ++i)
                out.push_back("= " + doc[i]);
        } else if (l.rfind("@Chart_Begin;", 0) == 0) {
            for (i += 2; i < doc.size() && doc[i] != "@Chart_End;"; ++i)
                out.push_back("| " + doc[i]);
        } else if (l.rfind("@Title;", 0) == 0) {
            out.push_back("# " + ChapterTest::TextOf(l));
        } else {
            out.push_back(ChapterTest::TextOf(l));
        }
    }
    return out;
}

// The equations' texts, in order.
inline std::vector<std::string> Equations(const std::vector<std::string>& doc)
{
    std::vector<std::string> out;
    for (const std::string& l : Sketch(doc))
        if (l.rfind("= ", 0) == 0)
            out.push_back(l.substr(2));
    return out;
}

} // namespace basissketch
