#include "main/res/StringTable.h"

namespace res {

namespace {
struct Entry {
    int id;
    const char* text; // UTF-8
};

// Sentences of the common buttons; the dialogs' own controls add theirs below them.
constexpr Entry kEntries[] = {
    {1, " データを保存してウィンドウを閉じます。[Enter] [ Space ] key"},
    {2, " データを破棄してウィンドウを閉じます。[ Space ] key"},
    {1000, " データを保存して前のウィンドウへ移動します。[ Space ] key"},
    {1001, " データを保存して次のウィンドウへ移動します。[ Space ] key"},
};
} // namespace

const QHash<int, QString>& StringTable()
{
    static const QHash<int, QString> table = [] {
        QHash<int, QString> t;
        for (const Entry& e : kEntries)
            t.insert(e.id, QString::fromUtf8(e.text));
        return t;
    }();
    return table;
}

} // namespace res
