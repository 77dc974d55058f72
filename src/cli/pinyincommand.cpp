#include "pinyincommand.h"

#include "catalogue/pinyin.h"

PinyinCommand::PinyinCommand()
    : Command(QStringLiteral("pinyin"),
              QStringLiteral("Prints the pinyin initials of a text (重庆 -> CQ, 河北 -> HB).\n"
                             "Several arguments are joined with blanks."))
{
}

void PinyinCommand::addOptions(QCommandLineParser &parser)
{
    parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("the text"));
}

int PinyinCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    const QString text = parser.positionalArguments().join(QLatin1Char(' '));
    if (text.trimmed().isEmpty())
        return usageError(QStringLiteral("缺少参数 TEXT"), context);
    printValue(QStringLiteral("initials"), GetPinyinInitials(text), context);
    return ExitOk;
}
