#include "frame/gbkcodec.h"
#include "frame/pluvixerror.h"
#include "update/updatearchive.h"
#include "update/updateinstaller.h"
#include "update/updatepaths.h"
#include "update/updaterecord.h"
#include "update/stagedpictures.h"
#include "updatefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray gbk(const QString &text)
{
    return encodeGbk(text).bytes;
}

// The running version as installed: its own files and the user's.
const QMap<QString, QByteArray> installedFiles{
    {"pluvix", "old program"},
    {"pluvix-cli", "old cli"},
    {"软件说明书.html", "old manual"},
    {"update.ini", "old list"},
    {"res/北京-北京.jpg", "user picture"},
    {"自定义暴雨强度公式.txt", "user formulas"},
};

const QStringList runningList{"pluvix", "pluvix-cli", "软件说明书.html", "更新日志.txt", "update.ini"};
const QString runningVersion = QStringLiteral("2.24");

// Thrown from the install's fault point: the install stops there as if the
// process had been killed, with nothing undone.
struct Crash
{
};

QList<ArchiveEntry> goodEntries()
{
    const QByteArray list = gbk(QStringLiteral("pluvix\r\n 软件说明书.html \r\n\r\nres\\新-区.jpg\r\n更新日志.txt\r\n"
                                               "缺少.txt\r\n..\\evil.txt\r\n/etc/evil\r\nupdate\\x\r\nupdate.ini\r\n"));
    return {
        {"update.ini", list},
        releaseEntry(QStringLiteral("2.30")),
        {"pluvix", "new program", ArchiveEntry::Kind::File, true},
        {"软件说明书.html", "new manual"},
        {"res/", {}, ArchiveEntry::Kind::Folder},
        {"res/新-区.jpg", "new picture"},
        {"res/unlisted.jpg", "staged picture"},
        {"更新日志.txt", "changes"},
        {"x", "x"},
    };
}

} // namespace

class TestUpdateInstaller final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void signedArchiveInstalls();
    void refusalLeavesTheFolderUnchanged_data();
    void refusalLeavesTheFolderUnchanged();
    void copyFailureRestoresEveryFile_data();
    void copyFailureRestoresEveryFile();
    void swappedArchiveIsNotInstalled();
    void installStoppedAtEachStepRecovers_data();
    void installStoppedAtEachStepRecovers();
    void recoveryLeavesARunningInstallAlone();
    void pictureTakeOverLeavesARunningInstallAlone();
    void installOverAnUnfinishedRecordIsRefused();
    void unreadableRecordIsLeftAndCanBeSetAside_data();
    void unreadableRecordIsLeftAndCanBeSetAside();
    void leftOverBackupGoesAtNextStart_data();
    void leftOverBackupGoesAtNextStart();
    void archiveInMemoryReadsAsItsFile_data();
    void archiveInMemoryReadsAsItsFile();
    void newProgramUnderAnotherNameReplacesTheRunningOne_data();
    void newProgramUnderAnotherNameReplacesTheRunningOne();
    void desktopProgramNames_data();
    void desktopProgramNames();

private:
    QString archiveFile(const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_appDir;
    UpdateKeyPair m_keys = UpdateKeyPair::generate();
};

void TestUpdateInstaller::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_appDir = m_dir->filePath(QStringLiteral("app"));
    QVERIFY(writeFiles(m_appDir, installedFiles));
}

QString TestUpdateInstaller::archiveFile(const QByteArray &bytes)
{
    const QString fileName = m_dir->filePath(QStringLiteral("download.zip"));
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return fileName;
}

