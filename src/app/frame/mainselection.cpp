// Province, city and formula selection of the main window: the search by
// initials in the two place boxes and the city's formula list.
#include "frame/tformstormcalc.h"

#include "calculation/calculationtypepanel.h"
#include "catalogue/cityformulalistbuilder.h"
#include "catalogue/formulagroupbox.h"
#include "catalogue/formulapanel.h"
#include "catalogue/placeselector.h"
#include "catalogue/provincecitylists.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalBlocker>

void TFormStormCalc::connectSelection()
{
    PlaceSelector *provinces = m_upper->provinceBox();
    PlaceSelector *cities = m_upper->cityBox();
    connect(provinces, &PlaceSelector::searchEdited, this, [this] { guarded([this] { cbb_ProvinceChange(); }); });
    connect(provinces, &PlaceSelector::chosen, this, [this] { guarded([this] { provinceChosen(); }); });
    connect(provinces, &PlaceSelector::aboutToDropDown, this, [this, provinces] {
        if (provinces->hasSelection())
            provinces->setNames(ProvinceList.names());
    });
    connect(cities, &PlaceSelector::searchEdited, this, [this] { guarded([this] { cbb_CityChange(); }); });
    connect(cities, &PlaceSelector::chosen, this, [this] { guarded([this] { cbb_CityChange(); }); });
    connect(cities, &PlaceSelector::aboutToDropDown, this, [this, cities] {
        if (cities->hasSelection())
            cities->setNames(CityList.names());
    });

    connect(m_upper->formulaBox(), qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { ComboBoxFormulaInCityChange(); });
    connect(m_upper->mainFormulaOnlyCheck(), &QCheckBox::toggled, this,
            [this] { guarded([this] { chk_ShowMainFOnlyClick(); }); });
    m_upper->mainFormulaOnlyCheck()->installEventFilter(this);
}

// The province box's text was typed: search. The text only filters the box:
// the formula list stays, and with it the province and city it was built for
// (CurProvince, CurCity), which every calculation goes on using.
void TFormStormCalc::cbb_ProvinceChange()
{
    PlaceSelector *provinces = m_upper->provinceBox();
    const QString typed = provinces->currentText();
    const QString key = typed.trimmed();
    provinces->showSearchResult(key.isEmpty() ? ProvinceList.names() : ProvinceList.namesMatching(key), typed);
}

// A province was selected: its cities, the first city and its formulas.
void TFormStormCalc::provinceChosen()
{
    CurProvince.clear();
    CurCity.clear();
    const QString name = m_upper->provinceBox()->selectedName().trimmed();
    if (ProvinceList.contains(name))
        CurProvince = name;
    LoadCityList(name);
    PlaceSelector *cities = m_upper->cityBox();
    cities->setNames(CityList.names());
    cities->selectFirst();
    cbb_CityChange();
}

void TFormStormCalc::LoadCityList(const QString &province)
{
    if (m_upper->provinceBox()->count() == 0)
        return;
    CityList = ::LoadCityList(m_session->database(), m_session->userFormulaLines(), province);
}

// A change of the city box: the search while no item is selected, then the
// city's formula list.
void TFormStormCalc::cbb_CityChange()
{
    if (!m_upper->cityBox()->hasSelection()) {
        citySearch();
        return;
    }
    cityChosen();
}

// Typing in the city box filters it; with text left in it, the formula list
// of the city already shown is rebuilt (and calculated) as after a change.
void TFormStormCalc::citySearch()
{
    PlaceSelector *cities = m_upper->cityBox();
    const QString typed = cities->currentText();
    const QString key = typed.trimmed();
    if (key.isEmpty()) {
        cities->showSearchResult(CityList.names(), typed);
        return;
    }
    cities->showSearchResult(CityList.namesMatching(key), typed);
    rebuildCityFormulaList();
    // Rebuilding the formula box may have closed the list again.
    cities->openList();
}

