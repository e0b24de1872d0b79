/*
 * Edits what the calculation report holds, with the data in two places: the chapter switches in
 * the global app object and the options record m_option. The constructor builds the controls and
 * gives them numeric ids; OnInitDialog fills them and accept reads them back, finding the check
 * boxes by id through Check. The switches go straight into the app object, while m_option is a
 * copy that the caller fills before the dialog is initialised and reads after OK.
 */
#include "main/app/CDlgZelva.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "main/model/CKd4App.h"
#include "main/toolkit/controls/CEnterButton.h"
#include "main/toolkit/controls/CStatusHelp.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/CtrlId.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/DialogUnits.h"

namespace {

// One wrapper serves check boxes and radio buttons, since both take a text and a parent. It has no
// Q_OBJECT, which Qt's moc does not support in templates, so the meta object stays that of W and
// the qobject_cast in Check still finds the box.
template <class W>
class Helped : public W, public CStatusHelp {
public:
    Helped(const QString& text, int id, const char* help, QWidget* parent) : W(text, parent)
    {
        ui::setCtrlId(this, id);
        this->SetHelpText(QString::fromUtf8(help));
        ui::EnterAsTabFilter::install(this);
    }
};

// Option check boxes and the option bytes they edit.
struct OptionBox {
    int id;
    unsigned char TateOptionData::*field;
};
// Loading and storing walk this same table, so a box cannot be read without also being written. A
// new row needs a check box with the same id in the constructor, because both loops use the result
// of Check without testing it for null.
constexpr OptionBox kOptionBoxes[] = {
    {CDlgZelva::IDC_LIST_OUT, &TateOptionData::listOut},
    {CDlgZelva::IDC_MAXMIN, &TateOptionData::maxMinValues},
    {CDlgZelva::IDC_SPAN_DISP, &TateOptionData::spanMaxDisp},
    {CDlgZelva::IDC_SPAN_REACTION, &TateOptionData::spanMaxReaction},
    {CDlgZelva::IDC_SPAN_AXIAL, &TateOptionData::spanMaxAxial},
    {CDlgZelva::IDC_SPAN_SHEAR, &TateOptionData::spanMaxShear},
    {CDlgZelva::IDC_SPAN_MOMENT, &TateOptionData::spanMaxMoment},
};

} // namespace

