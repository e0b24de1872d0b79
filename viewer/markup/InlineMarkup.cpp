#include "viewer/markup/InlineMarkup.h"

#include <algorithm>
#include <array>
#include <optional>

namespace markup {

namespace {

// Deeper groups are no markup of ours: the outermost form holding them is shown as it stands,
// marked once, at the text's own size.
constexpr int kMaxDepth = 24;

bool StartsWithAt(std::string_view s, std::size_t i, std::string_view prefix)
{
    return s.substr(i, prefix.size()) == prefix;
}

// A brace preceded by '@' is a large bracket, never a group delimiter.
bool IsGroupBrace(std::string_view s, std::size_t i, char brace)
{
    return s[i] == brace && (i == 0 || s[i - 1] != '@');
}

char ClosingOf(char open)
{
    return open == '(' ? ')' : open == '[' ? ']' : '}';
}

constexpr std::size_t npos = std::string_view::npos;

// Matching braces and brackets of the whole text, found once, so that reading stays linear
// however deep the groups go.
class Matches {
public:
    explicit Matches(std::string_view s) : m_group(s.size(), npos)
    {
        std::vector<std::size_t> open;
        for (std::size_t j = 0; j < s.size(); ++j) {
            if (IsGroupBrace(s, j, '{')) {
                open.push_back(j);
            } else if (IsGroupBrace(s, j, '}') && !open.empty()) {
                m_group[open.back()] = j;
                open.pop_back();
            }
        }
        // "@x" pairs read from the start; after any character that is no '@' a scan from there
        // pairs them the same way, so one pass serves every bracket.
        for (std::size_t j = 0; j + 1 < s.size(); ++j) {
            if (s[j] != '@')
                continue;
            for (int k = 0; k < 3; ++k) {
                Track& t = m_tracks[static_cast<std::size_t>(k)];
                const int delta = s[j + 1] == "([{"[k] ? 1 : s[j + 1] == ")]}"[k] ? -1 : 0;
                if (delta != 0) {
                    t.pos.push_back(j);
                    t.depth.push_back((t.depth.empty() ? 0 : t.depth.back()) + delta);
                }
            }
            ++j;
        }
        for (Track& t : m_tracks) {
            // next[k]: the first token after k whose depth is below token k's.
            t.next.assign(t.depth.size(), npos);
            std::vector<std::size_t> waiting;
            for (std::size_t k = 0; k < t.depth.size(); ++k) {
                while (!waiting.empty() && t.depth[k] < t.depth[waiting.back()]) {
                    t.next[waiting.back()] = k;
                    waiting.pop_back();
                }
                if (t.firstNegative == npos && t.depth[k] < 0)
                    t.firstNegative = k;
                waiting.push_back(k);
            }
        }
    }

    // The '}' closing the group that opens at i, or npos.
    std::size_t Group(std::size_t i) const { return m_group[i]; }

    // The position of the "@)" (or its kind) closing the bracket whose inside begins at `from`.
    std::size_t Bracket(std::size_t from, char open) const
    {
        const Track& t = m_tracks[open == '(' ? 0 : open == '[' ? 1 : 2];
        const auto after = std::lower_bound(t.pos.begin(), t.pos.end(), from);
        std::size_t k = npos;
        if (after == t.pos.begin()) {
            k = t.firstNegative;
        } else {
            const std::size_t before = static_cast<std::size_t>(after - t.pos.begin()) - 1;
            k = t.next[before];
        }
        return k == npos ? npos : t.pos[k];
    }

private:
    struct Track {
        std::vector<std::size_t> pos;
        std::vector<int> depth;
        std::vector<std::size_t> next;
        std::size_t firstNegative = npos;
    };
    std::vector<std::size_t> m_group;
    std::array<Track, 3> m_tracks;
};

class Parser {
public:
    explicit Parser(std::string_view s) : m_s(s), m_match(s) {}

    InlineList Run() { return Run(0, m_s.size()); }

    // The nodes from `from` up to the `lines`-th line break at the top level (not kept): where to
    // go on, or npos when the text ended first.
    InlineList RunLines(std::size_t from, std::size_t lines, std::size_t& next)
    {
        m_breaksLeft = lines;
        m_stop = npos;
        InlineList out = Run(from, m_s.size());
        next = m_stop;
        m_breaksLeft = 0;
        return out;
    }

private:
    struct Range {
        std::size_t from, to;
    };