void TestUpdateInstaller::signedArchiveInstalls()
{
    const QByteArray zip = makeZipArchive(goodEntries());
    QList<UpdateStage> stages;
    UpdateInstaller installer(m_appDir, runningList, runningVersion);
    installer.setStageCallback([&stages](UpdateStage stage) { stages.append(stage); });
    const UpdateInstallReport report
        = installer.install(archiveFile(zip), m_keys.sign(zip), {UpdateKeyPair::generate().publicKey, m_keys.publicKey});

    // The signed statement comes last: it names the folder's version from now on.
    QCOMPARE(report.installed,
             (QStringList{"pluvix", "软件说明书.html", "res/新-区.jpg", "更新日志.txt", "update.ini", "release.txt"}));
    QCOMPARE(report.removed, (QStringList{"pluvix", "pluvix-cli", "软件说明书.html", "update.ini"}));
    QCOMPARE(report.skipped, (QStringList{"缺少.txt", "..\\evil.txt", "/etc/evil", "update\\x"}));
    QCOMPARE(report.programToStart, QStringLiteral("pluvix"));
    QCOMPARE(report.version, QStringLiteral("2.30"));
    QCOMPARE(stages, (QList<UpdateStage>{UpdateStage::Verified, UpdateStage::Unpacked, UpdateStage::OldFilesRemoved,
                                         UpdateStage::NewFilesCopied}));

    // Unlisted files stay staged in update/ (pictures are taken over at the next start).
    const QMap<QString, QByteArray> expected{
        {"pluvix", "new program"},
        {"软件说明书.html", "new manual"},
        {"res", "<folder>"},
        {"res/北京-北京.jpg", "user picture"},
        {"res/新-区.jpg", "new picture"},
        {"更新日志.txt", "changes"},
        {"update.ini", goodEntries().first().data},
        {"release.txt", goodEntries().at(1).data},
        {"自定义暴雨强度公式.txt", "user formulas"},
        {"update", "<folder>"},
        {"update/res", "<folder>"},
        {"update/res/unlisted.jpg", "staged picture"},
        {"update/x", "x"},
    };
    QCOMPARE(snapshotFolder(m_appDir), expected);
#ifndef Q_OS_WIN  // Windows has no execute permission bit
    QVERIFY(QFileInfo(m_appDir + "/pluvix").isExecutable());
    QVERIFY(!QFileInfo(m_appDir + "/更新日志.txt").isExecutable());
#endif
}

void TestUpdateInstaller::refusalLeavesTheFolderUnchanged_data()
{
    QTest::addColumn<QList<ArchiveEntry>>("entries");
    QTest::addColumn<int>("signing");  // 0 right key, 1 other bytes, 2 other key, 3 no .sig text, 4 no trusted key
    QTest::addColumn<QByteArray>("prepared");  // a file made under the program folder first
    QTest::addColumn<QString>("message");

    const QList<ArchiveEntry> good = goodEntries();
    const auto with = [&good](const ArchiveEntry &entry) { return good + QList<ArchiveEntry>{entry}; };
    QTest::newRow("tampered archive") << good << 1 << QByteArray() << "签名无效";
    QTest::newRow("wrong key") << good << 2 << QByteArray() << "签名无效";
    QTest::newRow("missing signature") << good << 3 << QByteArray() << "签名文件格式错误";
    QTest::newRow("no trusted key") << good << 4 << QByteArray() << "没有可信的升级公钥";
    QTest::newRow("zip slip") << with({"../evil.txt", "x"}) << 0 << QByteArray() << "文件名不安全";
    QTest::newRow("zip slip in folder") << with({"res/../../evil.txt", "x"}) << 0 << QByteArray() << "文件名不安全";
    QTest::newRow("backslash slip") << with({"..\\evil.txt", "x"}) << 0 << QByteArray() << "文件名不安全";
    QTest::newRow("absolute") << with({"/tmp/evil.txt", "x"}) << 0 << QByteArray() << "文件名不安全";
    QTest::newRow("drive letter") << with({"C:\\evil.txt", "x"}) << 0 << QByteArray() << "文件名不安全";
    QTest::newRow("symbolic link") << with({"res/link.jpg", "/etc/passwd", ArchiveEntry::Kind::SymLink}) << 0
                                   << QByteArray() << "符号链接";
    QTest::newRow("backup folder entry") << with({"backup/pluvix", "x"}) << 0 << QByteArray() << "backup";
    QTest::newRow("no file list") << QList<ArchiveEntry>{{"pluvix", "x"}, releaseEntry("2.30")} << 0 << QByteArray() << "没有文件列表";
    QTest::newRow("not a zip") << QList<ArchiveEntry>() << 0 << QByteArray() << "无法打开";
    QTest::newRow("backup of an earlier update") << good << 0 << QByteArray("update/backup/pluvix")
                                                 << "备份文件夹";
    QTest::newRow("staging name taken by a file") << good << 0 << QByteArray("update") << "不是文件夹";

    // The version comes from the signed statement, never from the server's answer.
    const auto release = [&good](const QByteArray &text) {
        QList<ArchiveEntry> entries = good;
        entries[1].data = text;
        return entries;
    };
    QList<ArchiveEntry> unstated = good;
    unstated.removeAt(1);
    QTest::newRow("no release statement") << unstated << 0 << QByteArray() << "没有版本说明release.txt";
    QTest::newRow("older version") << release("version=2.10\r\n") << 0 << QByteArray()
                                   << "升级包的版本2.10不比正在运行的版本2.24新，已拒绝安装";
    QTest::newRow("same version") << release("version=2.24") << 0 << QByteArray() << "不比正在运行的版本2.24新";
    QTest::newRow("2.100 is older than 2.24") << release("version=2.100") << 0 << QByteArray() << "不比正在运行";
    QTest::newRow("version not a number") << release("version=2.3x") << 0 << QByteArray() << "不是数字";
    QTest::newRow("version twice") << release("version=2.30\nversion=2.10\n") << 0 << QByteArray() << "出现了两次";
    QTest::newRow("no version line") << release("# nothing\nname=x\n") << 0 << QByteArray() << "没有版本号";
    QTest::newRow("line without =") << release("version 2.30\n") << 0 << QByteArray() << "第1行格式错误";
    QTest::newRow("statement too long") << release("version=2.30\n# " + QByteArray(5000, 'x')) << 0 << QByteArray()
                                        << "过长";
    QTest::newRow("record name taken") << with({"install-record.json", "{}"}) << 0 << QByteArray()
                                       << "不能有文件install-record.json";
    // A link left in the staging folder from earlier is never written through.
    QTest::newRow("stale link in the staging folder")
        << with({"res/a.jpg", "new"}) << 0 << QByteArray("@link update/res/a.jpg") << "不是普通文件";
}

