#pragma once

class QCoreApplication;

// Loads Qt's own Chinese translations (qtbase_zh_CN from the Qt installation's
// translations folder), so that the standard dialogs and buttons (message
// boxes, file dialogs) speak Chinese like the rest of the program, plus the
// few file dialog texts that catalogue lacks. Returns false when Qt's
// translations are not installed; their texts then stay English.
bool installQtTranslations(QCoreApplication &app);