    // s[i] is '{': its content and the position after its '}', when that lies before `end`.
    std::optional<std::pair<Range, std::size_t>> ReadGroup(std::size_t i, std::size_t end) const
    {
        if (i >= end || m_s[i] != '{')
            return std::nullopt;
        const std::size_t j = m_match.Group(i);
        if (j == npos || j >= end)
            return std::nullopt;
        return std::pair{Range{i + 1, j}, j + 1};
    }

    // Splits at the first ';' outside inner groups.
    std::pair<Range, Range> SplitLimits(Range r) const
    {
        int depth = 0;
        for (std::size_t j = r.from; j < r.to; ++j) {
            if (IsGroupBrace(m_s, j, '{'))
                ++depth;
            else if (IsGroupBrace(m_s, j, '}'))
                --depth;
            else if (m_s[j] == ';' && depth == 0)
                return {Range{r.from, j}, Range{j + 1, r.to}};
        }
        return {r, Range{r.to, r.to}};
    }

    InlineList Run(Range r) { return Run(r.from, r.to); }

    InlineList Run(std::size_t from, std::size_t end)
    {
        InlineList out;
        ++m_depth;
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{m_depth};
        const std::string_view s = m_s;
        std::string text;
        auto flush = [&] {
            if (!text.empty())
                out.push_back({Inline::Kind::Text, std::move(text), false, {}});
            text.clear();
        };
        auto bad = [&](std::size_t at) {
            flush();
            out.push_back({Inline::Kind::Bad, std::string(s.substr(at, end - at)), false, {}});
        };
        auto starts = [&](std::size_t i, std::string_view prefix) {
            return i + prefix.size() <= end && StartsWithAt(s, i, prefix);
        };
        // A form holding markup at the deepest level makes the outermost form one marked literal.
        const bool deepest = m_depth >= kMaxDepth;

        std::size_t i = from;
        while (i < end) {
            // Plain characters up to the next that may begin a form, at once: a line of a
            // megabyte would otherwise be tried against every form a character at a time.
            if (s[i] != '@' && s[i] != '^' && s[i] != '_' && s[i] != '{') {
                const std::size_t plain = std::min(end, s.find_first_of("@^_{", i));
                text += s.substr(i, plain - i);
                i = plain;
                continue;
            }
            const std::size_t start = i;
            Inline node;
            bool matched = true;
            if (starts(i, "@^{") || starts(i, "@_{") || starts(i, "^{") || starts(i, "_{")) {
                const std::size_t at = s[i] == '@' ? i + 1 : i;
                node.kind = s[at] == '^' ? Inline::Kind::Sup : Inline::Kind::Sub;
                const auto g = ReadGroup(at + 1, end);
                if (!g) {
                    bad(start);
                    return out;
                }
                i = g->second;
                if (deepest)
                    m_tooDeep = true;
                else
                    node.args.push_back(Run(g->first));
            } else if (starts(i, "@frac{")) {
                const auto a = ReadGroup(i + 5, end);
                const auto b = a ? ReadGroup(a->second, end) : std::nullopt;
                if (!b) {
                    bad(start);
                    return out;
                }
                i = b->second;
                node.kind = Inline::Kind::Frac;
                if (deepest) {
                    m_tooDeep = true;
                } else {
                    node.args.push_back(Run(a->first));
                    node.args.push_back(Run(b->first));
                }
            } else if (starts(i, "@sum{")) {
                const auto a = ReadGroup(i + 4, end);
                const auto b = a ? ReadGroup(a->second, end) : std::nullopt;
                if (!b) {
                    bad(start);
                    return out;
                }
                i = b->second;
                node.kind = Inline::Kind::Sum;
                if (deepest) {
                    m_tooDeep = true;
                } else {
                    const auto [lo, hi] = SplitLimits(a->first);
                    node.args.push_back(Run(lo));
                    node.args.push_back(Run(hi));
                    node.args.push_back(Run(b->first));
                }
            } else if (starts(i, "@sqrt{")) {
                const auto a = ReadGroup(i + 5, end);
                if (!a) {
                    bad(start);
                    return out;
                }
                i = a->second;
                node.kind = Inline::Kind::Sqrt;
                if (deepest)
                    m_tooDeep = true;
                else
                    node.args.push_back(Run(a->first));
            } else if (i + 1 < end && s[i] == '@' && (s[i + 1] == '(' || s[i + 1] == '[' || s[i + 1] == '{')) {
                const std::size_t close = m_match.Bracket(i + 2, s[i + 1]);
                if (close == npos || close + 1 >= end) {
                    matched = false; // a lone bracket is shown as the character itself
                    text += s[i + 1];
                    i += 2;
                } else {
                    node.kind = Inline::Kind::Bracket;
                    node.text = std::string(1, s[i + 1]);
                    if (deepest)
                        m_tooDeep = true;
                    else
                        node.args.push_back(Run(i + 2, close));
                    i = close + 2;
                }
            } else if (i + 1 < end && s[i] == '@' && (s[i + 1] == ')' || s[i + 1] == ']' || s[i + 1] == '}')) {
                matched = false;
                text += s[i + 1];
                i += 2;
            } else if (starts(i, "@n")) {
                node.kind = Inline::Kind::Break;
                i += 2;
                if (m_depth == 1 && m_breaksLeft > 0 && --m_breaksLeft == 0) {
                    flush();
                    m_stop = i;
                    return out;
                }
            } else if (starts(i, "{@")) {
                const auto g = ReadGroup(i, end);
                if (!g) {
                    bad(start);
                    return out;
                }
                if (deepest && !StartsWithAt(s, i, "{@Grap=")) {
                    m_tooDeep = true;
                } else if (!ReadBraced(g->first, node)) {
                    matched = false; // not a form we know: keep it as text
                    text += s.substr(i, g->second - i);
                }
                i = g->second;
            } else {
                matched = false;
                text += s[i];
                ++i;
            }
            if (m_tooDeep) {
                if (m_depth > 1)
                    return out; // the outermost form takes the mark
                m_tooDeep = false;
                flush();
                out.push_back({Inline::Kind::Bad, std::string(s.substr(start, i - start)), false, {}});
                continue;
            }
            if (matched) {
                flush();
                out.push_back(std::move(node));
            }
        }
        flush();
        return out;
    }

