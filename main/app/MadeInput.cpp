#include "main/app/MadeInput.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "main/app/CommandRules.h"
#include "main/app/TateAutoCommand.h"
#include "main/app/Waypoints.h"
#include "main/dialogs/rules/JointRules.h"
#include "main/dialogs/rules/KukeiRules.h"
#include "main/dialogs/rules/TateLoadRules.h"
#include "main/engine/EmbankmentLoads.h"
#include "main/engine/GroundDomain.h"
#include "main/engine/JointSpringAuto.h"
#include "main/engine/SokujiLoad.h"
#include "main/model/CKd4App.h"
#include "main/model/CommandIds.h"
#include "main/model/DomainCodes.h"
#include "main/model/ResultInput.h"
#include "main/model/Tolerance.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"

namespace {

// Made input of a project read without the record of what made it, which no command makes now.
constexpr const char* kUnknownOrigin = "（作成したものか入力したものか、このファイルからは分かりません）";

bool HasEarthLoads(const TateLoadList& list, int spans)
{
    for (int s = 0; s < spans; ++s)
        for (int j = 0; j < Bounded(list.loadCount[s], kMaxSpanLoads); ++j)
            if (embload::IsEarthLoad(list.span[s], j))
                return true;
    return false;
}

// The earth loads of the list, span by span, are exactly those 盛土荷重追加 makes of `made` beside
// the list's other loads (which it keeps, taking room from the earth loads in a full span).
bool EarthLoadsAre(const TateLoadList& list, const embload::Result& made, int spans)
{
    const TateLoadList want = embload::ReplaceEarthLoads(list, made, true).list;
    for (int s = 0; s < spans; ++s) {
        const TateLoadSpan& have = list.span[s];
        int k = 0;
        for (int j = 0; j < Bounded(list.loadCount[s], kMaxSpanLoads); ++j) {
            if (!embload::IsEarthLoad(have, j))
                continue;
            while (k < want.loadCount[s] && !embload::IsEarthLoad(want.span[s], k))
                ++k;
            if (k >= want.loadCount[s] || !embload::IsMadeLoad(have, j, want.span[s], k))
                return false;
            ++k;
        }
        while (k < want.loadCount[s] && !embload::IsEarthLoad(want.span[s], k))
            ++k;
        if (k != want.loadCount[s])
            return false;
    }
    return true;
}


embload::Result MakeWithChoice(unsigned layers, int alphaMode)
{
    if (waypoints::EarthLoadMadeToJudge)
        waypoints::EarthLoadMadeToJudge();
    MoridoData chosen = g_Morido;
    for (int i = 0; i < Bounded(chosen.layerCount, kMaxMoridoLayers); ++i)
        chosen.layer[i].chinkaFlag = (layers >> i) & 1u;
    return embload::MakeEmbankmentLoads(chosen, alphaMode, g_TateModel, g_KeijyoTate, g_KeijyoYoko);
}

// What stored earth loads tell of the choice of layers they were made with, before any load is
// made again. The loads of a choice break only at its breakpoints (a vertex of a chosen layer's
// shape, the end of a span or a block), and at each the samples are the sums of the chosen layers'
// shares (embload::MakeLayerPoints); a load is made for each stretch between two breakpoints whose
// value rounds to more than nothing, and joined to the one before when both are the same uniform
// load. So each load's ends are breakpoints with its values there, a breakpoint inside a load
// is inside a uniform one with its value, and beside the loads of a span the loads are nothing
// (unless the span is full and loads may be left out). Every choice these allow is made and
// compared: they only spare the making of choices that cannot be.

// A value the loads of the choice take at one side of a breakpoint (within the rounding).
struct Clue {
    const embload::LayerPoint* point;
    bool right;        // of the load starting there, else of the one ending there
    bool soil;         // 土重 (B × w × α), else 上載荷重 (B × q)
    double value;
    bool ifBreakpoint; // only where the point is one of the choice's breakpoints
};

struct Knowledge {
    std::vector<Clue> clues;
    std::vector<unsigned> needed; // of each, at least one layer is chosen (a load's end)
    unsigned excluded = 0;        // chosen, a layer would break a load that has no break
    unsigned touching = 0;        // the layers with a vertex or a share on the culvert
};

struct StoredLoad {
    double start, end, q1, q2;
};

// Places along a span are to the mm: closer ones are one place.
constexpr double kSamePlace = 1e-7;

// The loads of the list tell what they can; false when no choice makes them.
bool Learn(const TateLoadList& list, int spans, const embload::LayerPoints& lp, Knowledge& k)
{
    bool nonnegative = true; // then a load is nothing only where its samples are
    for (const embload::LayerPoint& p : lp.points)
        for (const embload::LayerShare& s : p.share)
            for (const double v : {s.heightL, s.heightR, s.weightL, s.weightR, s.surchargeL, s.surchargeR})
                nonnegative = nonnegative && v >= 0.0;
    const std::string soilName = text::Cp932("土重");
    double spanStart = 0.0;
    for (int s = 0; s < spans; ++s) {
        const double S = spanStart, E = S + g_TateModel.spanLength[s];
        spanStart = E;
        // The breakpoints of the span at their place in it, as the loads' ends give it.
        struct At {
            const embload::LayerPoint* point;
            double place;
            bool left, right;
        };
        std::vector<At> at;
        for (const embload::LayerPoint& p : lp.points) {
            if (!IsGreaterEqualTol(p.x, S) || !IsInRangeTol(S, p.x, E))
                continue;
            double place = RoundDecimal(p.x - S, 3);
            if (IsZeroTol(place))
                place = 0.0;
            at.push_back({&p, place, IsGreaterTol(p.x, S) != 0, IsLessTol(p.x, E) != 0});
            k.touching |= p.layers;
            for (std::size_t i = 0; i < p.share.size(); ++i) {
                const embload::LayerShare& v = p.share[i];
                if (v.heightL != 0.0 || v.heightR != 0.0 || v.weightL != 0.0 || v.weightR != 0.0 ||
                    v.surchargeL != 0.0 || v.surchargeR != 0.0)
                    k.touching |= 1u << i;
            }
        }
        bool apart = true; // no two breakpoints at one place (an offset finer than the mm may join them)
        for (std::size_t i = 1; i < at.size(); ++i)
            apart = apart && std::fabs(at[i].place - at[i - 1].place) > kSamePlace;

        std::vector<StoredLoad> loads[2]; // 土重, 上載荷重
        const TateLoadSpan& span = list.span[s];
        for (int j = 0; j < Bounded(list.loadCount[s], kMaxSpanLoads); ++j)
            if (embload::IsEarthLoad(span, j))
                loads[text::BufferText(span.loadName[j]) == soilName ? 0 : 1].push_back(
                    {span.loadValue[3][j], span.loadValue[4][j], span.loadValue[5][j], span.loadValue[6][j]});
        const bool full = Bounded(list.loadCount[s], kMaxSpanLoads) >= kMaxSpanLoads;
        // The first surcharge joins the last soil load when both are the same uniform load and meet:
        // that load may reach over surcharge.
        const StoredLoad* joined = nullptr;
        if (!loads[0].empty() && IsEqualTol(loads[0].back().q1, loads[0].back().q2))
            joined = &loads[0].back();

        for (int kind = 0; kind < 2; ++kind) {
            const std::vector<StoredLoad>& ls = loads[kind];
            for (std::size_t j = 0; j < ls.size(); ++j) {
                const StoredLoad& l = ls[j];
                if (!(l.start < l.end - kSamePlace) || (j > 0 && ls[j - 1].end > l.start + kSamePlace))
                    return false; // no choice makes loads out of order
                for (const bool start : {true, false}) {
                    const double place = start ? l.start : l.end;
                    unsigned layers = 0;
                    bool always = false;
                    std::vector<const embload::LayerPoint*> there;
                    for (const At& a : at)
                        if (IsEqualTol(a.place, place)) {
                            there.push_back(a.point);
                            layers |= a.point->layers;
                            always = always || a.point->always;
                        }
                    if (there.empty())
                        return false; // an end no choice has
                    if (!always)
                        k.needed.push_back(layers);
                    if (there.size() == 1 && !(!start && &l == joined))
                        k.clues.push_back({there[0], start, kind == 0, start ? l.q1 : l.q2, false});
                }
            }
        }
        if (!apart)
            continue;
        for (const At& a : at)
            for (int kind = 0; kind < 2; ++kind) {
                const std::vector<StoredLoad>& ls = loads[kind];
                const auto inside = std::find_if(ls.begin(), ls.end(), [&a](const StoredLoad& l) {
                    return a.place > l.start + kSamePlace && a.place < l.end - kSamePlace;
                });
                if (inside != ls.end()) {
                    if (!IsEqualTol(inside->q1, inside->q2)) {
                        if (a.point->always)
                            return false;
                        k.excluded |= a.point->layers;
                    } else if (&*inside != joined) {
                        k.clues.push_back({a.point, false, kind == 0, inside->q1, true});
                        k.clues.push_back({a.point, true, kind == 0, inside->q1, true});
                    }
                    continue;
                }
                if (!nonnegative || full)
                    continue;
                if (kind == 1 && joined && a.place >= joined->start - kSamePlace && a.place <= joined->end + kSamePlace)
                    continue;
                const auto ends = [&](bool start) {
                    return std::any_of(ls.begin(), ls.end(), [&](const StoredLoad& l) {
                        return std::fabs((start ? l.start : l.end) - a.place) <= kSamePlace;
                    });
                };
                if (a.left && !ends(false))
                    k.clues.push_back({a.point, false, kind == 0, 0.0, true});
                if (a.right && !ends(true))
                    k.clues.push_back({a.point, true, kind == 0, 0.0, true});
            }
    }
    return true;
}

// The choices the knowledge allows, layer by layer (chosen first, then not), a branch given up
// as soon as a clue's value lies outside what any choice within it gives; each choice reached is
// made and compared.
class ChoiceSearch {
public:
    ChoiceSearch(const Knowledge& k, const embload::LayerPoints& lp, const TateLoadList& list, int spans, int alphaMode)
        : list_(list), spans_(spans), alphaMode_(alphaMode),
          alpha_(lp.alphaFromHeight && alphaMode == embload::kAlphaFromRatio),
          n_(std::size_t(Bounded(g_Morido.layerCount, kMaxMoridoLayers)))
    {
        // Clues alike in all but their place (a level stretch) are one.
        std::set<std::vector<double>> seen;
        std::vector<double> key;
        for (const Clue& c : k.clues) {
            const Test t{c.ifBreakpoint && !c.point->always ? c.point->layers : 0u, c.soil,
                         c.right ? c.point->widthR : c.point->widthL, c.value};
            key.assign({double(t.when), double(t.soil), t.width, t.value});
            for (const embload::LayerShare& s : c.point->share) {
                key.push_back(c.soil ? (c.right ? s.weightR : s.weightL) : (c.right ? s.surchargeR : s.surchargeL));
                key.push_back(c.soil ? (c.right ? s.heightR : s.heightL) : 0.0);
            }
            if (!seen.insert(key).second)
                continue;
            tests_.push_back(t);
            for (std::size_t i = 0; i < n_; ++i) {
                w_.push_back(key[4 + 2 * i]);
                h_.push_back(key[5 + 2 * i]);
            }
        }
        const std::size_t m = tests_.size();
        // A layer on none of the culvert changes no load: chosen, as all layers are by default.
        const unsigned all = n_ == 0 ? 0u : (1u << n_) - 1u;
        fixedIn_ = all & ~k.touching & ~k.excluded;
        std::vector<double> weight(n_, 0.0);
        for (std::size_t i = 0; i < n_; ++i) {
            if (((all & ~fixedIn_ & ~k.excluded) >> i) & 1u)
                order_.push_back(int(i));
            for (std::size_t j = 0; j < m; ++j)
                weight[i] += std::fabs(w_[j * n_ + i]);
        }
        // The heaviest first: their choice tells most.
        std::stable_sort(order_.begin(), order_.end(), [&weight](int a, int b) { return weight[a] > weight[b]; });
        PlanHalfWay();
        const std::size_t d = order_.size();
        low_.assign((d + 1) * m * 2, 0.0);
        high_.assign((d + 1) * m * 2, 0.0);
        open_.assign(d + 1, 0u);
        for (std::size_t depth = d; depth-- > 0;) {
            const std::size_t i = std::size_t(order_[depth]);
            open_[depth] = open_[depth + 1] | (1u << i);
            for (std::size_t j = 0; j < m; ++j)
                for (int q = 0; q < 2; ++q) {
                    const double v = (q == 0 ? w_ : h_)[j * n_ + i];
                    const std::size_t at = (depth * m + j) * 2, below = ((depth + 1) * m + j) * 2;
                    low_[at + q] = low_[below + q] + std::min(v, 0.0);
                    high_[at + q] = high_[below + q] + std::max(v, 0.0);
                }
        }
        affected_.resize(n_);
        for (std::size_t j = 0; j < m; ++j)
            for (std::size_t i = 0; i < n_; ++i)
                if (w_[j * n_ + i] != 0.0 || h_[j * n_ + i] != 0.0 || ((tests_[j].when >> i) & 1u))
                    affected_[i].push_back(j);
        needed_ = k.needed;
        std::sort(needed_.begin(), needed_.end());
        needed_.erase(std::unique(needed_.begin(), needed_.end()), needed_.end());
        neededOf_.resize(n_);
        for (const unsigned l : needed_)
            for (std::size_t i = 0; i < n_; ++i)
                if ((l >> i) & 1u)
                    neededOf_[i].push_back(l);
        in_.assign(m * 2, 0.0);
    }

