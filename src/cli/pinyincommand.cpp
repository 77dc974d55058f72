#include "pinyincommand.h"

#include "catalogue/pinyin.h"

PinyinCommand::PinyinCommand()
    : Command(QStringLiteral("pinyin"),
              QStringLiteral("打印一段文字的拼音首字母（重庆 -> CQ，河北 -> HB）。\n"
                             "多个参数以空格连接。"))
{
}

void PinyinCommand::addOptions(QCommandLineParser &parser)
{
    parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("文字"));
}

int PinyinCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    const QString text = parser.positionalArguments().join(QLatin1Char(' '));
    if (text.trimmed().isEmpty())
        return usageError(QStringLiteral("缺少参数 TEXT"), context);
    printValue(QStringLiteral("initials"), GetPinyinInitials(text), context);
    return ExitOk;
}