void TestUpdateInstaller::refusalLeavesTheFolderUnchanged()
{
    QFETCH(QList<ArchiveEntry>, entries);
    QFETCH(int, signing);
    QFETCH(QByteArray, prepared);
    QFETCH(QString, message);

    const QString outside = m_dir->filePath(QStringLiteral("outside.jpg"));
    QVERIFY(writeFiles(m_dir->path(), {{"outside.jpg", "outside"}}));
    if (prepared.startsWith("@link ")) {
#ifdef Q_OS_WIN
        QSKIP("QFile::link makes a shortcut (.lnk) on Windows, not a symbolic link");
#endif
        const QString link = m_appDir + QLatin1Char('/') + QString::fromUtf8(prepared.mid(6));
        QVERIFY(QDir().mkpath(QFileInfo(link).path()));
        QVERIFY(QFile::link(outside, link));
    } else if (!prepared.isEmpty()) {
        QVERIFY(writeFiles(m_appDir, {{QString::fromUtf8(prepared), "kept"}}));
    }
    const QMap<QString, QByteArray> before = snapshotFolder(m_appDir);

    const QByteArray zip = entries.isEmpty() ? QByteArray("PK\x03\x04 not really a zip") : makeZipArchive(entries);
    const UpdateKeyPair other = UpdateKeyPair::generate();
    const QByteArray signature = signing == 1   ? m_keys.sign(zip + "!")
                                 : signing == 2 ? other.sign(zip)
                                 : signing == 3 ? QByteArray()
                                                : m_keys.sign(zip);
    const QList<QByteArray> keys = signing == 4 ? QList<QByteArray>() : QList<QByteArray>{m_keys.publicKey};

    try {
        UpdateInstaller(m_appDir, runningList, runningVersion).install(archiveFile(zip), signature, keys);
        QFAIL("the archive was installed");
    } catch (const PluvixError &error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
    QCOMPARE(snapshotFolder(m_appDir), before);
    QCOMPARE(snapshotFolder(m_dir->path()).value("outside.jpg"), QByteArray("outside"));
}

void TestUpdateInstaller::archiveInMemoryReadsAsItsFile_data()
{
    QTest::addColumn<QByteArray>("zip");
    const QList<ArchiveEntry> good = goodEntries();
    QTest::newRow("good") << makeZipArchive(good);
    QTest::newRow("zip slip") << makeZipArchive(good + QList<ArchiveEntry>{{"res/../../evil.txt", "x"}});
    QTest::newRow("symbolic link")
        << makeZipArchive(good + QList<ArchiveEntry>{{"res/link.jpg", "/etc/passwd", ArchiveEntry::Kind::SymLink}});
    QTest::newRow("not a zip") << QByteArray("PK\x03\x04 not really a zip");
    QTest::newRow("empty") << QByteArray();
}

// The same bytes give the same entries and contents, or the same refusal,
// whether they are opened from a file or from memory.
void TestUpdateInstaller::archiveInMemoryReadsAsItsFile()
{
    QFETCH(QByteArray, zip);
    const auto contents = [](const UpdateArchive &archive) {
        QStringList seen;
        for (const UpdateArchive::Entry &entry : archive.entries()) {
            seen << entry.path + (entry.folder ? QStringLiteral("/") : QString())
                        + (entry.executable ? QStringLiteral("*") : QString()) + QStringLiteral("=")
                        + QString::fromUtf8(entry.folder ? QByteArray() : archive.read(entry));
        }
        return seen;
    };
    const auto open = [&contents](const auto &source) {
        try {
            return contents(UpdateArchive(source));
        } catch (const PluvixError &error) {
            return QStringList{QStringLiteral("error: ") + error.message()};
        }
    };
    const QStringList fromFile = open(archiveFile(zip));
    QCOMPARE(open(zip), fromFile);
}

void TestUpdateInstaller::copyFailureRestoresEveryFile_data()
{
    QTest::addColumn<QByteArray>("list");
    // "sub" is a file in the program folder, so "sub/b.txt" cannot be copied
    // after the files before it were.
    QTest::newRow("files before the failure") << QByteArray("a.txt\r\npluvix\r\nres\\新.jpg\r\nsub\\b.txt\r\n");
    // The folder made for the first copy goes again with it.
    QTest::newRow("new folder before the failure") << QByteArray("neu\\a.txt\r\nsub\\b.txt\r\n");
}

void TestUpdateInstaller::copyFailureRestoresEveryFile()
{
    QFETCH(QByteArray, list);
    QVERIFY(writeFiles(m_appDir, {{"sub", "a file, not a folder"}}));
    const QMap<QString, QByteArray> before = snapshotFolder(m_appDir);
    const QByteArray zip = makeZipArchive({
        {"update.ini", list},
        releaseEntry(QStringLiteral("2.30")),
        {"a.txt", "a"},
        {"neu/a.txt", "a"},
        {"pluvix", "new program", ArchiveEntry::Kind::File, true},
        {"res/新.jpg", "new picture"},
        {"sub/b.txt", "b"},
    });

    try {
        UpdateInstaller(m_appDir, runningList, runningVersion)
            .install(archiveFile(zip), m_keys.sign(zip), {m_keys.publicKey});
        QFAIL("the update was installed");
    } catch (const PluvixError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("无法复制文件sub")), qPrintable(error.message()));
        QVERIFY2(error.message().endsWith(QStringLiteral("程序文件已恢复原样")), qPrintable(error.message()));
    }
    QCOMPARE(snapshotFolder(m_appDir), before);
}