    std::optional<EarthLoadChoice> Run()
    {
        const unsigned possible = fixedIn_ | open_[0];
        if (!std::all_of(needed_.begin(), needed_.end(), [possible](unsigned l) { return (l & possible) != 0; }))
            return std::nullopt;
        for (std::size_t j = 0; j < tests_.size(); ++j)
            if (!Holds(0, fixedIn_, j))
                return std::nullopt;
        MeetHalfWay();
        return Dive(0, fixedIn_);
    }

private:
    // A value the loads take at one side of a breakpoint, as the sums of the chosen layers' shares
    // there give it.
    struct Test {
        unsigned when; // held only once one of these layers is chosen (0: always)
        bool soil;
        double width;
        double value;
    };

    // Whether the test may hold for a choice of the chosen layers and perhaps the open ones.
    bool Holds(std::size_t depth, unsigned chosen, std::size_t j) const
    {
        const Test& t = tests_[j];
        if (t.when && !(t.when & chosen))
            return true;
        const std::size_t at = (depth * tests_.size() + j) * 2;
        const double wLow = in_[2 * j] + low_[at], wHigh = in_[2 * j] + high_[at];
        double aLow = 1.0, aHigh = 1.0;
        const double b = t.width;
        if (t.soil && alpha_) {
            const double hLow = in_[2 * j + 1] + low_[at + 1], hHigh = in_[2 * j + 1] + high_[at + 1];
            // (the loads add the shares in another order: a ratio on a step of α may fall either side)
            const double e = 1e-9 * (1.0 + std::fabs(hLow) + std::fabs(hHigh));
            aLow = embload::Alpha(alphaMode_, hLow - e, b);
            aHigh = embload::Alpha(alphaMode_, hHigh + e, b);
            if (aLow > aHigh)
                std::swap(aLow, aHigh);
        }
        double lo = 0.0, hi = 0.0;
        if (wLow >= 0.0 && b >= 0.0) {
            lo = b * wLow * aLow;
            hi = b * wHigh * aHigh;
        } else {
            const double corners[] = {b * wLow * aLow, b * wLow * aHigh, b * wHigh * aLow, b * wHigh * aHigh};
            lo = *std::min_element(std::begin(corners), std::end(corners));
            hi = *std::max_element(std::begin(corners), std::end(corners));
        }
        // Half a unit of the third decimal, the comparison's tolerance, and the sums' last digits.
        const double slack = 0.0006 + g_Tolerance + 1e-9 * (std::fabs(lo) + std::fabs(hi));
        return t.value >= lo - slack && t.value <= hi + slack;
    }