CDlgZelva::CDlgZelva(QWidget* parent) : CDlgSts(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("計算書出力"));
    // The font has to be set before the size is worked out at the end, because the dialog units
    // are converted with its measurements.
    setFont(QFont(QStringLiteral("IPAGothic"), 10));
    using Box = Helped<QCheckBox>;
    using Radio = Helped<QRadioButton>;

    auto* items = new QGroupBox(QStringLiteral("出力項目(&S)"), this);
    auto* itemsLayout = new QGridLayout(items);
    itemsLayout->addWidget(new Box(QStringLiteral("入力データ"), IDC_OUT_INPUT, "入力データを出力します。", items), 0, 0);
    itemsLayout->addWidget(new Box(QStringLiteral("基本条件"), IDC_OUT_KIHON, "基本条件を出力します。", items), 1, 0);
    itemsLayout->addWidget(new Box(QStringLiteral("地盤変位"), IDC_OUT_JIBAN, "地盤変位を出力します。", items), 2, 0);
    // The two radio buttons exclude each other because they share the parent group box. Another
    // radio button placed directly in this group would join the same choice.
    m_digest = new Radio(QStringLiteral("ダイジェスト"), IDC_JIBAN_DIGEST, "地盤変位の出力方法を選択します。", items);
    m_detail = new Radio(QStringLiteral("詳細"), IDC_JIBAN_DETAIL, "地盤変位の出力方法を選択します。", items);
    itemsLayout->addWidget(m_digest, 2, 1);
    itemsLayout->addWidget(m_detail, 2, 2);
    itemsLayout->addWidget(new Box(QStringLiteral("縦方向"), IDC_OUT_TATE, "縦方向を出力します。", items), 3, 0);

    auto* options = new QGroupBox(QStringLiteral("出力オプション(&R)"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    auto* list = new QGroupBox(QStringLiteral("断面力データ出力方法(&T)"), options);
    (new QVBoxLayout(list))
        ->addWidget(new Box(QStringLiteral("変位と断面力のリスト出力"), IDC_LIST_OUT, "データリストの出力有無を設定します。", list));
    auto* camber = new QGroupBox(QStringLiteral("キャンバー有り時の出力方法(&L)"), options);
    auto* combo = new CEnterComboList(camber);
    ui::setCtrlId(combo, IDC_CAMBER_MODE);
    combo->SetHelpText(QStringLiteral("キャンバー盛土考慮時の出力方法を設定します。"));
    // The order of the entries is part of the data: index 0 prints both cases and index 1 the
    // camber case alone, and camberOutMode holds that index.
    combo->addItems({QStringLiteral("キャンバー有り／無し同時出力"), QStringLiteral("キャンバー有りのみ出力")});
    m_camber = combo;
    (new QVBoxLayout(camber))->addWidget(combo);
    auto* figures = new QGroupBox(QStringLiteral("変位図・断面力図(&P)"), options);
    auto* figuresLayout = new QVBoxLayout(figures);
    figuresLayout->addWidget(new Box(QStringLiteral("最大・最小値の数値表示"), IDC_MAXMIN, "断面力図等に数値を書き込む場合に設定します。", figures));
    auto* span = new QGroupBox(QStringLiteral("各スパンの最大最小(&M)"), figures);
    auto* spanLayout = new QGridLayout(span);
    const char* spanHelp = "各スパン毎に最大最小を出力するか設定します。";
    spanLayout->addWidget(new Box(QStringLiteral("変位"), IDC_SPAN_DISP, spanHelp, span), 0, 0);
    spanLayout->addWidget(new Box(QStringLiteral("地盤反力"), IDC_SPAN_REACTION, spanHelp, span), 0, 1);
    spanLayout->addWidget(new Box(QStringLiteral("軸力"), IDC_SPAN_AXIAL, spanHelp, span), 1, 0);
    spanLayout->addWidget(new Box(QStringLiteral("せん断力"), IDC_SPAN_SHEAR, spanHelp, span), 1, 1);
    spanLayout->addWidget(new Box(QStringLiteral("モーメント"), IDC_SPAN_MOMENT, spanHelp, span), 2, 0);
    figuresLayout->addWidget(span);
    optionsLayout->addWidget(list);
    optionsLayout->addWidget(camber);
    optionsLayout->addWidget(figures);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("計算書出力(&O)"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル(&C)"), QDialogButtonBox::RejectRole);
    ui::setCtrlId(ok, ui::IDOK);
    ui::setCtrlId(cancel, ui::IDCANCEL);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgZelva::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* columns = new QHBoxLayout;
    columns->addWidget(items, 0, Qt::AlignTop);
    columns->addWidget(options);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
    // The status bar is not in this layout, so the bottom margin grows by the bar's height to keep
    // the buttons clear of it.
    QMargins m = layout->contentsMargins();
    m.setBottom(m.bottom() + statusBar.sizeHint().height());
    layout->setContentsMargins(m);
    // The larger value wins in each direction: if the units give 500 x 400 pixels and the layout
    // asks for 480 x 450, the dialog opens at 500 x 450.
    const ui::DialogBaseUnits base = ui::dialogBaseUnits(font());
    resize(QSize(ui::dluToPxX(315, base), ui::dluToPxY(259, base)).expandedTo(sizeHint()));
}

// Gives null when the id belongs to no control or to something other than a check box. The callers
// use the result directly, so they may pass just the ids of boxes made in the constructor.
QCheckBox* CDlgZelva::Check(int id) const
{
    return qobject_cast<QCheckBox*>(ui::dlgItem(this, id));
}

bool CDlgZelva::OnInitDialog()
{
    CDlgSts::OnInitDialog();
    const CKd4App& app = theApp;
    Check(IDC_OUT_INPUT)->setChecked(app.m_outInput == 1);
    // A chapter state has three values: 0 means not available, which greys the box, 1 means
    // printed and 2 means available but left out.
    for (const auto& [id, state] : {std::pair{IDC_OUT_KIHON, app.m_kihonState}, std::pair{IDC_OUT_TATE, app.m_tateState}}) {
        Check(id)->setEnabled(state != 0);
        Check(id)->setChecked(state == 1);
    }
    const bool jiban = app.m_jibanState != 0;
    for (QWidget* w : {static_cast<QWidget*>(Check(IDC_OUT_JIBAN)), static_cast<QWidget*>(m_digest),
                       static_cast<QWidget*>(m_detail)})
        w->setEnabled(jiban);
    // With the chapter available one of the radio buttons is sure to be selected: 1 picks the
    // digest and any other value the detail.
    if (jiban) {
        Check(IDC_OUT_JIBAN)->setChecked(app.m_jibanState == 1);
        (app.m_jibanDetail == 1 ? m_digest : m_detail)->setChecked(true);
    }
    // A byte other than 1 shows as a cleared box and is stored as 0 on OK.
    for (const OptionBox& b : kOptionBoxes)
        Check(b.id)->setChecked(m_option.*b.field == 1);
    m_camber->setCurrentIndex(m_option.camberOutMode == 1 ? 1 : 0);
    return true;
}

void CDlgZelva::accept()
{
    CKd4App& app = theApp;
    app.m_outInput = Check(IDC_OUT_INPUT)->isChecked() ? 1 : 0;
    // State 0 is kept, so OK cannot turn an unavailable chapter into a chosen one. For the others
    // a ticked box gives 1 and a cleared one 2, never 0, which would grey the box the next time.
    for (const auto& [id, state] : {std::pair{IDC_OUT_KIHON, &app.m_kihonState}, std::pair{IDC_OUT_JIBAN, &app.m_jibanState},
                                    std::pair{IDC_OUT_TATE, &app.m_tateState}})
        if (*state != 0)
            *state = Check(id)->isChecked() ? 1 : 2;
    if (app.m_jibanState != 0)
        app.m_jibanDetail = m_digest->isChecked() ? 1 : 2;
    if (app.m_outInput == 0 && app.m_kihonState == 2 && app.m_tateState == 2 && app.m_jibanState == 2) {
        msg::Show("出力項目を設定してください。", "計算書出力", msg::Buttons::Ok);
        // Leaving before the base class's accept keeps the dialog open, and m_option has not been
        // written yet.
        return;
    }
    for (const OptionBox& b : kOptionBoxes)
        m_option.*b.field = Check(b.id)->isChecked() ? 1 : 0;
    m_option.camberOutMode = m_camber->currentIndex() == 1 ? 1 : 0;
    CDlgSts::accept();
}
