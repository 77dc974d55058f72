// Screenshot driver of the maintenance dialogs and the tools: the pipe
// optimisation tool (with a result and without one), the ditch tool, the pipe parameter editor, the formula
// dialog for adding (with the share group) and modifying, and the city box
// with a long name. Writes one PNG file per view into the folder given as
// the first argument; the second names the program folder. Run by
// scripts/screenshot.sh under a virtual X server; not a test.
#include "frame/tformstormcalc.h"
#include "hydraulics/tformpipecalc.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

void save(const QPixmap &shot, const QString &folder, const QString &name)
{
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    shot.save(file);
    QTextStream(stdout) << file << '\n';
}

// Triggers an action that opens a modal dialog, shoots the dialog from inside
// its own loop (after prepare, if given) and closes it.
void shootDialog(TFormStormCalc &window, const char *action, const QString &folder, const QString &name,
                 const std::function<void(QWidget *)> &prepare = {})
{
    QTimer::singleShot(600, [&folder, name, prepare] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog) {
            std::fprintf(stderr, "shoot_maintenance: no dialog for %s\n", qPrintable(name));
            return;
        }
        if (prepare)
            prepare(dialog);
        QTest::qWait(300);
        save(dialog->grab(), folder, name);
        dialog->close();
    });
    QAction *trigger = window.findChild<QAction *>(QString::fromLatin1(action));
    if (!trigger) {
        std::fprintf(stderr, "shoot_maintenance: no action %s\n", action);
        std::exit(2);
    }
    trigger->trigger();
}

void choosePlace(QComboBox *box, const QString &name)
{
    const int index = box->findText(name);
    box->setCurrentIndex(index);
    emit box->activated(index);
    QTest::qWait(200);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("raincove"));
    QCoreApplication::setApplicationName(QStringLiteral("Pluvix"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    const QString appDir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(folder);

    TFormStormCalc window(appDir);
    window.show();
    if (!QTest::qWaitFor([&] { return window.isStarted(); }, 10000)) {
        std::fprintf(stderr, "shoot_maintenance: the window did not start\n");
        return 1;
    }

    shootDialog(window, "SmallTool1", folder, QStringLiteral("21-pipe-tool"));
    // A flow no diameter carries: the result line says why there is none.
    shootDialog(window, "SmallTool1", folder, QStringLiteral("21a-pipe-tool-no-result"), [](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("edt_Flow"))->setText(QStringLiteral("100000"));
        QTimer::singleShot(300, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->done(QMessageBox::Ok);
        });
        static_cast<TFormPipeCalc *>(dialog)->CalcPipe();
    });
    shootDialog(window, "SmallTool2", folder, QStringLiteral("22-ditch-tool"));
    shootDialog(window, "menu_PipeInfo", folder, QStringLiteral("23-pipe-editor"));
    shootDialog(window, "Menu_AddFormula", folder, QStringLiteral("24-formula-add-share"), [](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("EditProvince"))->setText(QStringLiteral("测试省"));
        dialog->findChild<QLineEdit *>(QStringLiteral("EditCity"))->setText(QStringLiteral("测试市"));
    });
    shootDialog(window, "Menu_ModifyFormula", folder, QStringLiteral("25-formula-modify"));

    // A long city name shown whole, and the list as wide as its names.
    auto *province = window.findChild<QComboBox *>(QStringLiteral("cbb_Province"));
    auto *city = window.findChild<QComboBox *>(QStringLiteral("cbb_City"));
    choosePlace(province, QStringLiteral("广东"));
    choosePlace(city, QStringLiteral("深圳深汕合作区(分重现期)"));
    QTest::qWait(300);
    save(window.grab(), folder, QStringLiteral("26-long-city-name"));
    city->showPopup();
    QTest::qWait(400);
    QRect area = window.frameGeometry();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top != &window)
            area = area.united(top->frameGeometry());
    }
    save(window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()), folder,
         QStringLiteral("27-city-list"));
    city->hidePopup();
    return 0;
}
