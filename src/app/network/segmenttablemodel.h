#pragma once

#include "network/tdetailcalcdata.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

// The grid SG_DetailCalc as a table model over the segment list: the texts
// of the rows as the last refresh (ShowSegmentRows) wrote them, the number
// column, and the design-rule warnings as a tooltip and a tinted number cell.
// An empty list shows one empty data row.
class SegmentTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit SegmentTableModel(const SegmentList &segments, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // ShowSegmentRows: rewrites grid rows first..last (1-based, as the grid
    // counts them) from the records; rows past the end of the list are emptied
    // and the row count follows the list.
    void ShowSegmentRows(int first, int last, bool byInner);
    // Every row, after a load, a computation or a clear.
    void showAllRows(bool byInner);
    void setWarnings(std::vector<QStringList> warnings);

    // The displayed texts of grid row `row` (1-based).
    QStringList rowCells(int row) const;
    QString cell(int row, int column) const;
    bool hasSegments() const { return !m_segments.empty(); }

private:
    void syncRowCount();

    const SegmentList &m_segments;
    std::vector<QStringList> m_rows;  // one per data row; empty texts for a row not written yet
    std::vector<QStringList> m_warnings;
};
