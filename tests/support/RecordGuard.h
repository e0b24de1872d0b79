#pragma once
// A guard of the tests that change the project: saves every global record (input, results, the
// application's project state and the tolerance) on construction and puts them back when it goes,
// so that later tests start from what they would see alone. Header-only: test_support has no
// main/model dependency, and only the tests that link main_model include it.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "main/model/CKd4App.h"
#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"
#include "main/model/ResultRecords.h"
#include "main/model/Tolerance.h"

namespace testsupport {

class RecordGuard {
public:
    RecordGuard() : m_saved(std::make_unique<Records>()) { Exchange(*m_saved, Globals{}); }
    ~RecordGuard() { Exchange(Globals{}, *m_saved); }
    RecordGuard(const RecordGuard&) = delete;
    RecordGuard& operator=(const RecordGuard&) = delete;

private:
    // Copies plain records and (nested) arrays of them alike.
    template <class T>
    static void Assign(T& to, const T& from)
    {
        if constexpr (std::is_array_v<T>) {
            for (std::size_t i = 0; i < std::extent_v<T>; ++i)
                Assign(to[i], from[i]);
        } else {
            to = from;
        }
    }

#define KD4_TEST_RECORDS(X)                                                                                   \
    X(theApp) X(g_Tolerance) X(g_Kihon) X(g_Soil) X(g_Kentou) X(g_Load) X(g_Morido) X(g_ElogP) X(g_LogMv)     \
        X(g_LogCv) X(g_KeijyoTate) X(g_KeijyoYoko) X(g_TateLoad) X(g_TateVal) X(g_Yaita) X(g_YaitaInp)       \
            X(g_YaitaOut) X(g_Tugite) X(g_TateHeni) X(g_Kukei) X(g_TateModel) X(g_TateOption)                 \
                X(g_SokujiChinkaResult) X(g_SokuhouHeniResult) X(g_ChinkaResult) X(g_ChinkaTimeResult)        \
                    X(g_TotalChinka) X(g_TateValResult) X(g_TateWaterN) X(g_TateWaterE) X(g_TateResultNC)     \
                        X(g_TateResultN) X(g_TateResultEC) X(g_TateResultE) X(g_JointResultA) X(g_JointResultB)

    // The saved copies (large: kept on the heap).
    struct Records {
#define KD4_TEST_MEMBER(name) std::remove_cvref_t<decltype(::name)> name;
        KD4_TEST_RECORDS(KD4_TEST_MEMBER)
#undef KD4_TEST_MEMBER
    };
    // The live records, by reference.
    struct Globals {
#define KD4_TEST_MEMBER(name) decltype(::name)& name = ::name;
        KD4_TEST_RECORDS(KD4_TEST_MEMBER)
#undef KD4_TEST_MEMBER
    };

    template <class To, class From>
    static void Exchange(To&& to, const From& from)
    {
#define KD4_TEST_ASSIGN(name) Assign(to.name, from.name);
        KD4_TEST_RECORDS(KD4_TEST_ASSIGN)
#undef KD4_TEST_ASSIGN
    }
#undef KD4_TEST_RECORDS

    std::unique_ptr<Records> m_saved;
};

} // namespace testsupport