// The bytes whose signature was checked are the bytes unpacked: a file
// swapped for another between the check and the unpacking changes nothing.
void TestUpdateInstaller::swappedArchiveIsNotInstalled()
{
    const QByteArray zip = makeZipArchive(goodEntries());
    QList<ArchiveEntry> evilEntries = goodEntries();
    evilEntries[2].data = "evil program";
    const QByteArray evil = makeZipArchive(evilEntries);
    const QString fileName = archiveFile(zip);

    UpdateInstaller installer(m_appDir, runningList, runningVersion);
    bool swapped = false;
    installer.setStageCallback([&](UpdateStage stage) {
        if (stage != UpdateStage::Verified)
            return;
        QFile file(fileName);
        swapped = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(evil) == evil.size();
    });
    installer.install(fileName, m_keys.sign(zip), {m_keys.publicKey});
    QVERIFY(swapped);
    QCOMPARE(snapshotFolder(m_appDir).value("pluvix"), QByteArray("new program"));
}

void TestUpdateInstaller::installStoppedAtEachStepRecovers_data()
{
    QTest::addColumn<int>("step");
    // One row for each point at which the install can be cut short: counted
    // on an install of the same archive that runs to its end.
    QTemporaryDir dir;
    const QString appDir = dir.filePath(QStringLiteral("app"));
    writeFiles(appDir, installedFiles);
    const QByteArray zip = makeZipArchive(goodEntries());
    const QString fileName = dir.filePath(QStringLiteral("u.zip"));
    writeFiles(dir.path(), {{"u.zip", zip}});
    const UpdateKeyPair keys = UpdateKeyPair::generate();
    int steps = 0;
    UpdateInstaller installer(appDir, runningList, runningVersion);
    installer.setFaultPoint([&steps] { ++steps; });
    installer.install(fileName, keys.sign(zip), {keys.publicKey});
    QVERIFY(steps > 10);
    for (int step = 0; step < steps; ++step)
        QTest::addRow("stopped before change %d of %d", step + 1, steps) << step;
}

