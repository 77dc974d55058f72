// Screenshots of the drawings window (run by scripts/screenshot.sh): the plan
// of a tree with two branches, zoomed in, its trunk's profile with the water
// levels of two storms, the print preview; and the drawings written as PDF
// and DXF into OUT/drawings for the script to render with pdftoppm and
// LibreCAD.
#include "drawingfixtures.h"

#include "drawing/drawingwindow.h"
#include "drawing/dxfwriter.h"
#include "drawing/pictureview.h"
#include "drawing/plandrawing.h"
#include "drawing/profiledrawing.h"
#include "picturefiles.h"

#include <QApplication>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>
#include <QTimer>

namespace {

void shoot(QWidget *window, const QString &folder, const QString &name)
{
    QTest::qWait(400);
    const QRect area = window->frameGeometry();
    const QPixmap shot = window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    shot.save(file);
    QTextStream(stdout) << file << '\n';
}

DrawingNetwork treeWithLevels()
{
    DrawingNetwork tree = treeWithTwoBranches();
    tree.waterLevels = twoStormLevels();
    return tree;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder + QStringLiteral("/drawings"));

    DrawingWindow window;
    window.setNetwork(treeWithLevels());
    window.resize(1200, 820);
    window.move(20, 20);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    shoot(&window, folder, QStringLiteral("40-drawings-plan"));
    window.planView()->zoomBy(2.5);
    shoot(&window, folder, QStringLiteral("41-drawings-plan-zoomed"));
    window.tabs()->setCurrentIndex(1);
    shoot(&window, folder, QStringLiteral("42-drawings-profile"));

    // The window's own preview, as its button opens it (with the window's font).
    QTimer::singleShot(800, &window, [&] {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        preview->resize(1100, 800);
        shoot(preview, folder, QStringLiteral("43-drawings-print-preview"));
        preview->reject();
    });
    window.findChild<QPushButton *>(QStringLiteral("btn_PrintPreview"))->click();

    // The files a user saves, for the renderings of the PDF and the DXF.
    const QString files = folder + QStringLiteral("/drawings/");
    const DrawingNetwork tree = treeWithLevels();
    const Picture plan = DrawPlan(tree).picture;
    DrawingOptions options;
    options.showDesignFlow = true;
    options.showVelocity = true;
    const Picture profile = DrawProfile(tree, {}, options).picture;
    const Picture schematic = DrawPlan(forestWithoutCoordinates()).picture;
    const Picture drop = DrawProfile(lineWithDrop()).picture;
    for (const auto &[name, picture] : {std::pair{QStringLiteral("plan"), &plan}, std::pair{QStringLiteral("profile"), &profile},
                                        std::pair{QStringLiteral("schematic"), &schematic},
                                        std::pair{QStringLiteral("drop-profile"), &drop}}) {
        WritePicturePdf(files + name + QStringLiteral(".pdf"), *picture, DrawingSheet::A3Landscape);
        WritePictureDxf(files + name + QStringLiteral(".dxf"), *picture);
    }
    return 0;
}
