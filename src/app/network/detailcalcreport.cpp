#include "network/detailcalcpanel.h"

#include "calcreportpainter.h"
#include "drawing/linedrawingnetwork.h"
#include "frame/appfonts.h"
#include "frame/pluvixerror.h"
#include "network/elevationgrid.h"
#include "network/segmenttablemodel.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include <memory>

// The panel's way to the calculation report, apart from its other actions:
// the report of the line as it stands in a print preview, with the printer
// and "保存为PDF" beside each other.

CalcReport DetailCalcPanel::calcReport() const
{
    CalcReportInputs inputs;
    NetworkSheetHeader &header = inputs.header;
    header = m_host.sheetHeader();
    header.totalLength = m_totalLength->text();
    header.totalArea = m_totalArea->text();
    const LineElevationInputs elevationsIn = elevationInputs();
    header.connection = elevationsIn.connection;
    fillLineFacts(header, m_line.segments, m_host.pipes ? m_host.pipes() : nullptr);
    if (ElevationColumnsShown(elevationsIn)) {
        for (int r = 1; r <= m_model->rowCount(); ++r)
            header.elevationRows.push_back(m_model->elevationCells(r));
        header.elevationNote = ElevationSheetNote(elevationsIn, m_elevations);
    }
    inputs.segments = m_line.segments;
    // The texts and flags the grid shows.
    for (int r = 1; r <= m_model->rowCount(); ++r) {
        inputs.rows.push_back(m_model->rowCells(r));
        inputs.warnings.push_back(m_model->warnings(r));
    }
    if (m_host.formula)
        inputs.formula = m_host.formula();
    if (m_host.designRules)
        inputs.rules = m_host.designRules();
    if (m_host.swmmRunoff)
        inputs.swmmRunoff = m_host.swmmRunoff();
    const LineResultState state = resultState();
    inputs.outOfDate = state == LineResultState::OutOfDate;
    if (state == LineResultState::Current || state == LineResultState::OutOfDate)
        inputs.drawing = drawingNetwork();
    return BuildCalcReport(inputs);
}

void DetailCalcPanel::openCalcReport()
{
    if (m_line.segments.empty()) {
        showMessage(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("没有计算结果可以输出！"));
        return;
    }
    if (!offerComputationBefore(QStringLiteral("输出计算书"), true))
        return;
    std::shared_ptr<const CalcReport> report;
    try {
        report = std::make_shared<const CalcReport>(calcReport());
    } catch (const PluvixError &error) {
        showMessage(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("出错：") + error.message());
        return;
    }
    // The printer lives as long as the preview's connections do.
    const auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setFullPage(true);  // the report keeps its own margins
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    printer->setDocName(report->title);
    auto *preview = new QPrintPreviewDialog(printer.get(), this);
    preview->setObjectName(QStringLiteral("PrintPreview_CalcReport"));
    preview->setWindowTitle(QStringLiteral("计算书 - 打印预览"));
    preview->setFont(uiFont(12));  // a dialog takes no font from its owner
    preview->setAttribute(Qt::WA_DeleteOnClose);
    connect(preview, &QPrintPreviewDialog::paintRequested, preview, [this, report, printer](QPrinter *target) {
        try {
            PaintCalcReport(*target, *report);
        } catch (const PluvixError &error) {
            showMessage(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("出错：") + error.message());
        }
    });
    if (auto *toolbar = preview->findChild<QToolBar *>()) {
        toolbar->addSeparator();
        QAction *save = toolbar->addAction(QStringLiteral("保存为PDF"));
        save->setObjectName(QStringLiteral("act_SaveReportPdf"));
        connect(save, &QAction::triggered, preview, [this, report] {
            const NetworkSheetHeader header = m_host.sheetHeader();
            const QString chosen = askSaveFileName(CalcReportFileName(header.province, header.city),
                                                   {QStringLiteral("PDF文件（*.pdf）(*.pdf)")});
            if (chosen.trimmed().isEmpty())
                return;
            const QFileInfo info(chosen);
            const QString target = info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0
                                       ? chosen
                                       : info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".pdf");
            if (!askToReplaceFinalName(chosen, target))
                return;
            try {
                WriteCalcReportPdf(target, *report);
            } catch (const PluvixError &error) {
                showMessage(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("出错：") + error.message());
                return;
            }
            openDocument(target);
        });
    }
    preview->resize(900, 1000);
    preview->open();
}