    std::optional<EarthLoadChoice> Dive(std::size_t depth, unsigned chosen)
    {
        if (depth == order_.size()) {
            if (EarthLoadsAre(list_, MakeWithChoice(chosen, alphaMode_), spans_))
                return EarthLoadChoice{true, chosen, alphaMode_, list_};
            return std::nullopt;
        }
        if (depth == half_)
            return FromTable(chosen);
        const std::size_t i = std::size_t(order_[depth]);
        const std::vector<std::size_t>& touched = affected_[i];
        const auto holds = [&](unsigned c) {
            return std::all_of(touched.begin(), touched.end(), [&](std::size_t j) { return Holds(depth + 1, c, j); });
        };
        // Chosen: its shares join the sums, which are put back after.
        const std::size_t mark = kept_.size();
        for (const std::size_t j : touched) {
            kept_.push_back(in_[2 * j]);
            kept_.push_back(in_[2 * j + 1]);
            in_[2 * j] += w_[j * n_ + i];
            in_[2 * j + 1] += h_[j * n_ + i];
        }
        std::optional<EarthLoadChoice> found;
        if (holds(chosen | (1u << i)))
            found = Dive(depth + 1, chosen | (1u << i));
        for (std::size_t t = 0; t < touched.size(); ++t) {
            in_[2 * touched[t]] = kept_[mark + 2 * t];
            in_[2 * touched[t] + 1] = kept_[mark + 2 * t + 1];
        }
        kept_.resize(mark);
        if (found)
            return found;
        // Not chosen: an end only it could make has no breakpoint.
        const unsigned possible = chosen | open_[depth + 1];
        if (std::all_of(neededOf_[i].begin(), neededOf_[i].end(), [possible](unsigned l) { return (l & possible) != 0; }) &&
            holds(chosen))
            return Dive(depth + 1, chosen);
        return std::nullopt;
    }

