#pragma once

#include "catalogue/tformulaobject.h"
#include "frame/formuladatabase.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// One item of the formula box: its text and the formula it carries (owned by
// CityFormulaList::entries), or none for the extra last item of a city whose
// formula is chosen automatically ("临时", renamed by the selection).
struct FormulaBoxItem
{
    QString text;
    TFormulaObject *formula = nullptr;
};

// The formulas of the chosen city and everything the window shows about them.
// The list owns its formula objects; a rebuild makes a new list, so a pointer
// taken from an old one must not be used after it is replaced.
struct CityFormulaList
{
    QString province;                                  // CurProvince
    QString city;                                      // CurCity
    std::vector<std::unique_ptr<TFormulaObject>> entries;  // display order
    std::vector<FormulaBoxItem> boxItems;              // what the formula box lists
    std::optional<AutoCityRow> autoCity;               // set for an automatic city
    QString notice;                                    // Label_Notice
    bool showFormulaPanel = false;                     // PanelFormula visible
    bool formulaBoxEnabled = false;
    bool modifyEnabled = false;                        // "修改", "删除公式", "修改公式"
    QStringList returnPeriods;                         // calc_type 4: the return-period list, else empty
    bool mainOnlyCancelled = false;                    // the main-formula option had to be unticked
    QString warning;                                   // shown with caption "注意" when not empty
    QString message;                                   // shown in a plain message box when not empty

    int selectedItem = -1;                             // index into boxItems, -1 for none
};