// Killed at any point, the next start finds the program folder either as it
// was or with the update whole, and a later update runs.
void TestUpdateInstaller::installStoppedAtEachStepRecovers()
{
    QFETCH(int, step);
    const QByteArray zip = makeZipArchive(goodEntries());
    const QMap<QString, QByteArray> before = snapshotFolder(m_appDir);
    QTemporaryDir other;
    QVERIFY(writeFiles(other.path(), installedFiles));
    UpdateInstaller(other.path(), runningList, runningVersion)
        .install(archiveFile(zip), m_keys.sign(zip), {m_keys.publicKey});
    const QMap<QString, QByteArray> after = snapshotFolder(other.path());

    UpdateInstaller installer(m_appDir, runningList, runningVersion);
    int reached = 0;
    installer.setFaultPoint([&] {
        if (reached++ == step)
            throw Crash();
    });
    bool crashed = false;
    try {
        installer.install(archiveFile(zip), m_keys.sign(zip), {m_keys.publicKey});
    } catch (const Crash &) {
        crashed = true;
    }
    QVERIFY(crashed);
    // Whenever it stops, no file that both versions have is missing: the
    // programs are there to be started and recover.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.contains(it.key()))
            QVERIFY2(QFileInfo::exists(m_appDir + QLatin1Char('/') + it.key()), qPrintable(it.key()));
    }

    const QString note = recoverUnfinishedUpdate(m_appDir);
    const QMap<QString, QByteArray> recovered = snapshotFolder(m_appDir);
    if (recovered != before && recovered != after) {
        qWarning() << "recovery:" << note;
        QCOMPARE(recovered, before);
    }
    QVERIFY(!QFileInfo::exists(UpdateInstallRecord::fileName(m_appDir)));
    QCOMPARE(recoverUnfinishedUpdate(m_appDir), QString());  // nothing left to do

    // The folder takes the next update as it would have the first.
    if (recovered == before) {
        UpdateInstaller(m_appDir, runningList, runningVersion)
            .install(archiveFile(zip), m_keys.sign(zip), {m_keys.publicKey});
        QCOMPARE(snapshotFolder(m_appDir), after);
    }
}

void TestUpdateInstaller::recoveryLeavesARunningInstallAlone()
{
    const QByteArray zip = makeZipArchive(goodEntries());
    UpdateInstaller installer(m_appDir, runningList, runningVersion);
    QString note = QStringLiteral("not called");
    installer.setStageCallback([&](UpdateStage stage) {
        if (stage == UpdateStage::OldFilesRemoved)
            note = recoverUnfinishedUpdate(m_appDir);  // another program starting now
    });
    installer.install(archiveFile(zip), m_keys.sign(zip), {m_keys.publicKey});
    QCOMPARE(note, QString());
    QCOMPARE(snapshotFolder(m_appDir).value("pluvix"), QByteArray("new program"));
}

