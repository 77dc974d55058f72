#include "command.h"

#include "numbertext.h"

#include <QJsonDocument>

Command::Command(QString name, QString summary)
    : m_name(std::move(name))
    , m_summary(std::move(summary))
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
    QCommandLineParser parser;
    parser.setApplicationDescription(m_summary);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    // Only the long form: ditch commands use --h for the water depth.
    const QCommandLineOption help(QStringLiteral("help"), QStringLiteral("Show this help."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
    parser.addOption(help);
    parser.addOption(json);
    addOptions(parser);

    if (!parser.parse(QStringList{QStringLiteral("pluvix-cli ") + m_name} + arrangedArguments(arguments))) {
        context.err << "pluvix-cli " << m_name << ": " << parser.errorText() << '\n';
        return ExitUsage;
    }
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        text.replace(QStringLiteral("[options]"), QStringLiteral("[options] ") + positionalSyntax());
        context.out << text;
        return ExitOk;
    }
    m_json = parser.isSet(json);
    return run(parser, context);
}

std::optional<double> Command::numberOption(const QCommandLineParser &parser, const QString &option,
                                            CliContext &context) const
{
    if (!parser.isSet(option)) {
        context.err << "pluvix-cli " << m_name << ": missing option --" << option << '\n';
        return std::nullopt;
    }
    const QString text = parser.value(option);
    const std::optional<double> value = parseNumber(text);
    if (!value)
        context.err << "pluvix-cli " << m_name << ": --" << option << " needs a number, got \"" << text << "\"\n";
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