    // The last layers of the order are chosen from a table of all their choices, sorted by what
    // they add to one test (one that always holds, and the one the most layers add to): where the
    // layers before them are chosen, only the few whose sum gives that test's value are tried.
    // Worth it for many layers; those the test does not see go before them.
    void PlanHalfWay()
    {
        const std::size_t d = order_.size();
        if (d < 12)
            return;
        std::size_t most = 0;
        for (std::size_t j = 0; j < tests_.size(); ++j) {
            if (tests_[j].when || !(tests_[j].width > 1e-9))
                continue;
            const std::size_t seen = std::size_t(std::count_if(
                order_.begin(), order_.end(), [&](int i) { return w_[j * n_ + std::size_t(i)] != 0.0; }));
            if (seen > most) {
                most = seen;
                key_ = j;
            }
        }
        const std::size_t rest = std::min(d / 2, most);
        if (rest < 6)
            return;
        // The lightest layers the test sees, in their order, to the end.
        std::vector<int> last;
        for (std::size_t k = d; k-- > 0 && last.size() < rest;)
            if (w_[key_ * n_ + std::size_t(order_[k])] != 0.0)
                last.insert(last.begin(), order_[k]);
        std::vector<int> order;
        for (const int i : order_)
            if (std::find(last.begin(), last.end(), i) == last.end())
                order.push_back(i);
        order.insert(order.end(), last.begin(), last.end());
        order_ = order;
        half_ = d - rest;
    }

    void MeetHalfWay()
    {
        if (half_ >= order_.size())
            return;
        const std::size_t rest = order_.size() - half_;
        table_.assign(std::size_t(1) << rest, Entry{});
        for (std::size_t c = 1; c < table_.size(); ++c) {
            const std::size_t low = c & (~c + 1), k = std::size_t(std::countr_zero(c));
            const std::size_t i = std::size_t(order_[half_ + k]);
            table_[c] = {table_[c ^ low].w + w_[key_ * n_ + i], table_[c ^ low].h + h_[key_ * n_ + i],
                         table_[c ^ low].layers | (1u << i), c};
        }
        byW_ = table_;
        std::sort(byW_.begin(), byW_.end(), [](const Entry& a, const Entry& b) { return a.w < b.w; });
        byH_ = table_;
        std::sort(byH_.begin(), byH_.end(), [](const Entry& a, const Entry& b) { return a.h < b.h; });
        seen_.assign(table_.size(), 0u);
    }

