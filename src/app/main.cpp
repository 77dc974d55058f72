#include "frame/qttranslations.h"
#include "frame/quitsignals.h"
#include "frame/tformstormcalc.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("raincove"));
    QCoreApplication::setApplicationName(QStringLiteral("Pluvix"));
    installQtTranslations(app);
    quitOnTerminationSignals(&app);

    // Destroyed when the event loop ends, however the window was closed: the
    // settings are saved and the temporary database file is removed.
    TFormStormCalc window;
    window.show();
    return app.exec();
}
