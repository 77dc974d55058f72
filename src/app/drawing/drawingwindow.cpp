#include "drawing/drawingwindow.h"

#include "drawing/pictureview.h"

#include "drawing/drawingtopology.h"
#include "drawing/plandrawing.h"
#include "drawing/profiledrawing.h"
#include "frame/appfonts.h"
#include "frame/pluvixerror.h"
#include "picturefiles.h"
#include "picturepainter.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

DrawingWindow::DrawingWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TFormDrawings"));
    setWindowTitle(QStringLiteral("平面图和纵断面图"));
    // A window of its own takes no font from the main window; without the
    // program's font its combo boxes and tabs fall to the system's dialog font
    // (on Windows 8-point MS Shell Dlg, which a machine without Tahoma maps to
    // whatever face it finds first).
    setFont(uiFont(12));
    resize(1100, 760);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("纵断面起点检查井："), this));
    m_start = new QComboBox(this);
    m_start->setObjectName(QStringLiteral("cbb_ProfileStart"));
    m_start->setMinimumContentsLength(6);
    bar->addWidget(m_start);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("图幅："), this));
    m_sheet = new QComboBox(this);
    m_sheet->setObjectName(QStringLiteral("cbb_Sheet"));
    m_sheet->addItems({QStringLiteral("A3横向"), QStringLiteral("A4横向")});
    bar->addWidget(m_sheet);
    bar->addSpacing(12);
    auto button = [&](const char *name, const QString &text, auto slot) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button("btn_ZoomIn", QStringLiteral("放大"), [this] { currentView()->zoomBy(1.25); });
    button("btn_ZoomOut", QStringLiteral("缩小"), [this] { currentView()->zoomBy(0.8); });
    button("btn_Fit", QStringLiteral("适合窗口"), [this] { currentView()->fitToView(); });
    bar->addStretch();
    button("btn_PrintPreview", QStringLiteral("打印预览..."), [this] { printPreview(); });
    button("btn_Print", QStringLiteral("打印..."), [this] { print(); });
    button("btn_SaveAs", QStringLiteral("另存为..."), [this] { saveAs(); });

    m_tabs = new QTabWidget(this);
    m_plan = new PictureView(this);
    m_profile = new PictureView(this);
    m_tabs->addTab(m_plan, QStringLiteral("平面图"));
    m_tabs->addTab(m_profile, QStringLiteral("纵断面图"));

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("lbl_DrawingNotice"));
    m_notice->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_notice->setWordWrap(true);
    m_notice->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_notice);
    layout->addWidget(m_tabs, 1);

    // A start chosen in the box stays chosen when the network is drawn again.
    connect(m_start, &QComboBox::currentIndexChanged, this, [this] {
        m_chosenStart = m_start->currentText();
        redrawProfile();
    });
    connect(m_sheet, &QComboBox::currentIndexChanged, this, [this] {
        redrawPlan();
        redrawProfile();
    });

    showMessage = [this](QMessageBox::Icon icon, const QString &caption, const QString &text) {
        QMessageBox(icon, caption, text, QMessageBox::Ok, this).exec();
    };
    askSaveFileName = [this](const QStringList &filters) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("另存为"), QString(), filters.join(QStringLiteral(";;")));
    };
}

DrawingSheet DrawingWindow::sheet() const
{
    return m_sheet->currentIndex() == 1 ? DrawingSheet::A4Landscape : DrawingSheet::A3Landscape;
}