    std::optional<EarthLoadChoice> FromTable(unsigned chosen)
    {
        const Test& t = tests_[key_];
        const double wIn = in_[2 * key_], hIn = in_[2 * key_ + 1], b = t.width;
        // The values α may take over the heights the table gives, and where it steps.
        std::vector<double> alphas{1.0}, steps;
        if (t.soil && alpha_) {
            alphas.clear();
            const double hLow = hIn + byH_.front().h, hHigh = hIn + byH_.back().h;
            const double e = 1e-8 * (1.0 + std::fabs(hLow) + std::fabs(hHigh));
            std::vector<double> ratios{0.0};
            ratios.insert(ratios.end(), std::begin(embload::kAlphaSteps), std::end(embload::kAlphaSteps));
            for (const double r : ratios) {
                const double a = embload::Alpha(alphaMode_, std::max(hLow, r * b + e), b);
                if (r * b + e <= hHigh + 2 * e && (alphas.empty() || a != alphas.back()))
                    alphas.push_back(a);
                if (r > 0.0 && r * b > hLow - 2 * e && r * b < hHigh + 2 * e)
                    steps.push_back(r * b);
            }
        }
        ++stamp_;
        std::vector<std::size_t> tried;
        const auto take = [&](const Entry& e) {
            if (seen_[e.index] != stamp_) {
                seen_[e.index] = stamp_;
                tried.push_back(e.index);
            }
        };
        // A choice that gives the test its value at one α has the sum within the rounding of
        // value / (B α); one on a step of α may take either side of it.
        const double slack = 0.0007 + g_Tolerance + 1e-8 * (1.0 + std::fabs(t.value));
        for (const double a : alphas) {
            const double lo = (t.value - slack) / (b * a) - wIn, hi = (t.value + slack) / (b * a) - wIn;
            const double e = 1e-9 * (1.0 + std::fabs(lo) + std::fabs(hi));
            auto it = std::lower_bound(byW_.begin(), byW_.end(), lo - e, [](const Entry& x, double v) { return x.w < v; });
            for (; it != byW_.end() && it->w <= hi + e; ++it)
                take(*it);
        }
        for (const double step : steps) {
            const double e = 1e-8 * (1.0 + std::fabs(step) + std::fabs(hIn));
            auto it = std::lower_bound(byH_.begin(), byH_.end(), step - hIn - e, [](const Entry& x, double v) { return x.h < v; });
            for (; it != byH_.end() && it->h <= step - hIn + e; ++it)
                take(*it);
        }
        // As the layers are chosen one by one: the first of them chosen first.
        const std::size_t rest = order_.size() - half_;
        const auto rank = [rest](std::size_t c) {
            std::size_t r = 0;
            for (std::size_t k = 0; k < rest; ++k)
                r |= ((c >> k) & 1u) << (rest - 1 - k);
            return r;
        };
        std::sort(tried.begin(), tried.end(), [&](std::size_t a, std::size_t b2) { return rank(a) > rank(b2); });
        for (const std::size_t c : tried) {
            const unsigned leaf = chosen | table_[c].layers;
            if (!std::all_of(needed_.begin(), needed_.end(), [leaf](unsigned l) { return (l & leaf) != 0; }))
                continue;
            const std::size_t mark = kept_.size();
            std::vector<std::size_t> changed;
            for (std::size_t k = 0; k < rest; ++k) {
                if (!((c >> k) & 1u))
                    continue;
                const std::size_t i = std::size_t(order_[half_ + k]);
                for (const std::size_t j : affected_[i]) {
                    changed.push_back(j);
                    kept_.push_back(in_[2 * j]);
                    kept_.push_back(in_[2 * j + 1]);
                    in_[2 * j] += w_[j * n_ + i];
                    in_[2 * j + 1] += h_[j * n_ + i];
                }
            }
            bool holds = true;
            for (std::size_t j = 0; j < tests_.size() && holds; ++j)
                holds = Holds(order_.size(), leaf, j);
            for (std::size_t u = changed.size(); u-- > 0;) {
                in_[2 * changed[u]] = kept_[mark + 2 * u];
                in_[2 * changed[u] + 1] = kept_[mark + 2 * u + 1];
            }
            kept_.resize(mark);
            if (holds && EarthLoadsAre(list_, MakeWithChoice(leaf, alphaMode_), spans_))
                return EarthLoadChoice{true, leaf, alphaMode_, list_};
        }
        return std::nullopt;
    }

    struct Entry {
        double w = 0.0, h = 0.0;  // added to the key test's sums
        unsigned layers = 0;
        std::size_t index = 0;    // bit k: layer k after the half way chosen
    };
    std::size_t half_ = std::size_t(-1); // the depth where the table takes over
    std::size_t key_ = 0;
    std::vector<Entry> table_, byW_, byH_;
    std::vector<unsigned> seen_;
    unsigned stamp_ = 0;

