#include "network/segmenttablemodel.h"

#include "network/elevationgrid.h"
#include "network/segmentgrid.h"

#include <QBrush>
#include <QColor>

#include <cmath>

namespace {

const QColor kWarningTint(255, 214, 153);
const QColor kNumberColumn(240, 240, 240);
const QColor kOutOfDateText(160, 160, 160);

QStringList emptyRow()
{
    return QStringList(kSegmentGridColumns);
}

} // namespace

SegmentTableModel::SegmentTableModel(const SegmentList &segments, QObject *parent)
    : QAbstractTableModel(parent), m_segments(segments), m_rows(1, emptyRow())
{
}

int SegmentTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SegmentTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kSegmentGridColumns + kElevationColumns;
}

int SegmentTableModel::firstElevationColumn()
{
    return kSegmentGridColumns;
}

QVariant SegmentTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || std::size_t(index.row()) >= m_rows.size())
        return {};
    const std::size_t row = std::size_t(index.row());
    const bool warned = row < m_warnings.size() && !m_warnings[row].isEmpty() && row < m_segments.size();
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() >= kSegmentGridColumns) {
            if (row >= m_elevationRows.size() || row >= m_segments.size())
                return QString();
            return m_elevationRows[row].value(index.column() - kSegmentGridColumns);
        }
        return m_rows[row].value(index.column());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ToolTipRole:
        if (warned)
            return m_warnings[row].join(QLatin1Char('\n'));
        return {};
    case Qt::BackgroundRole:
        if (index.column() == ColNumber)
            return QBrush(warned ? kWarningTint : kNumberColumn);
        if (warned && isFlaggedCell(index.row() + 1, index.column()))
            return QBrush(kWarningTint);
        return {};
    case Qt::ForegroundRole:
        if (m_outOfDate && row < m_segments.size()
            && (index.column() >= kSegmentGridColumns || isComputedGridColumn(m_segments[row], index.column())))
            return QBrush(kOutOfDateText);
        return {};
    default:
        return {};
    }
}

QVariant SegmentTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal && section >= kSegmentGridColumns)
        return ElevationGridHeaderTips().value(section - kSegmentGridColumns);
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        if (section >= kSegmentGridColumns)
            return ElevationGridHeaders().value(section - kSegmentGridColumns);
        return SegmentGridHeaders().value(section);
    }
    return section + 1;
}

void SegmentTableModel::syncRowCount()
{
    const std::size_t wanted = std::max<std::size_t>(1, m_segments.size());
    if (wanted > m_rows.size()) {
        beginInsertRows(QModelIndex(), int(m_rows.size()), int(wanted) - 1);
        m_rows.resize(wanted, emptyRow());
        endInsertRows();
    } else if (wanted < m_rows.size()) {
        beginRemoveRows(QModelIndex(), int(wanted), int(m_rows.size()) - 1);
        m_rows.resize(wanted);
        endRemoveRows();
    }
    if (m_segments.empty())
        m_rows.front() = emptyRow();
}

void SegmentTableModel::ShowSegmentRows(int first, int last, bool byInner)
{
    ShowSegmentRows(first, last, byInner, ResolveSegmentManholes(m_segments));
}

void SegmentTableModel::ShowSegmentRows(int first, int last, bool byInner, const std::vector<SegmentManholes> &manholes)
{
    syncRowCount();
    const int count = int(m_segments.size());
    last = std::min(last, count);
    // Every row is numbered by its manholes: an edit of one row may renumber
    // the rows that continue it.
    for (int r = std::max(first, 1); r <= last; ++r) {
        m_rows[std::size_t(r - 1)] = SegmentRowCells(m_segments[std::size_t(r - 1)], manholes[std::size_t(r - 1)].label(),
                                                     byInner, m_ditchFreeboard_m);
        // A refresh that reaches a later row leaves "0.0000" in the first
        // row's transferred area when that row is a head (nothing enters
        // it); a first row below later rows shows what it receives.
        if (r >= 2 && std::abs(m_segments.front().D_转输汇水面积_ha) < 1e-15)
            m_rows.front()[ColTransferArea] = firstRowTransferAreaText();
    }
    for (int r = 1; r <= count; ++r)
        m_rows[std::size_t(r - 1)][ColNumber] = manholes[std::size_t(r - 1)].label();
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, columnCount() - 1));
}

void SegmentTableModel::showAllRows(bool byInner)
{
    showAllRows(byInner, ResolveSegmentManholes(m_segments));
}

void SegmentTableModel::showAllRows(bool byInner, const std::vector<SegmentManholes> &manholes)
{
    beginResetModel();
    m_rows = m_segments.empty() ? std::vector<QStringList>(1, emptyRow())
                                : SegmentGridRows(m_segments, manholes, byInner, m_ditchFreeboard_m);
    endResetModel();
}

void SegmentTableModel::setWarnings(std::vector<QStringList> warnings)
{
    m_warnings = std::move(warnings);
    m_flaggedColumns.assign(m_warnings.size(), {});
    for (std::size_t r = 0; r < m_warnings.size(); ++r) {
        for (const QString &flag : m_warnings[r])
            m_flaggedColumns[r] << flaggedGridColumn(flag);
    }
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, columnCount() - 1));
}

void SegmentTableModel::setResultsOutOfDate(bool outOfDate)
{
    if (m_outOfDate == outOfDate)
        return;
    m_outOfDate = outOfDate;
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, columnCount() - 1));
}

bool SegmentTableModel::isFlaggedCell(int row, int column) const
{
    if (row < 1 || std::size_t(row) > m_flaggedColumns.size() || std::size_t(row) > m_segments.size())
        return false;
    return m_flaggedColumns[std::size_t(row - 1)].contains(column);
}

void SegmentTableModel::setElevationRows(std::vector<QStringList> rows)
{
    m_elevationRows = std::move(rows);
    if (!m_rows.empty())
        emit dataChanged(index(0, kSegmentGridColumns), index(int(m_rows.size()) - 1, columnCount() - 1));
}

QStringList SegmentTableModel::elevationCells(int row) const
{
    if (row < 1 || std::size_t(row) > m_elevationRows.size() || std::size_t(row) > m_segments.size())
        return QStringList(kElevationColumns);
    return m_elevationRows[std::size_t(row - 1)];
}

QStringList SegmentTableModel::warnings(int row) const
{
    if (row < 1 || std::size_t(row) > m_warnings.size() || std::size_t(row) > m_segments.size())
        return {};
    return m_warnings[std::size_t(row - 1)];
}

QStringList SegmentTableModel::rowCells(int row) const
{
    if (row < 1 || std::size_t(row) > m_rows.size())
        return emptyRow();
    return m_rows[std::size_t(row - 1)];
}

QString SegmentTableModel::cell(int row, int column) const
{
    return rowCells(row).value(column);
}
