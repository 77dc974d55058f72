// The outdoor detailed calculation in the main window: its panel placed in
// the calculation type panel, and what it reads from and sets in the window.
#include "frame/tformstormcalc.h"

#include "calculation/calculationtypepanel.h"
#include "catalogue/formulagroupbox.h"
#include "catalogue/placeselector.h"
#include "catalogue/provincecitylists.h"
#include "frame/pluvixerror.h"
#include "network/detailcalcpanel.h"
#include "network/networkformulachoice.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>

namespace {

const PipeCatalogue &noPipes()
{
    static const PipeCatalogue empty(QString(), nullptr);
    return empty;
}

QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; box && i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

void TFormStormCalc::connectDetailCalc()
{
    DetailCalcHost host;
    host.pipes = [this] { return m_session ? &m_session->pipes() : &noPipes(); };
    host.materials = [this] { return itemsOf(m_lower->findChild<QComboBox *>(QStringLiteral("cbb_Pipe"))); };
    host.materialIndex = [this] { return m_lower->materialIndex(); };
    host.editText = [this](const QString &name) { return m_lower->editText(name); };
    host.calcByInner = [this] { return m_lower->calcByInnerCheck()->isChecked(); };
    host.compute = [this](SegmentList &segments, bool recalculation) { return computeNetwork(segments, recalculation); };
    host.header = [this] {
        DetailCalcHeader header;
        header.province = CurProvince;
        header.city = CurCity;
        header.repeatYear = m_lower->editText(QStringLiteral("EditRepeatYear"));
        header.t1 = m_lower->editText(QStringLiteral("EditStormTime"));
        header.material = m_lower->material();
        header.calcByInner = m_lower->calcByInnerCheck()->isChecked();
        header.defaultSlope = m_lower->editText(QStringLiteral("EditHengGuanPoDu"));
        header.formulaId = formulaIdOfItem(m_cityFormulas, m_upper->formulaBox()->currentIndex());
        if (m_detailCalc) {
            header.elevations = m_detailCalc->elevationInputs();
            header.carryAdditionalFlows = m_detailCalc->line().carryAdditionalFlows;
        }
        return header;
    };
    // The file's formula is selected when the city has it; otherwise the
    // user is told which formula computes the network now.
    host.applyHeader = [this](const DetailCalcHeader &header) {
        const QString placeNote = applyDetailCalcHeader(header);
        // A formula is looked for only in the file's own city.
        if (header.formulaId.isEmpty() || !placeNote.isEmpty())
            return placeNote;
        QComboBox *formulas = m_upper->formulaBox();
        const int item = formulaItemOfId(m_cityFormulas, header.formulaId);
        if (item < 0 || item >= formulas->count()) {
            return missingFormulaNote(header.formulaId, m_cityFormulas, formulas->currentIndex(),
                                      m_upper->mainFormulaOnlyCheck()->isChecked());
        }
        if (formulas->currentIndex() != item) {
            const QSignalBlocker blocker(formulas);
            formulas->setCurrentIndex(item);
        }
        ComboBoxFormulaInCityChange();
        return QString();
    };
    host.designRules = [this] { return designRuleValues(m_settings); };
    host.sheetHeader = [this] {
        NetworkSheetHeader header;
        // The place the line is computed for: search text left in a place
        // box leaves no name selected there.
        header.province = CurProvince;
        header.city = CurCity;
        header.repeatYear_y = AllData.A_重现期;
        const int item = m_cityFormulas.selectedItem;
        if (item >= 0 && std::size_t(item) < m_cityFormulas.boxItems.size()
            && m_cityFormulas.boxItems[std::size_t(item)].formula) {
            header.formulaDisplay = m_cityFormulas.boxItems[std::size_t(item)].formula->A_显示公式;
            header.formulaSource = m_cityFormulas.boxItems[std::size_t(item)].formula->A_source;
        }
        header.t1 = m_lower->editText(QStringLiteral("EditStormTime"));
        header.date = QDate::currentDate();
        fillSheetPeople(header, m_settings);
        header.material = m_lower->material();
        header.swmmCheck = lineSwmmCheckSheet();
        return header;
    };
    host.computationInputs = [this] { return lineComputationInputs(); };
    host.windowInputs = [this] { return lineWindowInputs(); };
    host.applyWindowInputs = [this](const LineWindowInputs &inputs) {
        guarded([this, &inputs] { applyLineWindowInputs(inputs); });
    };
    host.formula = [this]() -> std::optional<TFormulaObject> {
        const int item = m_cityFormulas.selectedItem;
        if (item >= 0 && std::size_t(item) < m_cityFormulas.boxItems.size()
            && m_cityFormulas.boxItems[std::size_t(item)].formula)
            return *m_cityFormulas.boxItems[std::size_t(item)].formula;
        return std::nullopt;
    };
    host.swmmRunoff = [this] { return m_settings.swmmRunoff; };
    host.waterLevels = [this] { return lineSwmmWaterLevels(); };
    m_detailCalc = new DetailCalcPanel(std::move(host), m_lower->detailPanel());
    m_lower->detailPanel()->layout()->addWidget(m_detailCalc);
    // 撤销 and 重做 of the line head 编辑; they are enabled while the line is shown.
    if (m_editMenu) {
        QAction *first = m_editMenu->actions().value(0);
        m_editMenu->insertActions(first, {m_detailCalc->undoAction(), m_detailCalc->redoAction()});
        m_editMenu->insertSeparator(first);
        // 复制 and 粘贴 of the grid's rows, as in its pop-up menu.
        m_editMenu->insertActions(first, {m_detailCalc->action(QStringLiteral("mni_Copy")),
                                          m_detailCalc->action(QStringLiteral("mni_Paste"))});
        m_editMenu->insertSeparator(first);
    }
    // Where P is entered, the recommended return period of the line's town
    // and area while the line is shown.
    // (the edit, or the list of periods that takes its place for a formula
    // of set return periods)
    connect(m_detailCalc, &DetailCalcPanel::repeatYearHintChanged, this, [this](const QString &hint) {
        if (QLineEdit *edit = m_lower->edit(QStringLiteral("EditRepeatYear")))
            edit->setToolTip(hint);
        if (auto *list = m_lower->findChild<QComboBox *>(QStringLiteral("ComboBoxRepeatYear")))
            list->setToolTip(hint);
    });
    connectLineInputs();
}

// What a computation of the line reads from the window, as it stands.
LineComputationInputs TFormStormCalc::lineComputationInputs() const
{
    LineComputationInputs inputs;
    const int item = m_upper->formulaBox()->currentIndex();
    QStringList formula{CurProvince, CurCity, QString::number(item),
                        m_upper->mainFormulaOnlyCheck()->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
                        formulaIdOfItem(m_cityFormulas, item)};
    if (item >= 0 && std::size_t(item) < m_cityFormulas.boxItems.size()
        && m_cityFormulas.boxItems[std::size_t(item)].formula) {
        // Its parameters, not its calculation text: each evaluation writes
        // the P and t it was evaluated at into that text.
        const TFormulaObject &selected = *m_cityFormulas.boxItems[std::size_t(item)].formula;
        formula << selected.A_显示公式 << selected.a1 << selected.c << selected.a1c << selected.b << selected.n
                << QString::number(selected.Formula_Type) << selected.A_condition;
    }
    inputs.formula = formula.join(QChar(0x1f));
    inputs.repeatYear = m_lower->editText(QStringLiteral("EditRepeatYear"));
    inputs.t1 = m_lower->editText(QStringLiteral("EditStormTime"));
    inputs.defaultSlope = m_lower->editText(QStringLiteral("EditHengGuanPoDu"));
    inputs.defaultMaterial = m_lower->material();
    inputs.calcByInner = m_lower->calcByInnerCheck()->isChecked();
    inputs.minPipeDiameter_mm = m_settings.minPipeDiameter_mm;
    return inputs;
}

// What the window's controls hold of the line's inputs.
LineWindowInputs TFormStormCalc::lineWindowInputs() const
{
    LineWindowInputs inputs;
    inputs.province = CurProvince;
    inputs.city = CurCity;
    inputs.mainFormulaOnly = m_upper->mainFormulaOnlyCheck()->isChecked();
    inputs.formulaItem = m_upper->formulaBox()->currentIndex();
    inputs.formulaId = formulaIdOfItem(m_cityFormulas, inputs.formulaItem);
    inputs.repeatYear = m_lower->editText(QStringLiteral("EditRepeatYear"));
    inputs.t1 = m_lower->editText(QStringLiteral("EditStormTime"));
    inputs.defaultSlope = m_lower->editText(QStringLiteral("EditHengGuanPoDu"));
    inputs.defaultMaterial = m_lower->material();
    inputs.calcByInner = m_lower->calcByInnerCheck()->isChecked();
    return inputs;
}

// Only what differs is set, in the order in which each decides the next: the
// place and the option build the formula list, a formula (by its id, as a
// file names it) is chosen from it, then P (from the list of set periods
// where one stands in its place), t1, the slope, the material and the
// diameter option. The calculation then runs as after the user's change,
// so an automatic choice of formula follows the inputs put back.
void TFormStormCalc::applyLineWindowInputs(const LineWindowInputs &inputs)
{
    const LineWindowInputs now = lineWindowInputs();
    QCheckBox *mainOnly = m_upper->mainFormulaOnlyCheck();
    if (inputs.mainFormulaOnly != now.mainFormulaOnly) {
        const QSignalBlocker blocker(mainOnly);
        mainOnly->setChecked(inputs.mainFormulaOnly);
    }
    if (inputs.province != now.province || inputs.city != now.city)
        selectLinePlace(inputs.province, inputs.city);
    else if (inputs.mainFormulaOnly != now.mainFormulaOnly)
        chk_ShowMainFOnlyClick();
    QComboBox *formulas = m_upper->formulaBox();
    int item = inputs.formulaId.isEmpty() ? -1 : formulaItemOfId(m_cityFormulas, inputs.formulaId);
    if (item < 0)
        item = inputs.formulaItem;
    if (item >= 0 && item < formulas->count() && item != formulas->currentIndex()) {
        {
            const QSignalBlocker blocker(formulas);
            formulas->setCurrentIndex(item);
        }
        ComboBoxFormulaInCityChange();
    }
    if (m_lower->editText(QStringLiteral("EditRepeatYear")) != inputs.repeatYear) {
        m_lower->restoreRepeatYear(inputs.repeatYear);
        if (m_lower->editText(QStringLiteral("EditRepeatYear")) != inputs.repeatYear)
            m_lower->setEditText(QStringLiteral("EditRepeatYear"), inputs.repeatYear);
    }
    for (const auto &[name, text] : {std::pair{QStringLiteral("EditStormTime"), inputs.t1},
                                     std::pair{QStringLiteral("EditHengGuanPoDu"), inputs.defaultSlope}}) {
        if (m_lower->editText(name) != text)
            m_lower->setEditText(name, text);
    }
    if (m_lower->material() != inputs.defaultMaterial) {
        const int material =
            int(itemsOf(m_lower->findChild<QComboBox *>(QStringLiteral("cbb_Pipe"))).indexOf(inputs.defaultMaterial));
        m_lower->selectMaterialIndex(material);
        m_lower->applyMaterial();
    }
    QCheckBox *byInner = m_lower->calcByInnerCheck();
    if (byInner->isChecked() != inputs.calcByInner) {
        byInner->setChecked(inputs.calcByInner);
        m_lower->applyMaterial();  // as a click on the box
    }
    MyCalcFuncMain();
}

// Every control whose value reaches the line's computation shows the state
// of its results again when it changes; what the user changes (typing, a
// choice, a tick) is a step of the line's history besides, reported once
// the window has handled it.
void TFormStormCalc::connectLineInputs()
{
    const auto changed = [this] {
        if (m_detailCalc)
            m_detailCalc->inputsChanged();
    };
    const auto edited = [this](LineInput input) {
        return [this, input] {
            if (m_detailCalc)
                m_detailCalc->inputChanged(input);
        };
    };
    const auto left = [this] {
        if (m_detailCalc)
            m_detailCalc->inputTypingEnded();
    };
    const std::pair<const char *, LineInput> typed[] = {
        {"EditRepeatYear", LineInput::RepeatYear}, {"EditStormTime", LineInput::T1},
        {"EditHengGuanPoDu", LineInput::DefaultSlope}};
    for (const auto &[name, input] : typed) {
        if (QLineEdit *edit = m_lower->edit(QString::fromLatin1(name))) {
            connect(edit, &QLineEdit::textChanged, this, changed);
            connect(edit, &QLineEdit::textEdited, this, edited(input));
            connect(edit, &QLineEdit::editingFinished, this, left);
        }
    }
    // A period picked from the list that stands in for the P field is a step of its own.
    connect(m_lower, &CalculationTypePanel::repeatYearChosen, this, [left, edited] {
        left();
        edited(LineInput::RepeatYear)();
        left();
    });
    if (auto *pipe = m_lower->findChild<QComboBox *>(QStringLiteral("cbb_Pipe"))) {
        connect(pipe, qOverload<int>(&QComboBox::currentIndexChanged), this, changed);
        connect(pipe, qOverload<int>(&QComboBox::activated), this, edited(LineInput::DefaultMaterial));
    }
    connect(m_lower->calcByInnerCheck(), &QCheckBox::toggled, this, changed);
    connect(m_lower->calcByInnerCheck(), &QCheckBox::clicked, this, edited(LineInput::CalcByInner));
    connect(m_upper->formulaBox(), qOverload<int>(&QComboBox::currentIndexChanged), this, changed);
    connect(m_upper->formulaBox(), qOverload<int>(&QComboBox::activated), this, edited(LineInput::Formula));
    connect(m_upper->mainFormulaOnlyCheck(), &QCheckBox::toggled, this, changed);
    connect(m_upper->mainFormulaOnlyCheck(), &QCheckBox::clicked, this, edited(LineInput::Formula));
    connect(this, &TFormStormCalc::formulaChoiceChanged, this, changed);
    for (PlaceSelector *place : {m_upper->provinceBox(), m_upper->cityBox()})
        connect(place, &PlaceSelector::chosen, this, edited(LineInput::Place));
}

NetworkResult TFormStormCalc::computeNetwork(SegmentList &segments, bool recalculation)
{
    if (!m_calculation || !m_session)
        throw PluvixError(QStringLiteral("公式数据库没有打开，无法计算"));
    const CalculationInputs inputs = collectInputs();
    NetworkInputs network = networkInputsOf(inputs, recalculation);
    network.minPipeDiameter_mm = m_settings.minPipeDiameter_mm;
    network.carryAdditionalFlows = m_detailCalc && m_detailCalc->line().carryAdditionalFlows;
    m_cityFormulas.selectedItem = inputs.selectedFormulaItem;
    const NetworkResult result =
        ComputeNetwork(segments, network, *m_calculation, m_cityFormulas, m_session->pipes(), AllData);
    syncFormulaBoxAfterCalculation();
    return result;
}

// Loading a file: its province and city when the database has that city in
// that province, else its city when the list shown has it (whatever the
// province); the default inputs, the material when the list holds it, and
// the option. The boxes are refilled first, so search text left in them
// does not hide the file's names. Returns a note when the place in use is
// not the file's.
QString TFormStormCalc::applyDetailCalcHeader(const DetailCalcHeader &header)
{
    selectLinePlace(header.province, header.city);
    m_lower->setEditText(QStringLiteral("EditRepeatYear"), header.repeatYear);
    m_lower->setEditText(QStringLiteral("EditStormTime"), header.t1);
    const int material = int(itemsOf(m_lower->findChild<QComboBox *>(QStringLiteral("cbb_Pipe"))).indexOf(header.material));
    if (material >= 0) {
        m_lower->selectMaterialIndex(material);
        m_lower->applyMaterial();
    }
    QCheckBox *byInner = m_lower->calcByInnerCheck();
    if (byInner->isChecked() != header.calcByInner) {
        byInner->setChecked(header.calcByInner);
        cbb_PipeChange();  // as a click on the box
    }
    m_lower->setEditText(QStringLiteral("EditHengGuanPoDu"), header.defaultSlope);
    if ((header.province.isEmpty() && header.city.isEmpty())
        || (header.province == CurProvince && header.city == CurCity))
        return QString();
    return QStringLiteral("文件中的地点“%1-%2”在公式库中没有，现在使用：%3-%4")
        .arg(header.province, header.city, CurProvince, CurCity);
}

void TFormStormCalc::selectLinePlace(const QString &province, const QString &city)
{
    PlaceSelector *provinces = m_upper->provinceBox();
    PlaceSelector *cities = m_upper->cityBox();
    const bool inProvince = m_session && ProvinceList.contains(province)
        && ::LoadCityList(m_session->database(), m_session->userFormulaLines(), province).contains(city);
    if (inProvince) {
        provinces->setNames(ProvinceList.names());
        if (provinces->selectName(province))
            provinceChosen();
    }
    if (CityList.contains(city)) {
        cities->setNames(CityList.names());
        if (cities->selectName(city))
            cbb_CityChange();
    }
    // The boxes show the place in use, not a search.
    if (!provinces->hasSelection()) {
        provinces->setNames(ProvinceList.names());
        provinces->selectName(CurProvince);
    }
    if (!cities->hasSelection()) {
        cities->setNames(CityList.names());
        cities->selectName(CurCity);
    }
}