    const TateLoadList& list_;
    int spans_, alphaMode_;
    bool alpha_;
    std::size_t n_;                    // layers
    std::vector<Test> tests_;
    std::vector<double> w_, h_;        // each test's share of each layer: weight (or surcharge), height
    unsigned fixedIn_ = 0;
    std::vector<int> order_;           // the layers chosen or not, in the order they are
    std::vector<double> low_, high_;   // the open layers' least and most to each test's sums, by depth
    std::vector<unsigned> open_;       // the layers still open at each depth
    std::vector<std::vector<std::size_t>> affected_; // the tests each layer's choice can change
    std::vector<unsigned> needed_;     // of each, a layer is chosen
    std::vector<std::vector<unsigned>> neededOf_; // those each layer is in
    std::vector<double> in_;           // each test's sums of the chosen layers
    std::vector<double> kept_;         // the sums a chosen layer changed, to put back
};

// The choice of layers and α with which 盛土荷重追加 makes the list's earth loads from the current
// input, when there is one.
std::optional<EarthLoadChoice> FindEarthLoadChoice(const TateLoadList& list, int spans)
{
    const embload::LayerPoints lp = embload::MakeLayerPoints(g_Morido, g_TateModel, g_KeijyoTate, g_KeijyoYoko);
    Knowledge k;
    if (!Learn(list, spans, lp, k))
        return std::nullopt;
    for (const int alpha : {embload::kAlphaFromRatio, embload::kAlphaOne}) {
        if (alpha == embload::kAlphaOne && !lp.alphaFromHeight)
            break; // α is 1 either way
        std::optional<EarthLoadChoice> found = ChoiceSearch(k, lp, list, spans, alpha).Run();
        if (found)
            return found;
    }
    return std::nullopt;
}

// Whether the tab's made earth loads follow from the current input. Its loads that are loads
// 盛土荷重追加 made (known since it made them, or found again as what a choice makes now) were made
// with that choice: they follow while it makes them now. A load typed over or typed with their
// names is the user's: it is never called stale. Where no load is known as made, loads that a
// choice makes as they stand are learned as made by it.
bool EarthLoadsFollow(int tab, const TateLoadList& list, int spans)
{
    EarthLoadChoice& known = g_MadeChoice.tab[tab];
    const bool madeKnown = known.known && embload::AnyRow(embload::MadeRows(list, known.loads));
    if (madeKnown && EarthLoadsAre(known.loads, MakeWithChoice(known.layers, known.alphaMode), spans))
        return true;
    // Loads that a choice makes now as they stand were made by it, whatever was made before.
    if (const std::optional<EarthLoadChoice> found = FindEarthLoadChoice(list, spans)) {
        known = *found;
        return true;
    }
    if (madeKnown)
        return false;
    // Loads some of which were typed over: those the usual choice (every layer) makes now are its.
    const unsigned every = (1u << Bounded(g_Morido.layerCount, kMaxMoridoLayers)) - 1u;
    for (const int alpha : {embload::kAlphaFromRatio, embload::kAlphaOne}) {
        const embload::Result made = MakeWithChoice(every, alpha);
        if (embload::AnyRow(embload::MadeRows(list, made.list))) {
            known = {true, every, alpha, made.list};
            break;
        }
    }
    return true;
}

void StaleEarthLoads(std::vector<StaleInput>& out)
{
    const int spans = ModelSpans(g_TateModel);
    const bool automatic = tateload::IsCaseOneAutomatic(g_TateLoad, g_Kihon);
    for (int tab = 0; tab < tateload::kTabCount; ++tab) {
        if (automatic && tab % kLoadCases == 0)
            continue;
        const TateLoadList& list = tateload::ListOfTab(g_TateLoad, tab);
        const std::string where =
            text::FormatC("荷重データの設定［%s ケース %d］の土重・上載荷重", tab < kLoadCases ? "常時" : "地震時", tab % kLoadCases + 1);
        bool& unknown = g_MadeChoice.tabUnknown[tab];
        unknown = unknown && std::memcmp(&list, &g_MadeChoice.unknownLoads[tab], sizeof list) == 0;
        if (!HasEarthLoads(list, spans))
            continue;
        if (unknown) {
            out.push_back({where + kUnknownOrigin, ID_TATE_LOAD, tab});
            continue;
        }
        if (!EarthLoadsFollow(tab, list, spans))
            out.push_back({where + "（盛土荷重追加で作成）", ID_TATE_LOAD, tab});
    }
}

// The stress-check sections 断面連動 made: a span is made while its sizes are those it made last
// (with the side wall it took, which no cell shows), or those it makes now (then learned as made).
// A span typed over is the user's: never called stale. Spans of a project read without the record,
// which it does not make now, are named as unknown while they stay as read.
void StaleStressSections(std::vector<StaleInput>& out)
{
    const int spans = ModelSpans(g_TateModel);
    KukeiData made = g_Kukei;
    if (!kukei::FillFromSections(made, spans, g_KeijyoTate, g_KeijyoYoko, g_Kihon.culvertType).empty())
        return; // nothing it would make now to compare with
    MadeChoiceRecord& c = g_MadeChoice;
    c.sectionsUnknown = c.sectionsUnknown && std::memcmp(&g_Kukei, &c.unknownSections, sizeof g_Kukei) == 0;
    std::string which, unknown;
    const auto add = [](std::string& to, int s) { to += (to.empty() ? "" : "、") + std::to_string(s + 1); };
    for (int s = 0; s < spans; ++s) {
        const KukeiSection& have = g_Kukei.section[s];
        const KukeiSection& want = made.section[s];
        if (want.reservedWidth == 0.0 || have.memberWidth == 0.0)
            continue; // no box section it makes from, or no stress check
        const bool asNow = SameSectionSizes(have, want);
        if (IsSectionAsLastMade(g_Kukei, c.sections, s)) {
            if (!asNow || !IsEqualTol(c.sections.section[s].reservedWidth, want.reservedWidth))
                add(which, s);
        } else if (asNow) {
            c.sections.section[s] = want;
        } else if (c.sectionsUnknown && c.unknownSections.section[s].reservedWidth != 0.0) {
            add(unknown, s);
        }
    }
    if (!which.empty())
        out.push_back({"応力度照査用矩形断面［スパン " + which + "］の寸法（断面連動で作成）", ID_KUKEI});
    if (!unknown.empty())
        out.push_back({"応力度照査用矩形断面［スパン " + unknown + "］の寸法" + kUnknownOrigin, ID_KUKEI, -1, true});
}

// The joint springs 縦方向データ自動作成 makes from the joint type, the joints' own input and the
// sections.
void StaleJointSprings(std::vector<StaleInput>& out)
{
    const std::vector<int> joints =
        JointsNotAsMade(g_Kihon, g_KeijyoTate, g_KeijyoYoko, ModelSpans(g_TateModel), g_Tugite);
    if (joints.empty())
        return;
    std::string which;
    for (const int j : joints)
        which += (which.empty() ? "" : "、") + joints::JointLabel(j);
    out.push_back({"継手部のバネ定数［継手 " + which + "］（縦方向データ自動作成で作成）", ID_TATE_AUTO});
}

// Case 1's self weight, water and snow that 縦方向データ自動作成 made and a change of the basic
// conditions cleared: the calculation would run without them until it makes them again. Loads in
// case 1 since (made again or typed) are case 1's own. A project read without the record of that,
// whose case 1 holds none of those loads, is named alike while its case 1 stays as read.
void StaleSelfWeight(std::vector<StaleInput>& out)
{
    MadeChoiceRecord& c = g_MadeChoice;
    const auto empty = [](const TateLoadList& list) {
        return std::all_of(std::begin(list.loadCount), std::end(list.loadCount), [](auto n) { return n <= 0; });
    };
    c.selfWeightCleared = c.selfWeightCleared && empty(g_TateLoad.listN[0]) && empty(g_TateLoad.listE[0]);
    if (c.selfWeightCleared)
        out.push_back({"荷重データの設定［ケース 1］の自重・水重・積雪荷重（縦方向データ自動作成で作成。基本条件の単位重量・"
                       "積雪深の変更で削除され、ありません）",
                       ID_TATE_AUTO});
    c.selfWeightUnknown = c.selfWeightUnknown &&
                          std::memcmp(&g_TateLoad.listN[0], &c.unknownCaseOne[0], sizeof c.unknownCaseOne[0]) == 0 &&
                          std::memcmp(&g_TateLoad.listE[0], &c.unknownCaseOne[1], sizeof c.unknownCaseOne[1]) == 0;
    if (c.selfWeightUnknown && !c.selfWeightCleared)
        out.push_back({"荷重データの設定［ケース 1］の自重・水重・積雪荷重（縦方向データ自動作成で作成するものがありません。"
                       "利用者が除いたものか、このファイルからは分かりません）",
                       ID_TATE_AUTO, -1, true});
}

// The strip loads of the immediate settlement that 自動計算 made from the embankment (the
// calculation makes them too when there are none). Strips are made when they are the list it last
// made, or what it makes now (then learned as made); strips the user typed, whatever their
// remarks, are never stale.
void StaleStripLoads(std::vector<StaleInput>& out)
{
    if (g_Load.loadCount <= 0)
        return;
    LoadData made = g_Load;
    MakeSokujiLoad(g_Morido, made, true);
    bool& unknown = g_MadeChoice.stripsUnknown;
    unknown = unknown && SameStrips(g_Load, g_MadeChoice.unknownStrips) && !SameStrips(made, g_Load);
    if (unknown) {
        out.push_back({std::string("即時変位計算用データの帯状荷重") + kUnknownOrigin, ID_LOAD});
        return;
    }
    if (AreStripsAsLastMade(g_Load)) {
        if (!SameStrips(made, g_Load))
            out.push_back({"即時変位計算用データの帯状荷重（自動計算で作成）", ID_LOAD});
    } else if (SameStrips(made, g_Load)) {
        RememberMadeStrips(g_Load);
    }
}

// The bytes of the records the judgement reads: the same bytes give the same judgement.
std::size_t InputKey()
{
    // (each record hashed where it lies: a copy of them all costs more than the hashing)
    std::size_t key = 0;
    const auto add = [&key](const auto& record) {
        const std::size_t h =
            std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(&record), sizeof record));
        key ^= h + 0x9e3779b97f4a7c15ull + (key << 6) + (key >> 2);
    };
    add(g_Kihon);
    add(g_Morido);
    add(g_TateModel);
    add(g_KeijyoTate);
    add(g_KeijyoYoko);
    add(g_TateLoad);
    add(g_Kukei);
    add(g_Tugite);
    add(g_Load);
    add(g_MadeChoice);
    add(g_Tolerance); // the comparisons' tolerance
    return key;
}

} // namespace

