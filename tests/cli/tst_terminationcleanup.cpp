// pluvix-cli ended by SIGTERM, SIGINT or SIGHUP during a SWMM check ends the
// engine with it and leaves no temporary files: neither the check's folder
// nor the formula database file.
#include "detailcalcfixture.h"
#include "terminationsignaltest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class TestTerminationCleanup final : public QObject
{
    Q_OBJECT

private slots:
    void engineAndTemporaryFilesGo_data();
    void engineAndTemporaryFilesGo();
};

namespace {

// A process that has ended: gone, or a zombie nobody has reaped yet.
bool processEnded(const QByteArray &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

QString row(double length_m, double area_ha, double psi)
{
    return DetailCalcRow(length_m, area_ha, 3, psi, QStringLiteral("HDPE双壁波纹管"));
}

} // namespace

void TestTerminationCleanup::engineAndTemporaryFilesGo_data()
{
    addTerminationSignalRows();
}

void TestTerminationCleanup::engineAndTemporaryFilesGo()
{
    QFETCH(int, signalNumber);
#ifdef Q_OS_WIN
    Q_UNUSED(signalNumber)
    QSKIP("Windows has no kill(), and the stand-in engine is a shell script");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString temporary = dir.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(temporary));
    const QString line = dir.filePath(QStringLiteral("line.txt"));
    QFile data(line);
    const QByteArray bytes = DetailCalcDataFile({row(40, 0.5, 0.6), row(35, 0.8, 0.7)});
    QVERIFY(data.open(QIODevice::WriteOnly) && data.write(bytes) == bytes.size());
    data.close();
    // A stand-in engine that says where it is and then runs for a minute.
    const QString pidFile = dir.filePath(QStringLiteral("engine.pid"));
    const QString engine = dir.filePath(QStringLiteral("runswmm"));
    QFile script(engine);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec sleep 60\n").arg(pidFile).toUtf8());
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));

    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(PLUVIX_CLI_BINARY), {"network", "swmm-check", line, "--engine", engine});
    QVERIFY(cli.waitForStarted());
    QVERIFY2(waitFor([&] { return QFileInfo(pidFile).size() > 0; }, 20000), cli.readAllStandardError().constData());
    QFile pidText(pidFile);
    QVERIFY(pidText.open(QIODevice::ReadOnly));
    const QByteArray pid = pidText.readAll().trimmed();
    QVERIFY(!processEnded(pid));
    QVERIFY(!QDir(temporary).isEmpty());  // the check's folder and the database

    ::kill(pid_t(cli.processId()), signalNumber);
    QVERIFY(cli.waitForFinished(20000));
    QCOMPARE(cli.exitStatus(), QProcess::CrashExit);
    QCOMPARE(cli.exitCode(), signalNumber);
    QVERIFY2(waitFor([&] { return processEnded(pid); }, 5000), pid.constData());
    QCOMPARE(QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
#endif
}

QTEST_GUILESS_MAIN(TestTerminationCleanup)
#include "tst_terminationcleanup.moc"
