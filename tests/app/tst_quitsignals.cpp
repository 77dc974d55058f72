// The desktop program ended by SIGTERM, SIGINT or SIGHUP ends as after a
// close: its settings are written and its temporary database file is gone.

#include "terminationsignaltest.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class TestQuitSignals final : public QObject
{
    Q_OBJECT

private slots:
    void quitsNormally_data();
    void quitsNormally();
};

namespace {

QStringList temporaryDatabases(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("tmp*.db")}, QDir::Files);
}

} // namespace

void TestQuitSignals::quitsNormally_data()
{
    addTerminationSignalRows();
}

void TestQuitSignals::quitsNormally()
{
    QFETCH(int, signalNumber);
#ifdef Q_OS_WIN
    Q_UNUSED(signalNumber)
    QSKIP("Windows has no kill(): a console control event reaches only processes sharing the sender's "
          "console, and the desktop program is started here without one");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString temporary = dir.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(config));
    QVERIFY(QDir().mkpath(temporary));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(PLUVIX_BINARY), {});
    QVERIFY(program.waitForStarted());

    // The database file appears during the start-up; the rest of it takes
    // milliseconds.
    QVERIFY(waitFor([&] { return !temporaryDatabases(temporary).isEmpty(); }, 20000));
    QTest::qWait(1500);
    QCOMPARE(program.state(), QProcess::Running);

    ::kill(pid_t(program.processId()), signalNumber);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QFile::exists(config + QStringLiteral("/raincove/Pluvix/options.ini")));
    QCOMPARE(temporaryDatabases(temporary), QStringList{});
#endif
}

QTEST_GUILESS_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