std::vector<StaleInput> FindStaleMadeInput()
{
    // The tree asks at every refresh: the judgement is kept while the input stays the same.
    static std::size_t key = 0;
    static bool judged = false;
    static std::vector<StaleInput> stale;
    const std::size_t now = InputKey();
    if (judged && now == key)
        return stale;
    stale.clear();
    StaleStripLoads(stale);
    if (ModelSpans(g_TateModel) > 0) {
        StaleEarthLoads(stale);
        StaleStressSections(stale);
        StaleJointSprings(stale);
        StaleSelfWeight(stale);
    }
    // (Choices found while judging are kept: the key is that of the input after the judgement.)
    key = InputKey();
    judged = true;
    return stale;
}

namespace {
// Whether case 1 of the project read holds none of the loads 縦方向データ自動作成 makes of it, where
// it makes some.
bool CaseOneLacksAutoLoads()
{
    if (AxisSpans(g_KeijyoTate) <= 0 || !(g_KeijyoYoko.page[0][sectionpage::kStiffness].footingWidth > 0.0))
        return false; // it makes none
    const std::unique_ptr<TateLoadData> made = TateLoadsAutoMadeNow();
    const TateLoadList* have[] = {&g_TateLoad.listN[0], &g_TateLoad.listE[0]};
    const TateLoadList* want[] = {&made->listN[0], &made->listE[0]};
    bool makes = false;
    for (int k = 0; k < 2; ++k)
        for (int s = 0; s < kMaxSpans; ++s) {
            const TateLoadSpan& h = have[k]->span[s];
            const TateLoadSpan& w = want[k]->span[s];
            for (int i = 0; i < Bounded(have[k]->loadCount[s], kMaxSpanLoads); ++i) {
                if (h.loadAuto[i] == 1)
                    return false; // its own loads (made from older input, or typed over)
                for (int j = 0; j < Bounded(want[k]->loadCount[s], kMaxSpanLoads); ++j)
                    if (SameTateLoad(h, i, w, j))
                        return false;
            }
            makes = makes || want[k]->loadCount[s] > 0;
        }
    return makes;
}

// A project read: what the commands make of it as read is its made input. Without the record of
// what made it, loads no command makes now and no choice is known to have made may be made from
// older input or typed: unknown while they stay as read.
void LearnReadProject(bool remembered)
{
    MadeChoiceRecord& c = g_MadeChoice;
    if (!remembered)
        c.selfWeightKnown = c.sectionsKnown = false;
    if (!c.selfWeightKnown && !c.selfWeightCleared && CaseOneLacksAutoLoads()) {
        c.selfWeightUnknown = true;
        c.unknownCaseOne[0] = g_TateLoad.listN[0];
        c.unknownCaseOne[1] = g_TateLoad.listE[0];
    }
    if (!c.sectionsKnown) {
        // The old mark (the side wall kept beside the sizes) tells only that 断面連動 made a span once:
        // what it makes now is made, the rest made from older input or typed.
        c.sections = KukeiData{};
        c.unknownSections = g_Kukei;
        c.sectionsUnknown = true;
    }
    c.selfWeightKnown = c.sectionsKnown = true;
    if (!remembered) {
        if (g_Load.loadCount > 0) {
            g_MadeChoice.stripsUnknown = true;
            g_MadeChoice.unknownStrips = g_Load;
        }
        const int spans = ModelSpans(g_TateModel);
        for (int tab = 0; tab < tateload::kTabCount; ++tab) {
            const TateLoadList& list = tateload::ListOfTab(g_TateLoad, tab);
            if (!HasEarthLoads(list, spans) || !EarthLoadsFollow(tab, list, spans))
                continue;
            // (every earth load one of the choice found, else some may be older ones or typed)
            const EarthLoadChoice& c = g_MadeChoice.tab[tab];
            const embload::RowMask made = embload::MadeRows(list, c.loads);
            bool all = c.known;
            for (int s = 0; s < spans && all; ++s)
                for (int j = 0; j < Bounded(list.loadCount[s], kMaxSpanLoads) && all; ++j)
                    all = !embload::IsEarthLoad(list.span[s], j) || ((made[std::size_t(s)] >> j) & 1u);
            if (!all) {
                g_MadeChoice.tabUnknown[tab] = true;
                g_MadeChoice.unknownLoads[tab] = list;
            }
        }
    }
    FindStaleMadeInput();
}

} // namespace

