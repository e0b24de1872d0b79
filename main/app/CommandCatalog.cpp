/*
 * Holds the command layout as constant tables and hands it out through small lookup functions. The
 * menu bar is a list of popups, each a span over its own entry table; toolbar and tree are flat
 * lists. The tables are joined by command id alone: a menu item, a tree item, a prompt and a
 * toolbar picture belong together when their ids match. Texts and ids are compile-time constants,
 * so the spans and pointers returned stay valid for the whole run.
 */
#include "main/app/CommandCatalog.h"

#include <iterator>

#include "main/model/CommandIds.h"

namespace {

// The letter after "&" is the keyboard mnemonic and differs between the entries of one popup; a
// new entry needs a letter still free in its table. The recent files have a single entry here,
// while kPrompts covers that id and the next three.
constexpr MenuEntry kFileMenu[] = {
    {ID_FILE_NEW, "新規作成(&N)", "Ctrl+N"},
    {ID_FILE_OPEN, "開く(&O)...", "Ctrl+O"},
    {ID_FILE_SAVE, "上書き保存(&S)", "Ctrl+S"},
    {ID_FILE_SAVE_AS, "名前を付けて保存(&A)...", nullptr},
    {0, nullptr, nullptr},
    {ID_FILE_MRU_FILE1, "最近使ったファイル", nullptr},
    {0, nullptr, nullptr},
    {ID_APP_EXIT, "アプリケーションの終了(&X)", nullptr},
};
constexpr MenuEntry kConditionMenu[] = {
    {ID_KIHON, "基本条件(&K)...", nullptr},
    {ID_MORIDO, "盛土・埋戻土形状(&M)...", nullptr},
    {ID_SOIL, "地層データ(&G)...", nullptr},
    {ID_KEIJYO_YOKO, "函体断面定義(&S)...", nullptr},
    {ID_KEIJYO_TATE, "函軸方向定義・スパン割り(&W)...", nullptr},
    {ID_TUGITE, "継手部補助入力(&J)", nullptr},
    {0, nullptr, nullptr},
    {ID_TATE_AUTO, "縦方向データ自動作成(&A)", nullptr},
};
constexpr MenuEntry kGroundMenu[] = {
    {ID_KENTOU, "沈下量検討位置(&D)...", nullptr},
    {ID_LOAD, "即時変位計算用データの設定(&S)...", nullptr},
    {ID_JIBAN_HENI, "地盤変位量の表示・設定(&J)...", nullptr},
};
constexpr MenuEntry kLongitudinalMenu[] = {
    {ID_KEIJYO_POINT, "スパン設定(&S)...", nullptr},
    {0, nullptr, nullptr},
    {ID_TATE_VAL, "地盤反力係数の表示・修正(&J)...", nullptr},
    {ID_TATE_HENI, "キャンバー量の設定(&C)...", nullptr},
    {ID_CONNECT, "継手部バネ定数の表示・修正(&N)...", nullptr},
    {ID_YAITA, "矢板(杭)バネ定数の設定(&Y)...", nullptr},
    {ID_TATE_LOAD, "荷重データの設定(&L)...", nullptr},
    {ID_KUKEI, "応力度照査用矩形断面定義(&G)...", nullptr},
    {ID_CONBINE, "荷重組合せケースの設定(&B)...", nullptr},
    {0, nullptr, nullptr},
    {ID_TATE_OPTION, "計算オプション(&O)...", nullptr},
};
constexpr MenuEntry kCalcMenu[] = {
    {ID_CALC_ALL, "全計算(&C)", nullptr},
    {ID_CALC_JIBAN, "地盤変位量の計算(&J)", nullptr},
    {ID_CALC_TATE, "縦方向の計算(&T)", nullptr},
    {0, nullptr, nullptr},
    {ID_REPORT, "計算書出力(&S)", nullptr},
};
constexpr MenuEntry kOptionMenu[] = {
    {ID_UNIT, "単位系選択(&U)...", nullptr},
    {ID_OPTION_INPUT, "入力方法の選択(&I)...", nullptr},
};
// The manual item is not listed, because CManualPDF inserts it at run time before the About entry.
// Its search depends on the About entry standing in one of the popups.
constexpr MenuEntry kHelpMenu[] = {
    {ID_APP_ABOUT, "バージョン情報(&A)...", nullptr},
};

constexpr MenuPopup kMenuBar[] = {
    {"ファイル(&F)", kFileMenu},
    {"条件(&J)", kConditionMenu},
    {"地盤変位(&G)", kGroundMenu},
    {"縦方向(&T)", kLongitudinalMenu},
    {"計算・出力(&C)", kCalcMenu},
    {"オプション(&O)", kOptionMenu},
    {"ヘルプ(&H)", kHelpMenu},
};

constexpr int kToolbar[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_REPORT, 0, ID_APP_ABOUT};

// The tree in display order, parents before children: an item belongs to the nearest earlier entry
// one level up. ID_SOIL at level 2, for example, falls under "条件" at level 1. The labels are
// separate from the menu texts and partly differ from them, so renaming a command means changing
// both tables.
constexpr TreeEntry kTree[] = {
    {0, "メニュー", 0, kIconRoot},
    {1, "条件", 0, kIconInputGroup},
    {2, "基本条件", ID_KIHON, kIconInput},
    {2, "盛土･埋戻土形状", ID_MORIDO, kIconInput},
    {2, "地層データ", ID_SOIL, kIconInput},
    {2, "函体断面定義", ID_KEIJYO_YOKO, kIconInput},
    {2, "函軸方向定義･スパン割り", ID_KEIJYO_TATE, kIconInput},
    {2, "継手部補助入力", ID_TUGITE, kIconInput},
    {2, "縦方向データ自動作成", ID_TATE_AUTO, kIconInput},
    {1, "地盤変位", 0, kIconInputGroup},
    {2, "沈下量検討位置", ID_KENTOU, kIconInput},
    {2, "即時変位計算量データの設定", ID_LOAD, kIconInput},
    {2, "地盤変位量の表示･設定", ID_JIBAN_HENI, kIconInput},
    {1, "縦方向", 0, kIconInputGroup},
    {2, "スパン設定", ID_KEIJYO_POINT, kIconInput},
    {2, "地盤反力係数の表示･修正", ID_TATE_VAL, kIconInput},
    {2, "キャンバー量の設定", ID_TATE_HENI, kIconInput},
    {2, "継手部バネ定数の表示･修正", ID_CONNECT, kIconInput},
    {2, "矢板(杭)バネ定数の設定", ID_YAITA, kIconInput},
    {2, "荷重データの設定", ID_TATE_LOAD, kIconInput},
    {2, "応力度照査用矩形断面定義", ID_KUKEI, kIconInput},
    {2, "荷重組合せケースの設定", ID_CONBINE, kIconInput},
    {2, "計算･出力オプション", ID_TATE_OPTION, kIconInput},
    {1, "計算･出力", 0, kIconCalcGroup},
    {2, "全計算", ID_CALC_ALL, kIconCalc},
    {2, "地盤変位量の計算", ID_CALC_JIBAN, kIconCalc},
    {2, "縦方向の計算", ID_CALC_TATE, kIconCalc},
    {2, "計算書出力", ID_REPORT, kIconReport},
};

struct Prompt {
    int id;
    const char* text;
};

// One line per id, in no order the lookup depends on. ID_HELP_MANUAL has a prompt although
// kMenuBar lacks it, since CManualPDF asks for the text when it makes its item.
constexpr Prompt kPrompts[] = {
    {ID_FILE_NEW, "新規にデータを作成します。"},
    {ID_FILE_OPEN, "既存のデータファイルを開きます。"},
    {ID_FILE_SAVE, "データを上書き保存します。"},
    {ID_FILE_SAVE_AS, "データに名前を付けて保存します。"},
    {ID_FILE_MRU_FILE1, "このデータファイルを開きます。"},
    {ID_FILE_MRU_FILE1 + 1, "このデータファイルを開きます。"},
    {ID_FILE_MRU_FILE1 + 2, "このデータファイルを開きます。"},
    {ID_FILE_MRU_FILE1 + 3, "このデータファイルを開きます。"},
    {ID_APP_EXIT, "アプリケーションを終了します。"},
    {ID_APP_ABOUT, "プログラムのバージョン情報を表示します。"},
    {ID_HELP_MANUAL, "マニュアルを表示します。"},
    {ID_KIHON, "基本条件を設定します。"},
    {ID_MORIDO, "盛土・埋戻土形状を設定します。"},
    {ID_SOIL, "地層データを設定します。"},
    {ID_KEIJYO_YOKO, "函体断面を定義します。"},
    {ID_KEIJYO_TATE, "函軸方向の定義とスパン割りを設定します。"},
    {ID_TUGITE, "継手部の補助入力を行います。"},
    {ID_TATE_AUTO, "縦方向データを自動作成します。"},
    {ID_KENTOU, "沈下量検討位置を設定します。"},
    {ID_LOAD, "即時変位計算用データを設定します。"},
    {ID_JIBAN_HENI, "地盤変位量を表示・設定します。"},
    {ID_KEIJYO_POINT, "スパンを設定します。"},
    {ID_TATE_VAL, "地盤反力係数を表示・修正します。"},
    {ID_TATE_HENI, "キャンバー量を設定します。"},
    {ID_CONNECT, "継手部バネ定数を表示・修正します。"},
    {ID_YAITA, "矢板(杭)バネ定数を設定します。"},
    {ID_TATE_LOAD, "荷重データを設定します。"},
    {ID_KUKEI, "応力度照査用矩形断面を定義します。"},
    {ID_CONBINE, "荷重組合せケースを設定します。"},
    {ID_TATE_OPTION, "計算オプションを設定します。"},
    {ID_CALC_ALL, "全計算を行います。"},
    {ID_CALC_JIBAN, "地盤変位量の計算を行います。"},
    {ID_CALC_TATE, "縦方向の計算を行います。"},
    {ID_REPORT, "計算書を出力します。"},
    {ID_UNIT, "単位系を選択します。"},
    {ID_OPTION_INPUT, "入力方法を選択します。"},
};

// Indexed by TreeIcon, so the order must follow the enum: position 3 is kIconInputOff and position
// 9 kIconInputReview. A path too many does not compile, but one too few would leave a null pointer
// at the end.
constexpr const char* kTreeIcons[kTreeIconCount] = {
    ":/app/icons/tree-root.svg",      ":/app/icons/tree-group.svg",
    ":/app/icons/tree-input.svg",     ":/app/icons/tree-input-off.svg",
    ":/app/icons/tree-calc-group.svg", ":/app/icons/tree-calc.svg",
    ":/app/icons/tree-calc-off.svg",  ":/app/icons/tree-report.svg",
    ":/app/icons/tree-report-off.svg", ":/app/icons/tree-input-review.svg",
    ":/app/icons/tree-calc-review.svg",
};

} // namespace

std::span<const MenuPopup> MenuBarLayout() { return kMenuBar; }
std::span<const int> ToolbarLayout() { return kToolbar; }
std::span<const TreeEntry> TreeLayout() { return kTree; }

// A linear search that returns the first match. An unknown id gives an empty string rather than
// null, so callers can convert the result without a test.
const char* CommandPrompt(int id)
{
    for (const Prompt& p : kPrompts)
        if (p.id == id)
            return p.text;
    return "";
}

// The range test guards the array access: -1 and 11 (kTreeIconCount) both give an empty path.
const char* TreeIconPath(int icon)
{
    return icon >= 0 && icon < kTreeIconCount ? kTreeIcons[icon] : "";
}

// Covers the five commands of kToolbar; a button added there needs a case here, or its path is
// empty.
const char* ToolbarIconPath(int id)
{
    switch (id) {
    case ID_FILE_NEW: return ":/app/icons/tool-new.svg";
    case ID_FILE_OPEN: return ":/app/icons/tool-open.svg";
    case ID_FILE_SAVE: return ":/app/icons/tool-save.svg";
    case ID_REPORT: return ":/app/icons/tool-report.svg";
    case ID_APP_ABOUT: return ":/app/icons/tool-about.svg";
    default: return "";
    }
}
