#include "frame/settingsfile.h"
#include "frame/userfilefolder.h"

// Windows users expect a program unpacked into a folder of its own to keep
// its settings there; an installed one keeps them in the user's AppData.
QString optionsIniFileName(const QString &appDir)
{
    return userFilePath(appDir, QStringLiteral("options.ini"));
}