    // "@Grap=file;" or "@BColor=yellow;@Underline=single;text".
    bool ReadBraced(Range r, Inline& node)
    {
        std::string_view body = m_s.substr(r.from, r.to - r.from);
        if (StartsWithAt(body, 0, "@Grap=")) {
            std::string_view name = body.substr(6);
            if (!name.empty() && name.back() == ';')
                name.remove_suffix(1);
            node.kind = Inline::Kind::Figure;
            node.text = std::string(name);
            return true;
        }
        node.kind = Inline::Kind::Highlight;
        bool any = false;
        while (StartsWithAt(body, 0, "@")) {
            const std::size_t eq = body.find('=');
            const std::size_t semi = body.find(';');
            if (eq == std::string_view::npos || semi == std::string_view::npos || eq > semi)
                break;
            const std::string_view name = body.substr(1, eq - 1);
            const std::string_view value = body.substr(eq + 1, semi - eq - 1);
            if (name == "BColor")
                node.text = std::string(value);
            else if (name == "Underline")
                node.underline = value != "none";
            else
                return false;
            any = true;
            body.remove_prefix(semi + 1);
        }
        if (!any)
            return false;
        node.args.push_back(Run(r.to - body.size(), r.to));
        return true;
    }

    std::string_view m_s;
    Matches m_match;
    int m_depth = 0;
    bool m_tooDeep = false; // set at the deepest level, cleared by the outermost form
    std::size_t m_breaksLeft = 0; // reading by lines: the top-level breaks that end the part
    std::size_t m_stop = npos;    // where the part ended at a break
};

void AppendPlain(const InlineList& list, std::string& out)
{
    for (const auto& n : list) {
        switch (n.kind) {
        case Inline::Kind::Text:
        case Inline::Kind::Bad:
            out += n.text;
            break;
        case Inline::Kind::Break:
            out += '\n';
            break;
        case Inline::Kind::Figure:
            break;
        case Inline::Kind::Bracket:
            out += n.text;
            AppendPlain(n.args[0], out);
            out += ClosingOf(n.text[0]);
            break;
        default:
            for (const auto& a : n.args)
                AppendPlain(a, out);
        }
    }
}

} // namespace

InlineList ParseInline(std::string_view s)
{
    return Parser(s).Run();
}

struct InlineLines::Impl {
    explicit Impl(std::string_view s) : parser(s) {}
    Parser parser;
    std::size_t next = 0; // npos: read to its end
};

InlineLines::InlineLines(std::string_view s) : m(std::make_unique<Impl>(s)) {}

InlineLines::~InlineLines() = default;

bool InlineLines::Done() const
{
    return m->next == npos;
}

InlineList InlineLines::Next(std::size_t lines)
{
    if (Done())
        return {};
    std::size_t next = npos;
    InlineList out = m->parser.RunLines(m->next, std::max<std::size_t>(1, lines), next);
    m->next = next;
    return out;
}

std::string PlainText(const InlineList& list)
{
    std::string out;
    AppendPlain(list, out);
    return out;
}

} // namespace markup
