#include "frame/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>

namespace {

// Texts of Qt's file dialog that the installed qtbase_zh_CN lacks: its file
// list names the type of folders, drives and links through this context,
// which the catalogue still files under an older class name.
class MissingQtTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char * /*disambiguation*/,
                      int /*n*/) const override
    {
        struct Text
        {
            const char *source;
            const char *chinese;
        };
        static const Text texts[] = {
            {"Folder", "文件夹"},
            {"File Folder", "文件夹"},
            {"Drive", "驱动器"},
            {"Shortcut", "快捷方式"},
            {"Alias", "替身"},
            {"Unknown", "未知"},
        };
        if (!context || !sourceText || std::strcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        for (const Text &text : texts) {
            if (std::strcmp(sourceText, text.source) == 0)
                return QString::fromUtf8(text.chinese);
        }
        return {};
    }
};

} // namespace

bool installQtTranslations(QCoreApplication &app)
{
    // Installed first, so that Qt's own catalogue (searched before it) wins
    // wherever it does hold a text.
    QCoreApplication::installTranslator(new MissingQtTexts(&app));

    auto *translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
