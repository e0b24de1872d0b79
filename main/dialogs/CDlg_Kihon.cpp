/*
 * Edits a working copy of the basic conditions: the title, numeric fields, option boxes and three
 * lists. The constructor builds the controls without values, OnInitDialog loads them from m_kihon,
 * and ReadControls writes them back. The numeric fields are driven by the table kihon::Fields(),
 * which supplies their formats and units and is used again for loading and storing. CheckInput
 * judges m_kihon and not the controls, so ReadControls has to come first.
 */
#include "main/dialogs/CDlg_Kihon.h"

#include "main/dialogs/FieldBinding.h"
#include "main/dialogs/HelpWidgets.h"
#include "main/dialogs/rules/KihonRules.h"
#include "main/toolkit/controls/CEnterString.h"
#include "platform/text/Cp932.h"
#include "platform/ui/CtrlId.h"
#include "platform/ui/DialogUnits.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Finds a field's description by control id. An id missing from the table throws, so a wrong row
// shows up as soon as the dialog is constructed.
const NumField<KihonData>& Field(int id)
{
    for (const auto& f : kihon::Fields())
        if (f.id == id)
            return f;
    throw std::logic_error("no such field");
}

// The option bytes in the order of their boxes 1100-1105.
unsigned char KihonData::*const kOptions[6] = {&KihonData::camber,      &KihonData::inputSokuji,
                                               &KihonData::inputSokuhou, &KihonData::inputChinka,
                                               &KihonData::inputTateVal, &KihonData::inputTugite};

// The id has to be one in kihon::Fields(), or Field throws while the group is built.
struct Row {
    int id;
    const char* label;
};

// A group box of numeric rows.
QGroupBox* FieldGroup(const QString& title, std::initializer_list<Row> rows, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* g = new QGridLayout(box);
    // Grid rows follow the order of the list from 0. The stress group in the constructor relies on
    // that when it addresses rows 3 and 4 by number.
    int r = 0;
    for (const Row& row : rows)
        AddFieldRow(g, r++, QString::fromUtf8(row.label), Field(row.id));
    // The last column takes the spare width, which keeps labels, edits and units together on the
    // left.
    g->setColumnStretch(4, 1);
    return box;
}

// The position of an entry is the value that gets stored in the record, so entries can't be
// reordered or inserted in between without changing the meaning of saved data.
QComboBox* List(int id, std::initializer_list<const char*> entries, QWidget* parent)
{
    auto* c = new HelpComboBox(parent);
    ui::setCtrlId(c, id);
    for (const char* e : entries)
        c->addItem(QString::fromUtf8(e));
    c->SetHelpText(QStringLiteral("リストから選択してください。"));
    return c;
}

// An index the list doesn't have falls back to the first entry: 9 in a list of six selects 0.
// Passed on directly, it would leave the list without a selection, and ReadControls would then
// store -1.
void SelectIndex(QComboBox* c, int index)
{
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : 0);
}

} // namespace

