#include "parsermessages.h"

#include <QCoreApplication>

ParserMessages::ParserMessages()
{
    if (QCoreApplication::instance())
        m_installed = QCoreApplication::installTranslator(this);
}

ParserMessages::~ParserMessages()
{
    if (m_installed)
        QCoreApplication::removeTranslator(this);
}

QString ParserMessages::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (qstrcmp(context, "QCommandLineParser") != 0)
        return {};
    static const struct {
        const char *english;
        const char *chinese;
    } messages[] = {
        {"Unknown option '%1'.", "未知的选项“%1”"},
        {"Unknown options: %1.", "未知的选项：%1"},
        {"Missing value after '%1'.", "选项“%1”缺少值"},
        {"Unexpected value after '%1'.", "选项“%1”不带值"},
    };
    for (const auto &message : messages) {
        if (qstrcmp(sourceText, message.english) == 0)
            return QString::fromUtf8(message.chinese);
    }
    return {};
}
