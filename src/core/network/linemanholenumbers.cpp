#include "network/linemanholenumbers.h"

#include <vector>

LineManholeRenumbering LineManholeRenumbering::rowsReplaced(int first, int removed, int added)
{
    LineManholeRenumbering r;
    if (removed == 0 && added == 0)
        return r;
    // The manholes the removed rows take with them: their downstream ones,
    // or, when the first rows go for nothing, the old head and all but the
    // last of their downstream ones.
    const bool head = first <= 1 && added == 0;
    r.m_lowest = head ? 1 : first + 1;
    r.m_highest = head ? removed : first + removed;
    r.m_shift = added - removed;
    return r;
}

LineManholeRenumbering LineManholeRenumbering::rowsSwapped(int row)
{
    LineManholeRenumbering r;
    r.m_swapped = row >= 1 ? row + 1 : 0;
    return r;
}

std::optional<QString> LineManholeRenumbering::renamed(const QString &name) const
{
    bool isNumber = false;
    const int number = name.toInt(&isNumber);
    if (!isNumber || number < 1 || QString::number(number) != name)
        return name;
    if (m_swapped > 0) {
        if (number == m_swapped)
            return QString::number(number + 1);
        if (number == m_swapped + 1)
            return QString::number(number - 1);
        return name;
    }
    if (number > m_highest)
        return QString::number(number + m_shift);
    if (number < m_lowest)
        return name;
    return std::nullopt;
}

namespace {

// The entries whose manhole stays, renamed, in their order.
template <typename Entry>
void renameEntries(std::vector<Entry> &entries, const LineManholeRenumbering &renumbering)
{
    std::vector<Entry> kept;
    kept.reserve(entries.size());
    for (Entry &entry : entries) {
        if (const std::optional<QString> name = renumbering.renamed(entry.manhole)) {
            entry.manhole = *name;
            kept.push_back(std::move(entry));
        }
    }
    entries = std::move(kept);
}

} // namespace

void RenumberLineManholes(ManholeCoordinates &coordinates, LineElevationInputs &elevations,
                          const LineManholeRenumbering &renumbering)
{
    ManholeCoordinates followed;
    for (const auto &[name, position] : coordinates) {
        if (const std::optional<QString> renamed = renumbering.renamed(name))
            followed[*renamed] = position;
    }
    coordinates = std::move(followed);
    renameEntries(elevations.manholeGround, renumbering);
    renameEntries(elevations.headStarts, renumbering);
}