CDlg_Kihon::CDlg_Kihon(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("基本条件"), 0, kNextCmd)
{
    // Title row.
    auto* titleRow = new QHBoxLayout;
    m_title = new CEnterString(this);
    ui::setCtrlId(m_title, kihon::IDC_TITLE);
    auto* titleLabel = new QLabel(QStringLiteral("タイトル(&T)："), this);
    // The buddy lets the mnemonic Alt+T in the label move the focus to the title.
    titleLabel->setBuddy(m_title);
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(m_title, 1);
    Body()->addLayout(titleRow);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    Body()->addLayout(columns);

    // Allowable settlements: the relative settlement reads as one sentence on its own line.
    auto* settle = new QGroupBox(QStringLiteral("沈下量の許容値(&M)"), this);
    auto* sg = new QGridLayout(settle);
    AddFieldRow(sg, 0, QStringLiteral("残留沈下量"), Field(kihon::IDC_RESIDUAL_ALLOW));
    AddFieldRow(sg, 1, QStringLiteral("剛支持と見なす残留沈下量"), Field(kihon::IDC_RIGID_RESIDUAL));
    auto* rel = new QHBoxLayout;
    rel->addWidget(new QLabel(QStringLiteral("相対沈下量 底版幅"), settle));
    // These two edits share one line, so they are made here and not by AddFieldRow. They still
    // carry the ids of their table entries, so they are loaded and stored with the other numeric
    // fields.
    CEnterNum* pct = binding::NewNumEdit(settle, kihon::IDC_RELATIVE_PCT, Field(kihon::IDC_RELATIVE_PCT).format);
    CEnterNum* mm = binding::NewNumEdit(settle, kihon::IDC_RELATIVE_MM, Field(kihon::IDC_RELATIVE_MM).format);
    rel->addWidget(pct);
    rel->addWidget(new QLabel(QStringLiteral("％ 及び ±"), settle));
    rel->addWidget(mm);
    rel->addWidget(binding::Caption(settle, Field(kihon::IDC_RELATIVE_MM).unitId));
    rel->addStretch(1);
    // Spans all five columns, so the sentence does not widen the label column of the rows above.
    sg->addLayout(rel, 2, 0, 1, 5);
    sg->setColumnStretch(4, 1);
    left->addWidget(settle);

    auto* options = new QGroupBox(QStringLiteral("入力オプション(&P)"), this);
    auto* og = new QVBoxLayout(options);
    // The texts have to keep the order of kOptions, because one index links text, control id and
    // record byte. Index 4, for example, is the ground reaction box with id IDC_CAMBER + 4 and the
    // byte inputTateVal.
    const char* optionTexts[6] = {"キャンバー盛土を考慮する", "即時沈下量を入力する", "側方変位量を入力する",
                                  "圧密沈下量を入力する",     "地盤反力係数を入力する", "継手部バネ定数を入力する"};
    for (int i = 0; i < 6; ++i) {
        auto* box = new HelpCheckBox(QString::fromUtf8(optionTexts[i]), options);
        ui::setCtrlId(box, kihon::IDC_CAMBER + i);
        m_options[i] = box;
        og->addWidget(box);
    }
    // The cast holds because the loop above made every box as a HelpCheckBox.
    static_cast<HelpCheckBox*>(m_options[4])
        ->SetHelpText(QStringLiteral("縦方向の地盤反力係数を入力する場合はチェックしてください。"));
    static_cast<HelpCheckBox*>(m_options[5])
        ->SetHelpText(QStringLiteral("縦方向の継手部バネ定数を入力する場合はチェックしてください。"));
    left->addWidget(options);

    left->addWidget(FieldGroup(QStringLiteral("弾性係数(&E)"),
                               {{kihon::IDC_YOUNG_CONCRETE, "コンクリート"},
                                {kihon::IDC_YOUNG_STEEL, "鋼"},
                                {kihon::IDC_YOUNG_DUCTILE, "ダクタイル"},
                                {kihon::IDC_YOUNG_RATIO, "ヤング係数比"}},
                               this));

    QGroupBox* stress = FieldGroup(QStringLiteral("許容応力度(&S)"),
                                   {{kihon::IDC_ALLOW_CONC_COMP, "コンクリート許容圧縮応力度"},
                                    {kihon::IDC_ALLOW_CONC_SHEAR, "コンクリート許容せん断応力度"},
                                    {kihon::IDC_ALLOW_REBAR_NORMAL, "鉄筋許容曲げ引張応力度 常時"},
                                    {kihon::IDC_ALLOW_REBAR_SEISMIC, "地震時"}},
                                   this);
    // FieldGroup lays its rows out in a QGridLayout, so the cast holds. Row 3 is the fourth entry
    // of the list above, so adding or moving a stress row means adjusting the row numbers below.
    auto* stressGrid = static_cast<QGridLayout*>(stress->layout());
    // "地震時" continues the line above it.
    static_cast<QLabel*>(stressGrid->itemAtPosition(3, 0)->widget())->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_increaseMode = List(kihon::IDC_INCREASE_MODE, {"割増係数を考慮する", "割増係数を考慮しない"}, stress);
    auto* increaseLabel = new QLabel(QStringLiteral("鉄筋の許容応力度に"), stress);
    increaseLabel->setBuddy(m_increaseMode);
    // Row 4 is the first one free after the four numeric rows.
    stressGrid->addWidget(increaseLabel, 4, 0);
    stressGrid->addWidget(m_increaseMode, 4, 1, 1, 4, Qt::AlignLeft);
    left->addWidget(stress);
    left->addStretch(1);

    auto* snow = FieldGroup({}, {{kihon::IDC_SNOW_DEPTH, "積雪深"}}, this);
    snow->setFlat(true);
    right->addWidget(snow);

    auto* types = new QGroupBox(QStringLiteral("形式設定(&K)"), this);
    auto* tg = new QGridLayout(types);
    // Entry 0 asks for a choice, so an unset type is stored as 0 and the real types start at 1. A
    // steel pipe is 4, for example.
    m_culvertType = List(kihon::IDC_CULVERT_TYPE,
                         {"選択してください", "一連ボックス", "二連ボックス", "円形(コンクリート管)", "円形(鋼管)",
                          "円形(ダクタイル鋳鉄管)"},
                         types);
    m_jointType = List(kihon::IDC_JOINT_TYPE,
                       {"選択してください", "スチールベローズ", "ゴムベローズ", "カラー継手(ヒンジ)",
                        "可撓性継手(フリー)", "プレストレインドゴム", "ダクタイル鋳鉄管"},
                       types);
    tg->addWidget(new QLabel(QStringLiteral("断面構造形式"), types), 0, 0);
    tg->addWidget(m_culvertType, 0, 1);
    tg->addWidget(new QLabel(QStringLiteral("継手形式"), types), 1, 0);
    tg->addWidget(m_jointType, 1, 1);
    right->addWidget(types);

    right->addWidget(FieldGroup(QStringLiteral("単位体積重量(&W)"),
                                {{kihon::IDC_UNIT_WEIGHT_RC, "鉄筋コンクリート"},
                                 {kihon::IDC_UNIT_WEIGHT_MORTAR, "モルタル"},
                                 {kihon::IDC_UNIT_WEIGHT_STEEL, "鋼"},
                                 {kihon::IDC_UNIT_WEIGHT_DUCTILE, "ダクタイル"},
                                 {kihon::IDC_UNIT_WEIGHT_WATER, "水"},
                                 {kihon::IDC_UNIT_WEIGHT_SNOW, "雪"}},
                                this));
    right->addWidget(FieldGroup(QStringLiteral("ポアソン比(&V)"),
                                {{kihon::IDC_POISSON_SOIL, "地盤のポアソン比"},
                                 {kihon::IDC_POISSON_STEEL, "鋼のポアソン比"},
                                 {kihon::IDC_POISSON_DUCTILE, "ダクタイルのポアソン比"}},
                                this));
    right->addWidget(FieldGroup(QStringLiteral("地盤反力係数(&A)"),
                                {{kihon::IDC_ALPHA_NORMAL, "地盤反力係数のα（常時）"},
                                 {kihon::IDC_ALPHA_SEISMIC, "地盤反力係数のα（地震時）"},
                                 {kihon::IDC_RATIO_HV, "鉛直方向に対する水平方向の比"}},
                                this));
    right->addStretch(1);

    const ui::DialogBaseUnits base = ui::dialogBaseUnits(font());
    // The size in dialog units is only a starting value. It grows to the size hint, so a larger
    // font does not cut off the controls.
    resize(QSize(ui::dluToPxX(383, base), ui::dluToPxY(330, base)).expandedTo(sizeHint()));
}

