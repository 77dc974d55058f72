#pragma once

#include "network/lineelevations.h"
#include "network/manholecoordinates.h"

#include <QString>
#include <optional>

// A line whose rows all go without names numbers its manholes by row: row k
// (1-based) runs from manhole k to manhole k + 1. A change of its rows thus
// renames manholes, and whatever the line keeps by manhole name must follow
// as each row's ground does: every remaining row keeps its downstream
// manhole (the first row also its upstream one, the head), a row put in
// brings a new one, a removed row takes its downstream manhole with it, and
// when the line's first rows go and none come in, the new first row keeps
// its upstream manhole as the head (the old head goes).
class LineManholeRenumbering
{
public:
    // `removed` rows from row `first` (1-based) replaced by `added` rows.
    static LineManholeRenumbering rowsReplaced(int first, int removed, int added);
    // Row `row` (1-based) and the row below it change places: their
    // downstream manholes change numbers.
    static LineManholeRenumbering rowsSwapped(int row);

    // The name a manhole has after the change; nothing when it goes with a
    // removed row. A name that is no such number ("A", "01") stays.
    std::optional<QString> renamed(const QString &name) const;

private:
    // Numbers m_lowest … m_highest go, numbers above shift by m_shift.
    int m_lowest = 1;
    int m_highest = 0;
    int m_shift = 0;
    // Manholes m_swapped and m_swapped + 1 change numbers (0: none).
    int m_swapped = 0;
};

// Every datum kept by manhole name follows the renumbering: the coordinates
// (井坐标), the grounds given by manhole (检查井地面标高) and the heads' own
// starts (起点井); those of a manhole that goes are dropped.
void RenumberLineManholes(ManholeCoordinates &coordinates, LineElevationInputs &elevations,
                          const LineManholeRenumbering &renumbering);
