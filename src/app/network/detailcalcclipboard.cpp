#include "network/detailcalcpanel.h"

#include "frame/pluvixerror.h"
#include "hydraulics/pipecatalogue.h"
#include "network/elevationgrid.h"
#include "network/networktopology.h"
#include "network/segmenttablemodel.h"
#include "table/segmenttableline.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

// The grid's clipboard, apart from the panel's other actions: a copy gives
// spreadsheets the rows as they show them, a paste takes a block from a
// spreadsheet as the segment dialog would take its rows, whole or not at all.

void DetailCalcPanel::setClipboardActionsEnabled(bool enabled)
{
    for (const char *name : {"mni_Copy", "mni_Paste"}) {
        if (QAction *item = action(QString::fromLatin1(name)))
            item->setEnabled(enabled);
    }
}

void DetailCalcPanel::copySegments()
{
    if (m_line.segments.empty())
        return;
    std::vector<int> rows;
    for (const int row : selectedRows())
        rows.push_back(row - 1);
    const int count = int(m_line.segments.size());
    std::vector<QStringList> gridRows;
    std::vector<QStringList> elevationRows;
    const bool elevations = ElevationColumnsShown(elevationInputs());
    for (int r = 1; r <= count; ++r) {
        gridRows.push_back(m_model->rowCells(r));
        if (elevations)
            elevationRows.push_back(m_model->elevationCells(r));
    }
    SegmentTableCopy copy = copySegmentRows(gridRows, elevationRows, rows);
    addManholeColumns(copy, m_line.segments, m_line.coordinates, rows);
    auto *data = new QMimeData;
    data->setText(copy.tabText());
    data->setHtml(copy.html());
    QGuiApplication::clipboard()->setMimeData(data);
}

void DetailCalcPanel::pasteSegments()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    const QString text = data && data->hasText() ? data->text() : QString();
    if (text.trimmed().isEmpty()) {
        showMessage(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("剪贴板中没有可以粘贴的表格"));
        return;
    }
    const QList<int> rows = selectedRows();
    if (!rows.isEmpty() && rows.last() - rows.first() + 1 != rows.size()) {
        showMessage(QMessageBox::Information, QStringLiteral("提示"),
                    QStringLiteral("选中的行不相连，请选择相连的行（粘贴的管段替换它们）或不选行（粘贴在最后）"));
        return;
    }
    const PipeCatalogue *pipes = m_host.pipes ? m_host.pipes() : nullptr;
    const int first = rows.isEmpty() ? int(m_line.segments.size()) + 1 : rows.first();
    DetailCalcLine after;
    int pasted = 0;
    try {
        const SegmentTable table = readSegmentTable(splitDelimitedText(text, u'\t'), tableDefaults(),
                                                    [pipes](const QString &material) {
            return !pipes || !pipes->LookUpPipeMaterial(material).NominalDiameters.isEmpty();
        });
        pasted = int(table.segments.size());
        if (pasted > 0)
            after = lineWithTableRows(m_line, first, int(rows.size()), table);
    } catch (const PluvixError &error) {
        showMessage(QMessageBox::Warning, QStringLiteral("粘贴"),
                    QStringLiteral("未粘贴任何管段：") + error.message());
        return;
    }
    if (pasted == 0) {
        showMessage(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("剪贴板中的表格没有管段"));
        return;
    }
    if (const QString problem = introducedTopologyProblem(m_line.segments, after.segments); !problem.isEmpty()) {
        showMessage(QMessageBox::Warning, QStringLiteral("粘贴"), QStringLiteral("未粘贴任何管段：") + problem);
        return;
    }
    if (refuseGroundConflict(after, QStringLiteral("粘贴")))
        return;
    QString name = QStringLiteral("粘贴%1个管段").arg(pasted);
    if (rows.size() == 1)
        name += QStringLiteral("替换管段") + segmentNumber(rows.first());
    else if (rows.size() > 1)
        name += QStringLiteral("替换管段%1至%2").arg(segmentNumber(rows.first()), segmentNumber(rows.last()));
    changeLine(name, after, first);
}
