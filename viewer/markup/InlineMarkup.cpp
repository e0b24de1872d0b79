#include "viewer/markup/InlineMarkup.h"

#include <optional>

namespace markup {

namespace {

bool StartsWith(std::string_view s, std::size_t i, std::string_view prefix)
{
    return s.substr(i, prefix.size()) == prefix;
}

// A brace preceded by '@' is a large bracket, never a group delimiter.
bool IsGroupBrace(std::string_view s, std::size_t i, char brace)
{
    return s[i] == brace && (i == 0 || s[i - 1] != '@');
}

// s[i] is '{': the content up to its matching '}' and the position after it.
std::optional<std::pair<std::string_view, std::size_t>> ReadGroup(std::string_view s, std::size_t i)
{
    if (i >= s.size() || s[i] != '{')
        return std::nullopt;
    int depth = 0;
    for (std::size_t j = i; j < s.size(); ++j) {
        if (IsGroupBrace(s, j, '{'))
            ++depth;
        else if (IsGroupBrace(s, j, '}') && --depth == 0)
            return std::pair{s.substr(i + 1, j - i - 1), j + 1};
    }
    return std::nullopt;
}

// Splits at the first ';' outside inner groups.
std::pair<std::string_view, std::string_view> SplitLimits(std::string_view s)
{
    int depth = 0;
    for (std::size_t j = 0; j < s.size(); ++j) {
        if (IsGroupBrace(s, j, '{'))
            ++depth;
        else if (IsGroupBrace(s, j, '}'))
            --depth;
        else if (s[j] == ';' && depth == 0)
            return {s.substr(0, j), s.substr(j + 1)};
    }
    return {s, {}};
}

char ClosingOf(char open)
{
    return open == '(' ? ')' : open == '[' ? ']' : '}';
}

// Position of the "@)" (or its kind) that closes the bracket opened just before i, or npos.
std::size_t FindBracketClose(std::string_view s, std::size_t i, char open)
{
    const char close = ClosingOf(open);
    int depth = 1;
    for (std::size_t j = i; j + 1 < s.size(); ++j) {
        if (s[j] != '@')
            continue;
        if (s[j + 1] == open)
            ++depth;
        else if (s[j + 1] == close && --depth == 0)
            return j;
        ++j;
    }
    return std::string_view::npos;
}

class Parser {
public:
    InlineList Run(std::string_view s)
    {
        InlineList out;
        std::string text;
        auto flush = [&] {
            if (!text.empty())
                out.push_back({Inline::Kind::Text, std::move(text), false, {}});
            text.clear();
        };
        auto bad = [&](std::size_t from) {
            flush();
            out.push_back({Inline::Kind::Bad, std::string(s.substr(from)), false, {}});
        };

        std::size_t i = 0;
        while (i < s.size()) {
            const std::size_t start = i;
            Inline node;
            bool matched = true;
            if (StartsWith(s, i, "@^{") || StartsWith(s, i, "@_{") || StartsWith(s, i, "^{") ||
                StartsWith(s, i, "_{")) {
                const std::size_t at = s[i] == '@' ? i + 1 : i;
                node.kind = s[at] == '^' ? Inline::Kind::Sup : Inline::Kind::Sub;
                const auto g = ReadGroup(s, at + 1);
                if (!g) {
                    bad(start);
                    return out;
                }
                node.args.push_back(Run(g->first));
                i = g->second;
            } else if (StartsWith(s, i, "@frac{")) {
                const auto a = ReadGroup(s, i + 5);
                const auto b = a ? ReadGroup(s, a->second) : std::nullopt;
                if (!b) {
                    bad(start);
                    return out;
                }
                node.kind = Inline::Kind::Frac;
                node.args = {Run(a->first), Run(b->first)};
                i = b->second;
            } else if (StartsWith(s, i, "@sum{")) {
                const auto a = ReadGroup(s, i + 4);
                const auto b = a ? ReadGroup(s, a->second) : std::nullopt;
                if (!b) {
                    bad(start);
                    return out;
                }
                const auto [lo, hi] = SplitLimits(a->first);
                node.kind = Inline::Kind::Sum;
                node.args = {Run(lo), Run(hi), Run(b->first)};
                i = b->second;
            } else if (StartsWith(s, i, "@sqrt{")) {
                const auto a = ReadGroup(s, i + 5);
                if (!a) {
                    bad(start);
                    return out;
                }
                node.kind = Inline::Kind::Sqrt;
                node.args = {Run(a->first)};
                i = a->second;
            } else if (i + 1 < s.size() && s[i] == '@' && (s[i + 1] == '(' || s[i + 1] == '[' || s[i + 1] == '{')) {
                const std::size_t close = FindBracketClose(s, i + 2, s[i + 1]);
                if (close == std::string_view::npos) {
                    matched = false; // a lone bracket is shown as the character itself
                    text += s[i + 1];
                    i += 2;
                } else {
                    node.kind = Inline::Kind::Bracket;
                    node.text = std::string(1, s[i + 1]);
                    node.args = {Run(s.substr(i + 2, close - i - 2))};
                    i = close + 2;
                }
            } else if (i + 1 < s.size() && s[i] == '@' && (s[i + 1] == ')' || s[i + 1] == ']' || s[i + 1] == '}')) {
                matched = false;
                text += s[i + 1];
                i += 2;
            } else if (StartsWith(s, i, "@n")) {
                node.kind = Inline::Kind::Break;
                i += 2;
            } else if (StartsWith(s, i, "{@")) {
                const auto g = ReadGroup(s, i);
                if (!g) {
                    bad(start);
                    return out;
                }
                if (!ReadBraced(g->first, node)) {
                    matched = false; // not a form we know: keep it as text
                    text += s.substr(i, g->second - i);
                }
                i = g->second;
            } else {
                matched = false;
                text += s[i];
                ++i;
            }
            if (matched) {
                flush();
                out.push_back(std::move(node));
            }
        }
        flush();
        return out;
    }

private:
    // "@Grap=file;" or "@BColor=yellow;@Underline=single;text".
    bool ReadBraced(std::string_view body, Inline& node)
    {
        if (StartsWith(body, 0, "@Grap=")) {
            std::string_view name = body.substr(6);
            if (!name.empty() && name.back() == ';')
                name.remove_suffix(1);
            node.kind = Inline::Kind::Figure;
            node.text = std::string(name);
            return true;
        }
        node.kind = Inline::Kind::Highlight;
        bool any = false;
        while (StartsWith(body, 0, "@")) {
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
        node.args.push_back(Run(body));
        return true;
    }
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
    return Parser().Run(s);
}

std::string PlainText(const InlineList& list)
{
    std::string out;
    AppendPlain(list, out);
    return out;
}

} // namespace markup