void TakeUnknownInputAsItStands(const std::vector<StaleInput>& named)
{
    for (const StaleInput& s : named) {
        if (s.command == ID_LOAD)
            g_MadeChoice.stripsUnknown = false;
        else if (s.command == ID_TATE_LOAD && s.tab >= 0 && s.tab < tateload::kTabCount)
            g_MadeChoice.tabUnknown[s.tab] = false;
        else if (s.command == ID_TATE_AUTO && s.unknown)
            g_MadeChoice.selfWeightUnknown = false;
        else if (s.command == ID_KUKEI && s.unknown)
            g_MadeChoice.sectionsUnknown = false;
    }
}

namespace {
[[maybe_unused]] const bool g_readerSet = (SetMadeInputReader(&LearnReadProject), true);
} // namespace

bool IsMadeInputStale(int command)
{
    const std::vector<StaleInput> stale = FindStaleMadeInput();
    return std::any_of(stale.begin(), stale.end(), [command](const StaleInput& s) { return s.command == command; });
}

std::string StaleInputQuestion(const std::vector<StaleInput>& stale)
{
    // Input known to be made is named as made and then outdated; input whose origin the file does
    // not tell, under a heading that says so.
    static constexpr std::string_view kSources =
        "元のデータ（盛土・埋戻土、函体断面、函軸方向、スパン、継手、基本条件）";
    const std::string_view unknownTail = kUnknownOrigin;
    std::string made, unknown;
    for (const StaleInput& s : stale) {
        if (std::string_view(s.name).ends_with(unknownTail))
            unknown += "・" + s.name.substr(0, s.name.size() - unknownTail.size()) + "\n";
        else
            made += "・" + s.name + "\n";
    }
    std::string text;
    if (!made.empty())
        text += "次の入力は、作成した後に" + std::string(kSources) + "が変更されています。\n\n" + made;
    if (!unknown.empty())
        text += std::string(text.empty() ? "" : "\n") + "次の入力は、いまの" + std::string(kSources) +
                "から作るものと異なります。作成したものか入力したものか、このファイルからは分かりません。\n\n" +
                unknown;
    return text + "\n作り直しますか？\n\nはい：作り直します（入力画面を開くものは、各画面のボタンで作り直します）\n"
                  "いいえ：このまま計算します\nキャンセル：計算しません";
}

bool ExpireChangedResults()
{
    bool expired = false;
    // Results computed from ground input no calculation takes now (saved by an earlier version, an
    // effective overburden of zero or below among it) never stand, nor do those computed from them.
    const bool undefined = (theApp.m_jibanState != 0 || theApp.m_tateState != 0) &&
                           FindGroundDomainFault(g_Kihon, g_Soil, g_Load).has_value();
    const auto expire = [&expired, undefined](int& state, CalcResult result, int command) {
        if (state == 0 || (ResultInputStands(result) && !undefined))
            return;
        state = 0;
        expired = true;
        RaiseCommandFlag(command);
        RaiseCommandFlag(ID_CALC_ALL);
    };
    expire(theApp.m_jibanState, CalcResult::kGround, ID_CALC_JIBAN);
    expire(theApp.m_tateState, CalcResult::kLongitudinal, ID_CALC_TATE);
    return expired;
}