// A start of the window during an install (it takes over staged pictures)
// leaves the staging folder, its files and its record alone.
void TestUpdateInstaller::pictureTakeOverLeavesARunningInstallAlone()
{
    const QByteArray zip = makeZipArchive(goodEntries());
    UpdateInstaller installer(m_appDir, runningList, runningVersion);
    bool recordThere = false;
    installer.setStageCallback([&](UpdateStage stage) {
        if (stage != UpdateStage::Unpacked)
            return;
        takeOverStagedPictures(m_appDir + QLatin1Char('/'));
        recordThere = QFileInfo::exists(UpdateInstallRecord::fileName(m_appDir));
    });
    installer.install(archiveFile(zip), m_keys.sign(zip), {m_keys.publicKey});
    QVERIFY(recordThere);
    QCOMPARE(snapshotFolder(m_appDir).value("res/新-区.jpg"), QByteArray("new picture"));
    QCOMPARE(snapshotFolder(m_appDir).value("update/res/unlisted.jpg"), QByteArray("staged picture"));

    // With no install running the pictures are taken over.
    takeOverStagedPictures(m_appDir + QLatin1Char('/'));
    QCOMPARE(snapshotFolder(m_appDir).value("res/unlisted.jpg"), QByteArray("staged picture"));
    QVERIFY(!QFileInfo::exists(m_appDir + "/update"));
}

void TestUpdateInstaller::installOverAnUnfinishedRecordIsRefused()
{
    QVERIFY(writeFiles(m_appDir, {{"update/install-record.json",
                                   R"({"state":"replacing","unpacked":[],"backups":["pluvix"],"copies":["pluvix"],"folders":[]})"}}));
    const QMap<QString, QByteArray> before = snapshotFolder(m_appDir);
    const QByteArray zip = makeZipArchive(goodEntries());
    try {
        UpdateInstaller(m_appDir, runningList, runningVersion).install(archiveFile(zip), m_keys.sign(zip), {m_keys.publicKey});
        QFAIL("installed over an unfinished install");
    } catch (const PluvixError &error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("上次升级没有完成")), qPrintable(error.message()));
    }
    QCOMPARE(snapshotFolder(m_appDir), before);
}

// A record that cannot be read changes nothing, names the reason and what to
// do at every start, blocks installs, and once set aside is gone for good.
void TestUpdateInstaller::unreadableRecordIsLeftAndCanBeSetAside_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("reason");

    QTest::newRow("not JSON") << QByteArray("{\"state\":\"repl") << "升级记录格式错误";
    QTest::newRow("unknown state") << QByteArray(R"({"state":"halfway","backups":[]})") << "升级记录格式错误";
    QTest::newRow("a list of paths") << QByteArray(R"(["pluvix"])") << "升级记录格式错误";
    QTest::newRow("path leaving the folder")
        << QByteArray(R"({"state":"replacing","backups":["../outside.jpg"],"copies":[]})")
        << "升级记录中的路径无效：../outside.jpg";
    QTest::newRow("absolute path") << QByteArray(R"({"state":"replacing","copies":["/etc/passwd"]})")
                                   << "升级记录中的路径无效：/etc/passwd";
    QTest::newRow("path not a text") << QByteArray(R"({"state":"done","unpacked":[7]})") << "升级记录中的路径无效";
    QTest::newRow("unsafe path in a done record")
        << QByteArray(R"({"state":"done","copies":["res/../../outside.jpg"]})") << "升级记录中的路径无效";
}

