#include "frame/qttranslations.h"
#include "frame/quitsignals.h"
#include "frame/tformstormcalc.h"
#include "update/updaterecord.h"

#include "frame/programversion.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    // Answered before the application object exists: no window opens and no
    // display is needed.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("pluvix %s\n", kProgramVersion);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("raincove"));
    QCoreApplication::setApplicationName(QStringLiteral("Pluvix"));
    // The desktop entry's name lets the desktop match the window to its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.raincove.Pluvix"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/io.github.raincove.Pluvix.svg")));
    installQtTranslations(app);
    quitOnTerminationSignals(&app);
    if (const QString note = recoverUnfinishedUpdate(QCoreApplication::applicationDirPath()); !note.isEmpty())
        QMessageBox::information(nullptr, QStringLiteral("提示"), note);

    // Destroyed when the event loop ends, however the window was closed: the
    // settings are saved and the temporary database file is removed.
    TFormStormCalc window;
    window.show();
    return app.exec();
}
