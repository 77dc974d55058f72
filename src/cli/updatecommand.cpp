#include "updatecommand.h"

#include "frame/pluvixerror.h"
#include "frame/programversion.h"
#include "frame/userfilefolder.h"
#include "update/updateclient.h"
#include "update/updateinstaller.h"
#include "terminaltext.h"
#include "update/updatepaths.h"
#include "update/updaterecord.h"
#include "update/updaterelease.h"
#include "update/updatesignature.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>

namespace {

QJsonArray jsonList(const QStringList &texts)
{
    return QJsonArray::fromStringList(texts);
}

} // namespace

QString updateRecoveryNoteForConsole(const QString &appDir, const QString &note)
{
    if (!unreadableUpdateRecordText(appDir))
        return note;
    return note + QStringLiteral("\n查看并移开升级记录：pluvix-cli --app-dir %1 update set-aside-record")
                      .arg(QDir::toNativeSeparators(appDir));
}

UpdateCommand::UpdateCommand()
    : Command(QStringLiteral("update"),
              QStringLiteral("update check --endpoint URL：向更新地址查询最新版本。\n"
                             "update apply --endpoint URL：还下载更新包及其签名，用程序文件夹（--app-dir）中的 update-keys.txt 校验签名，"
                             "并把更新安装到那里；不启动新程序。\n"
                             "update set-aside-record：显示无法读取的升级记录（上次升级没有完成时留下），并把它移到一旁，"
                             "以便再次升级。\n"
                             "出错时程序文件夹保持原样。"))
{
}

void UpdateCommand::addOptions(QCommandLineParser &parser)
{
    parser.addPositionalArgument(QStringLiteral("action"), QStringLiteral("check、apply 或 set-aside-record"));
    parser.addOption({QStringLiteral("endpoint"), QStringLiteral("更新地址（http 或 https）。"),
                      QStringLiteral("URL")});
}

int UpdateCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    const QStringList positional = parser.positionalArguments();
    const QString action = positional.value(0);
    if (positional.size() != 1
        || (action != QLatin1String("check") && action != QLatin1String("apply")
            && action != QLatin1String("set-aside-record"))) {
        context.err << "pluvix-cli update：需要子命令 check、apply 或 set-aside-record\n";
        return ExitUsage;
    }
    if (action == QLatin1String("set-aside-record"))
        return setRecordAside(context);
    if (!parser.isSet(QStringLiteral("endpoint"))) {
        context.err << "pluvix-cli update：缺少选项 --endpoint\n";
        return ExitUsage;
    }
    const QString endpoint = parser.value(QStringLiteral("endpoint"));
    // An address that is no http or https address is a bad command line, as
    // for share's --endpoint, not a failed check.
    try {
        UpdateClient::updateUrl(endpoint);
    } catch (const PluvixError &) {
        context.err << "pluvix-cli update：选项 --endpoint 需要完整的http或https地址\n";
        return ExitUsage;
    }
    // The folder may be another than the program's own (--app-dir): an
    // install cut short there is put right before it is looked at. The
    // program's own folder was put right at the start, and said so.
    if (QFileInfo(context.appDir).canonicalFilePath() != QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath()) {
        if (const QString note = recoverUnfinishedUpdate(context.appDir); !note.isEmpty())
            context.err << updateRecoveryNoteForConsole(context.appDir, note) << '\n';
    }
    return action == QLatin1String("check") ? check(endpoint, context) : apply(endpoint, context);
}

std::optional<UpdateInfo> UpdateCommand::waitForCheck(UpdateClient &client, const QString &endpoint, QString *error,
                                                     const QString &runningVersion)
{
    QEventLoop loop;
    std::optional<UpdateInfo> result;
    QObject::connect(&client, &UpdateClient::checked, &loop, [&](const UpdateInfo &info) {
        result = info;
        loop.quit();
    });
    QObject::connect(&client, &UpdateClient::failed, &loop, [&](const QString &message) {
        *error = message;
        loop.quit();
    });
    client.check(endpoint, runningVersion);
    if (!result && error->isEmpty())
        loop.exec();
    return result;
}

bool UpdateCommand::waitForDownload(UpdateClient &client, const QString &archiveUrl, QString *error)
{
    QEventLoop loop;
    bool done = false;
    QObject::connect(&client, &UpdateClient::downloaded, &loop, [&] {
        done = true;
        loop.quit();
    });
    QObject::connect(&client, &UpdateClient::failed, &loop, [&](const QString &message) {
        *error = message;
        loop.quit();
    });
    client.download(archiveUrl);
    if (!done && error->isEmpty())
        loop.exec();
    return done;
}