void TestUpdateInstaller::unreadableRecordIsLeftAndCanBeSetAside()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, reason);
    QVERIFY(writeFiles(m_dir->path(), {{"outside.jpg", "outside"}}));
    QVERIFY(writeFiles(m_appDir, {{"update/install-record.json", record}, {"update/backup/pluvix", "old program"}}));
    const QMap<QString, QByteArray> before = snapshotFolder(m_appDir);

    for (int start = 0; start < 2; ++start) {
        const QString note = recoverUnfinishedUpdate(m_appDir);
        QVERIFY2(note.startsWith(QStringLiteral("上次升级没有完成，且无法恢复：") + reason), qPrintable(note));
        QVERIFY2(note.contains(QStringLiteral("移到一旁")), qPrintable(note));
        QCOMPARE(snapshotFolder(m_appDir), before);
    }
    QCOMPARE(snapshotFolder(m_dir->path()).value("outside.jpg"), QByteArray("outside"));
    QCOMPARE(unreadableUpdateRecordText(m_appDir), std::optional<QString>(QString::fromUtf8(record)));

    const QByteArray zip = makeZipArchive(goodEntries());
    QVERIFY_THROWS_EXCEPTION(PluvixError, UpdateInstaller(m_appDir, runningList, runningVersion)
                                              .install(archiveFile(zip), m_keys.sign(zip), {m_keys.publicKey}));
    QCOMPARE(snapshotFolder(m_appDir), before);

    const QString aside = setUpdateRecordAside(m_appDir);
    const QString folder = QFileInfo(aside).fileName();
    QVERIFY(folder.startsWith(QStringLiteral("update-aside-")));
    QCOMPARE(QFileInfo(aside).absolutePath(), QFileInfo(m_appDir).absoluteFilePath());
    QVERIFY(!unreadableUpdateRecordText(m_appDir));
    // Nothing more is said at a start, and the backup is kept to look at.
    QCOMPARE(recoverUnfinishedUpdate(m_appDir), QString());
    QCOMPARE(snapshotFolder(m_appDir).value(folder + "/install-record.json"), record);
    QCOMPARE(snapshotFolder(m_appDir).value(folder + "/backup/pluvix"), QByteArray("old program"));
}

using FileMap = QMap<QString, QByteArray>;

// What a finished install left in the backup (on Windows the old programs,
// renamed aside while they ran) goes at the next start; the files an archive
// left for the next start in the staging folder stay, and so does the backup
// while an install holds the lock or has a record.
void TestUpdateInstaller::leftOverBackupGoesAtNextStart_data()
{
    QTest::addColumn<FileMap>("files");
    QTest::addColumn<bool>("lockHeld");
    QTest::addColumn<QStringList>("remaining");

    const FileMap backup{{"update/backup/pluvix", "old program"},
                                           {"update/backup/res/a.dll", "old library"}};
    QTest::newRow("backup alone") << backup << false << QStringList{};
    FileMap withStaged = backup;
    withStaged.insert("update/res/unlisted.jpg", "staged picture");
    QTest::newRow("beside a staged file") << withStaged << false << QStringList{"update/res/unlisted.jpg"};
    QTest::newRow("install running") << backup << true
                                     << QStringList{"update/backup/pluvix", "update/backup/res/a.dll"};
}

void TestUpdateInstaller::leftOverBackupGoesAtNextStart()
{
    QFETCH(FileMap, files);
    QFETCH(bool, lockHeld);
    QFETCH(QStringList, remaining);

    QVERIFY(writeFiles(m_appDir, files));
    QLockFile lock(updateLockFileName(m_appDir));
    if (lockHeld)
        QVERIFY(lock.tryLock(0));
    QCOMPARE(recoverUnfinishedUpdate(m_appDir), QString());

    QStringList left;  // files; the snapshot lists folders too
    const FileMap after = snapshotFolder(m_appDir);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("update/")) && it.value() != "<folder>")
            left.append(it.key());
    }
    QCOMPARE(left, remaining);
    QCOMPARE(QFileInfo::exists(m_appDir + "/update"), !remaining.isEmpty());
    QCOMPARE(snapshotFolder(m_appDir).value("pluvix"), QByteArray("old program"));
}

void TestUpdateInstaller::newProgramUnderAnotherNameReplacesTheRunningOne_data()
{
    QTest::addColumn<QString>("running");
    QTest::addColumn<bool>("crashAfterItsMove");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("installed") << "pluvix-2.24" << false << true;
    // Cut short once the running program is in the backup: the next start
    // puts it back with the other files.
    QTest::newRow("stopped after its move") << "pluvix-2.24" << true << true;
    // A name that differs only in case may be the new program's own file
    // (Windows): it is left alone.
    QTest::newRow("same name in other case") << "PLUVIX-2.25" << false << false;
}

