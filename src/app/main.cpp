#include "frame/qttranslations.h"
#include "frame/quitsignals.h"
#include "frame/tformstormcalc.h"
#include "update/updaterecord.h"
#include "update/updaterecoverynote.h"

#include "frame/executablefolder.h"
#include "frame/programversion.h"

#include <QApplication>
#include <QIcon>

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
    // An update cut short is put right before anything that can fail (no
    // display, a missing library of Qt's): the other program is there then.
    const QString appDir = executableFolder(argc > 0 ? argv[0] : nullptr);
    const QString recoveryNote = appDir.isEmpty() ? QString() : recoverUnfinishedUpdate(appDir);
    if (!recoveryNote.isEmpty())
        std::fprintf(stderr, "%s\n", recoveryNote.toLocal8Bit().constData());

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("raincove"));
    QCoreApplication::setApplicationName(QStringLiteral("Pluvix"));
    // The desktop entry's name lets the desktop match the window to its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.raincove.Pluvix"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/io.github.raincove.Pluvix.svg")));
    installQtTranslations(app);
    quitOnTerminationSignals();
    if (!recoveryNote.isEmpty())
        showUpdateRecoveryNote(nullptr, appDir, recoveryNote);

    // Destroyed when the event loop ends, however the window was closed: the
    // settings are saved and the temporary database file is removed.
    TFormStormCalc window;
    window.show();
    return app.exec();
}