void TFormStormCalc::cityChosen()
{
    CurCity = m_upper->cityBox()->selectedName().trimmed();
    // The city box lists the cities of the province last chosen, also while
    // search text stands in the province box.
    CurProvince = m_upper->provinceBox()->chosenName().trimmed();
    if (!CityList.contains(CurCity))
        CurCity.clear();
    rebuildCityFormulaList();
}

void TFormStormCalc::rebuildCityFormulaList()
{
    if (!m_session)
        return;
    QCheckBox *mainOnly = m_upper->mainFormulaOnlyCheck();
    // A rebuild for the place already shown (search text typed in the city
    // box, the main-formula option) keeps the return period picked from the
    // list instead of going back to the first.
    const bool samePlace = m_cityFormulas.province == CurProvince && m_cityFormulas.city == CurCity;
    const QString period = m_lower->editText(QStringLiteral("EditRepeatYear"));
    m_cityFormulas = buildCityFormulaList(m_session->database(), m_session->userFormulaLines(), CurProvince,
                                          CurCity, mainOnly->isChecked());
    if (!m_cityFormulas.showFormulaPanel) {
        m_lower->memo()->clear();
        m_upper->notice()->clear();
        m_upper->formulaPanel()->hide();
        return;
    }
    m_upper->formulaPanel()->show();
    fillFormulaBox();
    m_lower->hideRepeatYearList();
    m_upper->notice()->setText(m_cityFormulas.notice);
    m_upper->notice()->setToolTip(m_cityFormulas.notice);

    if (m_cityFormulas.mainOnlyCancelled) {
        // The list was built without the option, which cannot apply here.
        mainOnly->setFocus();
        const QSignalBlocker blocker(mainOnly);
        mainOnly->setChecked(false);
    }
    if (!m_cityFormulas.message.isEmpty()) {
        QMessageBox box(QMessageBox::NoIcon, windowTitle(), m_cityFormulas.message, QMessageBox::Ok, this);
        box.exec();
        return;
    }
    if (!m_cityFormulas.returnPeriods.isEmpty()) {
        m_lower->showRepeatYearList(m_cityFormulas.returnPeriods);
        if (samePlace)
            m_lower->restoreRepeatYear(period);
    }

    QComboBox *formulas = m_upper->formulaBox();
    if (formulas->count() > 0) {
        {
            const QSignalBlocker blocker(formulas);
            formulas->setCurrentIndex(std::max(0, m_cityFormulas.selectedItem));
        }
        ComboBoxFormulaInCityChange();
    }
    showAreaPicture();
    if (!m_cityFormulas.warning.isEmpty())
        QMessageBox::warning(this, QStringLiteral("注意"), m_cityFormulas.warning);
}

void TFormStormCalc::fillFormulaBox()
{
    QComboBox *formulas = m_upper->formulaBox();
    const QSignalBlocker blocker(formulas);
    formulas->clear();
    for (const FormulaBoxItem &item : m_cityFormulas.boxItems)
        formulas->addItem(item.text);
    formulas->setCurrentIndex(-1);
    formulas->setEnabled(m_cityFormulas.formulaBoxEnabled);
    setModifyEnabled(m_cityFormulas.modifyEnabled);
}

void TFormStormCalc::ComboBoxFormulaInCityChange()
{
    QComboBox *formulas = m_upper->formulaBox();
    if (formulas->count() == 0)
        return;
    formulas->setToolTip(formulas->currentText());
    MyCalcFuncMain();
    emit formulaChoiceChanged();
}

void TFormStormCalc::chk_ShowMainFOnlyClick()
{
    cbb_CityChange();
}

bool TFormStormCalc::eventFilter(QObject *watched, QEvent *event)
{
    // Any key pressed on the main-formula option rebuilds the list as well.
    if (watched == m_upper->mainFormulaOnlyCheck() && event->type() == QEvent::KeyPress)
        guarded([this] { cbb_CityChange(); });
    return QMainWindow::eventFilter(watched, event);
}