bool CDlg_Kihon::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    const bool si = UnitSI();
    // The record holds the title as CP932 bytes in a fixed buffer. It is converted for display
    // here, and ReadControls takes it back from the control as CP932.
    m_title->SetUp(QString::fromStdString(text::ToUtf8Lossy(text::BufferText(m_kihon.title))),
                   "%49s", QStringLiteral(" 最大半角"), false);
    // Loading, storing and the check all take UnitSI(), so a number is read back under the same
    // unit system it was shown in.
    LoadFields(this, kihon::Fields(), m_kihon, si);
    // Only the value 1 counts as ticked. Any other value shows as unticked and is written back as
    // 0.
    for (int i = 0; i < 6; ++i)
        m_options[i]->setChecked(m_kihon.*kOptions[i] == 1);
    SelectIndex(m_culvertType, m_kihon.culvertType);
    SelectIndex(m_jointType, m_kihon.jointType);
    SelectIndex(m_increaseMode, m_kihon.increaseMode);
    m_title->setFocus(Qt::OtherFocusReason);
    FitToContents();
    return true;
}

// Takes over everything as entered, without judging it; limits are left to CheckInput. The whole
// working copy is renewed, so the check never mixes old and new values.
void CDlg_Kihon::ReadControls()
{
    text::SetText(m_kihon.title, m_title->GetCp932());
    StoreFields(this, kihon::Fields(), m_kihon, UnitSI());
    for (int i = 0; i < 6; ++i)
        m_kihon.*kOptions[i] = m_options[i]->isChecked() ? 1 : 0;
    // The list index is the stored code. SelectIndex has left each list with a valid entry, so no
    // -1 gets in here.
    m_kihon.culvertType = m_culvertType->currentIndex();
    m_kihon.jointType = m_jointType->currentIndex();
    m_kihon.increaseMode = m_increaseMode->currentIndex();
}

CheckResult CDlg_Kihon::CheckInput()
{
    // The unit system goes along because the numeric values were stored under it.
    return kihon::CheckKihon(m_kihon, UnitSI());
}
