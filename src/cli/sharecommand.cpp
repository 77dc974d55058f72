#include "sharecommand.h"

#include "frame/formulasession.h"
#include "frame/pluvixerror.h"
#include "frame/textfilelines.h"
#include "maintenance/formulaupload.h"
#include "terminaltext.h"

ShareCommand::ShareCommand()
    : Command(QStringLiteral("share"),
              QStringLiteral("把用户公式文件发送给作者：一个 zip 压缩包，内含 信息.txt（留言、出处、文件各行）和附件，"
                             "以 multipart/form-data 发送到上传地址（完整的 http 或 https 地址）。\n"
                             "打印服务器的回答。"))
{
}

void ShareCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("endpoint"), QStringLiteral("上传地址。"), QStringLiteral("URL")});
    parser.addOption({QStringLiteral("memo"), QStringLiteral("给作者的留言。"), QStringLiteral("TEXT")});
    parser.addOption({QStringLiteral("source"), QStringLiteral("公式的出处。"),
                      QStringLiteral("TEXT")});
    parser.addOption({QStringLiteral("attach"), QStringLiteral("随同发送的文件；可以多次给出。"),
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