void DrawingWindow::setNetwork(DrawingNetwork network)
{
    m_network = std::move(network);
    {
        const QSignalBlocker blocker(m_start);
        m_start->clear();
        try {
            const DrawingTopology topology(m_network);
            const int longest = topology.longestPathStart();
            // The longest path's start first (the default), then every manhole
            // a path can start from, in the network's order.
            if (longest >= 0)
                m_start->addItem(m_network.manholes[std::size_t(longest)].name);
            for (std::size_t m = 0; m < m_network.manholes.size(); ++m) {
                if (int(m) != longest && topology.leaving(int(m)) >= 0)
                    m_start->addItem(m_network.manholes[m].name);
            }
        } catch (const PluvixError &) {
            // The drawings say what is wrong when they are drawn.
        }
        const int chosen = m_chosenStart.isEmpty() ? -1 : m_start->findText(m_chosenStart);
        if (chosen >= 0)
            m_start->setCurrentIndex(chosen);
        else
            m_chosenStart.clear();
    }
    redrawPlan();
    redrawProfile();
}

// A drawing that cannot be made leaves its tab empty and says why above the
// tabs; no message box, since the window redraws on every change of the line.
void DrawingWindow::redrawPlan()
{
    m_planProblem.clear();
    try {
        DrawingOptions options;
        options.sheet = sheet();
        m_plan->setPicture(m_network.manholes.empty() ? Picture() : DrawPlan(m_network, options).picture);
    } catch (const PluvixError &error) {
        m_plan->setPicture({});
        m_planProblem = error.message();
    }
    showNotice();
}

void DrawingWindow::redrawProfile()
{
    m_profileProblem.clear();
    try {
        DrawingOptions options;
        options.sheet = sheet();
        options.showDesignFlow = true;
        options.showVelocity = true;
        m_profile->setPicture(m_network.manholes.empty() ? Picture()
                                                         : DrawProfile(m_network, m_start->currentText(), options).picture);
    } catch (const PluvixError &error) {
        m_profile->setPicture({});
        m_profileProblem = error.message();
    }
    showNotice();
}

void DrawingWindow::showNotice()
{
    QStringList lines;
    for (const QString *line : {&m_network.notice, &m_planProblem, &m_profileProblem}) {
        if (!line->isEmpty() && !lines.contains(*line))
            lines << *line;
    }
    m_notice->setText(lines.join(u'\n'));
    m_notice->setVisible(!lines.isEmpty());
}

PictureView *DrawingWindow::currentView() const
{
    return m_tabs->currentIndex() == 1 ? m_profile : m_plan;
}

const Picture &DrawingWindow::currentPicture() const
{
    return currentView()->picture();
}

bool DrawingWindow::saveTo(const QString &fileName)
{
    try {
        if (!WritePictureFile(fileName, currentPicture(), sheet())) {
            showMessage(QMessageBox::Warning, QStringLiteral("提示"),
                        QStringLiteral("请选择PDF、SVG、PNG或DXF文件：%1").arg(fileName));
            return false;
        }
    } catch (const PluvixError &error) {
        showMessage(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("出错：") + error.message());
        return false;
    }
    return true;
}

void DrawingWindow::saveAs()
{
    const QString chosen = askSaveFileName({QStringLiteral("PDF文件（*.pdf）(*.pdf)"), QStringLiteral("SVG图片（*.svg）(*.svg)"),
                                            QStringLiteral("PNG图片（*.png）(*.png)"),
                                            QStringLiteral("DXF图形（*.dxf）(*.dxf)")});
    if (!chosen.trimmed().isEmpty())
        saveTo(chosen);
}

void DrawingWindow::preparePrinter(QPrinter &printer) const
{
    printer.setPageSize(QPageSize(sheet() == DrawingSheet::A4Landscape ? QPageSize::A4 : QPageSize::A3));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer.setDocName(currentPicture().title);
}

void DrawingWindow::printTo(QPrinter *printer) const
{
    QPainter painter(printer);
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    PaintPictureOnPaper(painter, currentPicture(), QRectF(QPointF(0, 0), page.size()), printer->resolution() / 25.4);
}

void DrawingWindow::printPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("打印预览"));
    preview.setFont(font());  // a dialog is a window of its own too
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { printTo(p); });
    preview.exec();
}

void DrawingWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        printTo(&printer);
}