void TestUpdateInstaller::newProgramUnderAnotherNameReplacesTheRunningOne()
{
    QFETCH(QString, running);
    QFETCH(bool, crashAfterItsMove);
    QFETCH(bool, replaced);
    QVERIFY(writeFiles(m_appDir, {{running, "running program"}}));
    // A file system that ignores case (Windows) has the new program's name already.
    const bool sameFile = QFileInfo::exists(m_appDir + "/pluvix-2.25");
    const QMap<QString, QByteArray> before = snapshotFolder(m_appDir);
    const QByteArray zip = makeZipArchive({
        {"update.ini", "pluvix-2.25\r\n"},
        releaseEntry(QStringLiteral("2.25")),
        {"pluvix-2.25", "new program", ArchiveEntry::Kind::File, true},
    });
    UpdateInstaller installer(m_appDir, runningList, runningVersion);
    installer.setRunningProgram(running);
    const QString runningFile = m_appDir + QLatin1Char('/') + running;
    if (crashAfterItsMove) {
        installer.setFaultPoint([&runningFile] {
            if (!QFileInfo::exists(runningFile))
                throw Crash();
        });
        QVERIFY_THROWS_EXCEPTION(Crash, installer.install(archiveFile(zip), m_keys.sign(zip), {m_keys.publicKey}));
        QCOMPARE(recoverUnfinishedUpdate(m_appDir), QStringLiteral("上次升级没有完成，程序文件已恢复为原来的版本"));
        QCOMPARE(snapshotFolder(m_appDir), before);
        return;
    }
    const UpdateInstallReport report = installer.install(archiveFile(zip), m_keys.sign(zip), {m_keys.publicKey});

    QCOMPARE(report.programToStart, QStringLiteral("pluvix-2.25"));
    QCOMPARE(report.removed.contains(running), replaced);
    QMap<QString, QByteArray> expected{
        {"pluvix-2.25", "new program"},
        {"release.txt", "version=2.25\r\n"},
        {"res", "<folder>"},
        {"res/北京-北京.jpg", "user picture"},
        {"自定义暴雨强度公式.txt", "user formulas"},
        {"update", "<folder>"},  // the list, not listed itself, stays staged
        {"update/update.ini", "pluvix-2.25\r\n"},
    };
    QMap<QString, QByteArray> after = snapshotFolder(m_appDir);
    if (sameFile) {  // one file, under either name: the new program
        QFile program(m_appDir + "/pluvix-2.25");
        QVERIFY(program.open(QIODevice::ReadOnly));
        QCOMPARE(program.readAll(), QByteArray("new program"));
        after.remove(running);
        after.remove("pluvix-2.25");
        expected.remove("pluvix-2.25");
    } else if (!replaced) {
        expected.insert(running, "running program");
    }
    QCOMPARE(after, expected);
}

void TestUpdateInstaller::desktopProgramNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("program");
    QTest::newRow("pluvix") << "pluvix" << true;
    QTest::newRow("versioned") << "pluvix-2.25" << true;
    QTest::newRow("cli") << "pluvix-cli" << false;
    QTest::newRow("in a folder") << "bin/pluvix" << false;
    QTest::newRow("manual") << "软件说明书.html" << false;
    QTest::newRow("Windows program") << "pluvix.exe" << true;
    QTest::newRow("Windows versioned, upper case") << "pluvix-2.25.EXE" << true;
    QTest::newRow("Windows cli") << "pluvix-cli.exe" << false;
    QTest::newRow("Windows, in a folder") << "bin/pluvix.exe" << false;
}

void TestUpdateInstaller::desktopProgramNames()
{
    QFETCH(QString, path);
    QFETCH(bool, program);
    QCOMPARE(UpdateInstaller::isDesktopProgram(path), program);
}

QTEST_GUILESS_MAIN(TestUpdateInstaller)
#include "tst_updateinstaller.moc"
