#include "command.h"

#include "numbertext.h"
#include "parsermessages.h"
#include "terminaltext.h"

#include <QJsonDocument>

Command::Command(QString name, QString summary)
    : m_name(std::move(name))
    , m_summary(std::move(summary))
    , m_invokedName(m_name)
{
}

QStringList Command::arrangedArguments(const QStringList &arguments) const
{
    if (!takesFreeText())
        return arguments;
    static const QStringList ownOptions{QStringLiteral("--json"), QStringLiteral("--help")};
    QStringList options;
    QStringList texts;
    bool rest = false;
    for (const QString &argument : arguments) {
        if (!rest && argument == QLatin1String("--"))
            rest = true;
        else if (!rest && ownOptions.contains(argument))
            options << argument;
        else
            texts << argument;
    }
    return options + QStringList{QStringLiteral("--")} + texts;
}

int Command::execute(const QStringList &arguments, CliContext &context)
{
    return execute(arguments, context, Invocation{m_name, usageSyntax(), m_summary});
}

int Command::execute(const QStringList &arguments, CliContext &context, const Invocation &invocation)
{
    m_invokedName = invocation.name;
    QCommandLineParser parser;
    parser.setApplicationDescription(invocation.description);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    // Only the long form: ditch commands use --h for the water depth.
    const QCommandLineOption help(QStringLiteral("help"), QStringLiteral("显示帮助。"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("以一个 JSON 对象输出结果。"));
    parser.addOption(help);
    parser.addOption(json);
    addOptions(parser);

    bool parsed = false;
    QString parseError;
    {
        const ParserMessages chinese;
        parsed = parser.parse(QStringList{QStringLiteral("pluvix-cli")} + arrangedArguments(arguments));
        if (!parsed)
            parseError = parser.errorText();
    }
    if (!parsed)
        return usageError(parseError, context);
    if (parser.isSet(help)) {
        context.out << helpText(parser, invocation);
        return ExitOk;
    }
    if (!positionalCountFits(parser.positionalArguments(), context))
        return ExitUsage;
    m_json = parser.isSet(json);
    return run(parser, context);
}

QString Command::helpText(const QCommandLineParser &parser, const Invocation &invocation) const
{
    // Qt names the running executable in the usage line; the command's own
    // name and syntax are what a user types.
    QString text = parser.helpText();
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    QString usage = QStringLiteral("Usage: pluvix-cli ") + invocation.name + QStringLiteral(" [options]");
    if (!invocation.syntax.isEmpty())
        usage += QLatin1Char(' ') + invocation.syntax;
    // Qt wraps by characters; a Chinese character takes two columns. The
    // usage line stays whole: scripts read it.
    return usage + (lineEnd < 0 ? QStringLiteral("\n") : fittedHelpText(text.mid(lineEnd), 80));
}

bool Command::positionalCountFits(const QStringList &positional, CliContext &context) const
{
    const QStringList words = positionalSyntax().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    qsizetype least = 0;
    bool unbounded = takesFreeText();
    for (const QString &word : words) {
        if (word.endsWith(QLatin1String("...")))
            unbounded = true;
        if (!word.startsWith(QLatin1Char('[')))
            ++least;
    }
    if (positional.size() < least) {
        usageError(QStringLiteral("缺少参数 ") + words.mid(positional.size()).join(QLatin1Char(' ')), context);
        return false;
    }
    if (!unbounded && positional.size() > words.size()) {
        usageError(QStringLiteral("多余的参数“") + positional.at(words.size()) + QStringLiteral("”"), context);
        return false;
    }
    return true;
}

int Command::usageError(const QString &text, CliContext &context) const
{
    context.err << "pluvix-cli " << m_invokedName << "：" << text << '\n';
    return ExitUsage;
}

std::optional<double> Command::numberOption(const QCommandLineParser &parser, const QString &option,
                                            CliContext &context) const
{
    if (!parser.isSet(option)) {
        usageError(QStringLiteral("缺少选项 --") + option, context);
        return std::nullopt;
    }
    const QString text = parser.value(option);
    const std::optional<double> value = parseNumber(text);
    if (!value)
        usageError(QStringLiteral("选项 --%1 需要一个数值，给出的是“%2”").arg(option, text), context);
    return value;
}

void Command::printResult(const QJsonObject &result, const QStringList &keyOrder, CliContext &context) const
{
    if (m_json) {
        context.out << QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact)) << '\n';
        return;
    }
    for (const QString &key : keyOrder) {
        if (result.contains(key))
            context.out << key << ": " << jsonValueText(result.value(key)) << '\n';
    }
}

void Command::printValue(const QString &key, const QJsonValue &value, CliContext &context) const
{
    if (m_json)
        printResult(QJsonObject{{key, value}}, {key}, context);
    else
        context.out << jsonValueText(value) << '\n';
}