int UpdateCommand::setRecordAside(CliContext &context) const
{
    const std::optional<QString> record = unreadableUpdateRecordText(context.appDir);
    if (!record) {
        context.out << QStringLiteral("没有需要移开的升级记录") << '\n';
        return ExitOk;
    }
    context.out << QStringLiteral("升级记录的内容：") << '\n' << printableText(*record, true) << '\n';
    try {
        const QString moved = setUpdateRecordAside(context.appDir);
        context.out << QStringLiteral("升级记录及备份文件已移到%1").arg(QDir::toNativeSeparators(moved)) << '\n';
    } catch (const PluvixError &error) {
        return failed(error.message(), context);
    }
    return ExitOk;
}

int UpdateCommand::failed(const QString &message, CliContext &context) const
{
    context.err << QStringLiteral("出错：") << printableText(message) << '\n';
    return ExitFailed;
}

int UpdateCommand::check(const QString &endpoint, CliContext &context)
{
    UpdateClient client;
    QString error;
    const std::optional<UpdateInfo> info = waitForCheck(client, endpoint, &error, QString::fromLatin1(kProgramVersion));
    if (!info)
        return failed(error, context);
    if (jsonWanted()) {
        printResult(QJsonObject{{QStringLiteral("newer"), info->newer},
                                {QStringLiteral("version"), info->version},
                                {QStringLiteral("archive_url"), info->archiveUrl},
                                {QStringLiteral("news"), jsonList(info->news)}},
                    {}, context);
        return ExitOk;
    }
    // The server's text is printed without its control characters.
    context.out << "newer: " << (info->newer ? "true" : "false") << '\n'
                << "version: " << printableText(info->version) << '\n'
                << "archive_url: " << printableText(info->archiveUrl) << '\n'
                << "news:\n";
    for (const QString &line : info->news)
        context.out << "  " << printableText(line) << '\n';
    return ExitOk;
}

int UpdateCommand::apply(const QString &endpoint, CliContext &context)
{
    // An installed package belongs to its package manager.
    if (!isProgramFolderWritable(context.appDir))
        return failed(packagedProgramUpdateNote(), context);
    // The folder's own version decides what is newer: --app-dir may name
    // another folder than the running program's.
    QString folderVersion;
    try {
        folderVersion = programFolderVersion(context.appDir, QCoreApplication::applicationDirPath(),
                                             QString::fromLatin1(kProgramVersion));
    } catch (const PluvixError &versionError) {
        return failed(versionError.message(), context);
    }
    UpdateClient client;
    QString error;
    const std::optional<UpdateInfo> info = waitForCheck(client, endpoint, &error, folderVersion);
    if (!info)
        return failed(error, context);

    UpdateInstallReport report;
    if (info->newer) {
        try {
            // The keys first: without one nothing is downloaded.
            const QList<QByteArray> keys = readTrustedUpdateKeys(context.appDir);
            requireTrustedUpdateKeys(keys);
            if (!waitForDownload(client, info->archiveUrl, &error))
                return failed(error, context);
            UpdateInstaller installer(context.appDir, programFileList(), folderVersion);
            report = installer.install(client.archiveFileName(), client.signatureText(), keys);
        } catch (const PluvixError &installError) {
            return failed(installError.message(), context);
        }
    }

    // The version installed is the one the archive's signed statement names.
    const QString version = info->newer ? report.version : info->version;
    const QJsonObject result{{QStringLiteral("newer"), info->newer},
                             {QStringLiteral("version"), version},
                             {QStringLiteral("installed"), jsonList(report.installed)},
                             {QStringLiteral("removed"), jsonList(report.removed)},
                             {QStringLiteral("skipped"), jsonList(report.skipped)},
                             {QStringLiteral("would_start"), report.programToStart}};
    if (jsonWanted()) {
        printResult(result, {}, context);
        return ExitOk;
    }
    if (!info->newer) {
        context.out << QStringLiteral("已经是最新版本了") << '\n';
        return ExitOk;
    }
    const auto printList = [&context](const char *key, const QStringList &paths) {
        context.out << key << ":\n";
        for (const QString &path : paths)
            context.out << "  " << printableText(path) << '\n';
    };
    context.out << "version: " << printableText(version) << '\n';
    printList("installed", report.installed);
    printList("removed", report.removed);
    printList("skipped", report.skipped);
    context.out << "would_start: " << report.programToStart << '\n';
    return ExitOk;
}
