#include "sharecommand.h"

#include "frame/formulasession.h"
#include "frame/pluvixerror.h"
#include "frame/textfilelines.h"
#include "maintenance/formulaupload.h"
#include "terminaltext.h"

ShareCommand::ShareCommand()
    : Command(QStringLiteral("share"),
              QStringLiteral("Sends the user formula file to the maker: a zip archive of 信息.txt (message,\n"
                             "source, the file's lines) and the attachments, posted as multipart/form-data to\n"
                             "the endpoint (a whole http or https URL). Prints the server's answer."))
{
}

void ShareCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("endpoint"), QStringLiteral("Upload address."), QStringLiteral("URL")});
    parser.addOption({QStringLiteral("memo"), QStringLiteral("Message to the maker (留言)."), QStringLiteral("TEXT")});
    parser.addOption({QStringLiteral("source"), QStringLiteral("Where the formula comes from (出处)."),
                      QStringLiteral("TEXT")});
    parser.addOption({QStringLiteral("attach"), QStringLiteral("A file sent along; may be repeated."),
                      QStringLiteral("FILE")});
}

int ShareCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    const std::optional<QUrl> endpoint = uploadEndpoint(parser.value(QStringLiteral("endpoint")));
    if (!endpoint) {
        context.err << "pluvix-cli share：选项 --endpoint 需要完整的http或https地址\n";
        return ExitUsage;
    }
    try {
        ShareInputs inputs;
        inputs.memo = parser.value(QStringLiteral("memo"));
        inputs.source = parser.value(QStringLiteral("source"));
        inputs.attachments = parser.values(QStringLiteral("attach"));
        if (const auto file = readTextFileLines(FormulaSession::userFormulaFileName(context.appDir)))
            inputs.userFormulaLines = file->lines;
        context.out << printableText(ShareFormula(inputs, *endpoint), true) << '\n';
    } catch (const PluvixError &error) {
        context.err << "出错：" << error.message() << '\n';
        return ExitFailed;
    }
    return ExitOk;
}
