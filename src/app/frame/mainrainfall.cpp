// The intensity curves and the design storm windows of the tools menu. Both
// are created on first use, live as long as the main window and follow its
// province, city and formula.
#include "frame/tformstormcalc.h"

#include "catalogue/formulagroupbox.h"
#include "rainfall/tformdesignstorm.h"
#include "rainfall/tformintensitycurves.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

// The window of type Window, made and tied to the main window's changes on
// first use, brought to the front after.
template <typename Window>
Window *rainfallWindow(TFormStormCalc *main, const std::function<RainfallContext()> &context)
{
    Window *window = main->findChild<Window *>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        window = new Window(main);
        QObject::connect(main, &TFormStormCalc::formulaChoiceChanged, window, [window, context] {
            if (window->isVisible())
                window->setContext(context());
        });
    }
    window->setContext(context());
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace

IntensityChoice TFormStormCalc::rainfallChoice() const
{
    IntensityChoice choice{CurProvince, CurCity, QString()};
    const bool automatic = m_cityFormulas.autoCity && !m_upper->mainFormulaOnlyCheck()->isChecked();
    const int item = m_upper->formulaBox()->currentIndex();
    if (!automatic && item >= 0 && std::size_t(item) < m_cityFormulas.boxItems.size()
        && m_cityFormulas.boxItems[std::size_t(item)].formula != nullptr) {
        choice.formulaId = m_cityFormulas.boxItems[std::size_t(item)].formula->id;
    }
    return choice;
}

void TFormStormCalc::showIntensityCurves()
{
    rainfallWindow<TFormIntensityCurves>(this, [this] { return RainfallContext{m_session.get(), rainfallChoice()}; });
}

void TFormStormCalc::showDesignStorm()
{
    rainfallWindow<TFormDesignStorm>(this, [this] { return RainfallContext{m_session.get(), rainfallChoice()}; });
}
