#include "network/detailcalcpanel.h"

#include "drawing/drawingwindow.h"
#include "drawing/linedrawingnetwork.h"
#include "network/detailcalcline.h"
#include "network/coordinateentry.h"
#include "network/segmententry.h"
#include "network/tformadddetaildata.h"

#include <QCheckBox>
#include <QTimer>

// The panel's way to the drawings and the manholes' coordinates, apart from
// its other actions: one window of the plan and the profile, following the
// line as it stands while it is open, the lengths from the coordinates, and
// the coordinates of the segment dialog.

void DetailCalcPanel::openDrawings()
{
    if (segments().empty()) {
        showMessage(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("没有管段可以绘图！"));
        return;
    }
    auto *window = qobject_cast<DrawingWindow *>(m_drawings.data());
    if (!window) {
        window = new DrawingWindow(this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        m_drawings = window;
    }
    window->setNetwork(windowDrawingNetwork());
    window->show();
    window->raise();
}

void DetailCalcPanel::waterLevelsChanged()
{
    scheduleDrawingsRefresh();
}

void DetailCalcPanel::scheduleDrawingsRefresh()
{
    if (!m_drawings)
        return;
    if (!m_drawingsRefresh) {
        m_drawingsRefresh = new QTimer(this);
        m_drawingsRefresh->setSingleShot(true);
        m_drawingsRefresh->setInterval(0);
        connect(m_drawingsRefresh, &QTimer::timeout, this, &DetailCalcPanel::refreshDrawings);
    }
    m_drawingsRefresh->start();
}

void DetailCalcPanel::refreshDrawings()
{
    if (auto *window = qobject_cast<DrawingWindow *>(m_drawings.data()))
        window->setNetwork(windowDrawingNetwork());
}

DrawingNetwork DetailCalcPanel::drawingNetwork() const
{
    DrawingNetwork network = DrawingNetworkOfLine(segments(), m_topology, elevationInputs(), elevations(), m_line.coordinates);
    if (m_host.waterLevels)
        network.waterLevels = m_host.waterLevels();
    return network;
}

// Levels of a check are drawn only beside the results they were checked
// with: results out of date (or a line not computed) are said to be so, and
// a check's levels then belong to no line on screen.
DrawingNetwork DetailCalcPanel::windowDrawingNetwork() const
{
    if (segments().empty()) {
        DrawingNetwork empty;
        empty.notice = QStringLiteral("没有管段可以绘图！");
        return empty;
    }
    const LineResultState state = resultState();
    if (state == LineResultState::Current)
        return drawingNetwork();
    DrawingNetwork network = DrawingNetworkOfLine(segments(), m_topology, elevationInputs(), elevations(), m_line.coordinates);
    network.notice = resultStateText(state);
    return network;
}

// Beside 输出结果: the spreadsheet then carries the plan and the profile of
// the longest path as pictures, on sheets "平面图" and "纵断面图".
QCheckBox *DetailCalcPanel::createExportDrawingsCheck()
{
    m_exportDrawings = new QCheckBox(QStringLiteral("附图"), this);
    m_exportDrawings->setObjectName(QStringLiteral("chk_ExportDrawings"));
    m_exportDrawings->setToolTip(QStringLiteral("输出结果时在表格中附上平面图和纵断面图（图片）"));
    return m_exportDrawings;
}

void DetailCalcPanel::fillLengthsFromCoordinates()
{
    DetailCalcLine after = line();
    const int changed = FillLengthsFromCoordinates(after.segments, NetworkSegmentEnds(after.segments), after.coordinates);
    if (changed == 0) {
        showMessage(QMessageBox::Information, QStringLiteral("提示"),
                    QStringLiteral("没有需要改动的管段长度（两端检查井都有坐标的管段长度已与坐标一致）"));
        return;
    }
    changeLine(QStringLiteral("由检查井坐标填入管段长度"), after);
    showMessage(QMessageBox::Information, QStringLiteral("提示"),
                QStringLiteral("已按检查井坐标改动%1个管段的长度，请重新计算").arg(changed));
}

// The fields of the manholes the segment at `row` (1-based) joins by the
// names in `entry`, in the line with the segment in place (a line without
// names renumbers the manholes below an inserted one, and its new manhole
// has none yet). The upstream manhole's fields are shown where it is a
// head: no other segment enters it.
void DetailCalcPanel::showDialogCoordinates(TFormAddDetailData *dialog, const SegmentEntry &entry, int row, bool modify)
{
    if (modify && (row < 1 || std::size_t(row) > m_line.segments.size()))
        return;
    const DetailCalcLine after = lineWithEntry(entry, row, modify);
    const std::size_t at = std::min(std::size_t(std::max(row, 1) - 1), after.segments.size() - 1);
    const std::vector<SegmentEnds> ends = NetworkSegmentEnds(after.segments);
    dialog->setUpstreamCoordinatesShown(UpstreamIsHead(ends, at));
    dialog->setCoordinateEntry(CoordinateEntryOf(after.coordinates, ends[at]));
}

SegmentEntryCheck DetailCalcPanel::checkDialogCoordinates(SegmentCoordinates &entered)
{
    if (!m_dialog)
        return {};
    CoordinateEntry entry = m_dialog->coordinateEntry();
    const SegmentEntryCheck check = ApplyCoordinateEntry(entry, m_dialog->upstreamCoordinatesShown(), entered);
    m_dialog->setCoordinateEntry(entry);
    return check;
}

// A manhole's name typed in the dialog: that end's fields show the
// coordinates held for the manhole now named (the other end's stay as typed).
void DetailCalcPanel::followDialogManhole(bool upstream)
{
    if (!m_dialog)
        return;
    const int count = int(m_line.segments.size());
    const int selected = selectedRow();
    const SegmentDialogMode mode = m_dialog->mode();
    const bool modify = mode == SegmentDialogMode::Modify;
    const bool insert = mode == SegmentDialogMode::Insert && selected >= 1 && selected <= count;
    const CoordinateEntry typed = m_dialog->coordinateEntry();
    showDialogCoordinates(m_dialog, m_dialog->entry(), modify || insert ? selected : count + 1, modify);
    CoordinateEntry shown = m_dialog->coordinateEntry();
    if (upstream) {
        shown.edt_DownX = typed.edt_DownX;
        shown.edt_DownY = typed.edt_DownY;
    } else {
        shown.edt_UpX = typed.edt_UpX;
        shown.edt_UpY = typed.edt_UpY;
    }
    m_dialog->setCoordinateEntry(shown);
}
