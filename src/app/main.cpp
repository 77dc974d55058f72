#include "frame/qttranslations.h"
#include "frame/quitsignals.h"
#include "frame/tformstormcalc.h"
#include "update/updaterecord.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("raincove"));
    QCoreApplication::setApplicationName(QStringLiteral("Pluvix"));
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
