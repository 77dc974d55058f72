#pragma once

#include "network/networktopology.h"
#include "network/tdetailcalcdata.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

// The grid SG_DetailCalc as a table model over the segment list: the texts
// of the rows as the last refresh (ShowSegmentRows) wrote them, the number
// column, the design-rule warnings as a tooltip and tinted cells, and out-of-
// date results greyed.
// The elevation columns (ElevationGridHeaders) follow the 20; the view hides
// them while no elevation is entered. An empty list shows one empty data row.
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
    // The same with the rows' manholes already resolved (one per segment).
    void ShowSegmentRows(int first, int last, bool byInner, const std::vector<SegmentManholes> &manholes);
    void showAllRows(bool byInner, const std::vector<SegmentManholes> &manholes);
    // The ditch freeboard the ditch cells show the total depth with, m.
    void setDitchFreeboard(double freeboard_m) { m_ditchFreeboard_m = freeboard_m; }
    // The design-rule flags of each row: the row's tooltip, a tinted number
    // cell and a tinted cell for each quantity flagged (flaggedGridColumn).
    void setWarnings(std::vector<QStringList> warnings);
    // Out of date: the computed cells (and the elevations made of them) are
    // shown grey.
    void setResultsOutOfDate(bool outOfDate);
    bool resultsOutOfDate() const { return m_outOfDate; }
    // Whether the cell of grid row `row` (1-based) is tinted for a flag.
    bool isFlaggedCell(int row, int column) const;
    // The texts of the elevation columns, one list per data row.
    void setElevationRows(std::vector<QStringList> rows);

    // The number of the grid's own columns; the elevation columns follow.
    static int firstElevationColumn();

    // The displayed texts of the 20 columns of grid row `row` (1-based).
    QStringList rowCells(int row) const;
    // The texts of its elevation columns.
    QStringList elevationCells(int row) const;
    // The design-rule warnings of grid row `row` (1-based), none for an empty row.
    QStringList warnings(int row) const;
    QString cell(int row, int column) const;
    bool hasSegments() const { return !m_segments.empty(); }

private:
    void syncRowCount();

    const SegmentList &m_segments;
    std::vector<QStringList> m_rows;
    double m_ditchFreeboard_m = 0;  // one per data row; empty texts for a row not written yet
    std::vector<QStringList> m_warnings;
    std::vector<QStringList> m_elevationRows;
    std::vector<QList<int>> m_flaggedColumns;  // per row, from m_warnings
    bool m_outOfDate = false;
};
