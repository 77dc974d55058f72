#include "frame/pluvixerror.h"
#include "frame/textfilelines.h"
#include "maintenance/formulaupload.h"
#include "maintenance/sharearchive.h"

#include "testhttpserver.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

ShareInputs inputs(const QStringList &attachments = {})
{
    ShareInputs share;
    share.memo = QStringLiteral(" 请收录 ");
    share.source = QStringLiteral("广州市暴雨强度公式");
    share.attachments = attachments;
    share.userFormulaLines = QStringList{"// 我的", "0|12", "50001|广东|广州|4369|2011|0.811||8|0.711"};
    return share;
}

// "手机=", "留言= 请收录 ", "出处=广州市暴雨强度公式", then the lines, in GBK.
QByteArray expectedInfo()
{
    return QByteArray("\xCA\xD6\xBB\xFA=\r\n"
                      "\xC1\xF4\xD1\xD4= \xC7\xEB\xCA\xD5\xC2\xBC \r\n"
                      "\xB3\xF6\xB4\xA6=\xB9\xE3\xD6\xDD\xCA\xD0\xB1\xA9\xD3\xEA\xC7\xBF\xB6\xC8\xB9\xAB\xCA\xBD\r\n"
                      "// \xCE\xD2\xB5\xC4\r\n"
                      "0|12\r\n"
                      "50001|\xB9\xE3\xB6\xAB|\xB9\xE3\xD6\xDD|4369|2011|0.811||8|0.711\r\n");
}

} // namespace

class TestFormulaShare final : public QObject
{
    Q_OBJECT

private slots:
    void infoFile();
    void archiveContent_data();
    void archiveContent();
    void archiveNumbers();
    void refusedAttachments_data();
    void refusedAttachments();
    void infoFields_data();
    void infoFields();
    void endpoints_data();
    void endpoints();
    void uploadPostsOneMultipartPart();
    void uploadFailures_data();
    void uploadFailures();
    void uploadTimesOut();
    void emptyPathSendsNothing();
    void answerIsBounded_data();
    void answerIsBounded();
    void uploadFailureNamesTheReason_data();
    void uploadFailureNamesTheReason();
};

void TestFormulaShare::infoFile()
{
    QCOMPARE(shareInfoBytes(inputs()), expectedInfo());
}

void TestFormulaShare::archiveContent_data()
{
    QTest::addColumn<QStringList>("attachments");  // relative to the source folder
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("entryBytes");   // what each attachment entry holds

    QTest::newRow("no attachments") << QStringList{} << QStringList{"信息.txt"} << QStringList{};
    QTest::newRow("attachments in list order")
        << QStringList{"a/图.png", "a/说明.pdf"} << QStringList{"信息.txt", "图.png", "说明.pdf"}
        << QStringList{"A", "%PDF"};
    QTest::newRow("an attachment named 信息.txt renamed")
        << QStringList{"a/信息.txt", "a/图.png"} << QStringList{"信息.txt", "信息 (2).txt", "图.png"}
        << QStringList{"not the information file", "A"};
    QTest::newRow("same name: both kept, the later renamed")
        << QStringList{"a/图.png", "b/图.png"} << QStringList{"信息.txt", "图.png", "图 (2).png"}
        << QStringList{"A", "B"};
    QTest::newRow("same name in other letter case, and a third")
        << QStringList{"a/readme", "b/README", "c/readme"} << QStringList{"信息.txt", "readme", "README (2)", "readme (3)"}
        << QStringList{"1", "2", "3"};
}

void TestFormulaShare::archiveContent()
{
    QFETCH(QStringList, attachments);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, entryBytes);

    QTemporaryDir source;
    for (const char *folder : {"a", "b", "c"})
        QDir(source.path()).mkpath(QString::fromLatin1(folder));
    writeFile(source.filePath(QStringLiteral("a/图.png")), "A");
    writeFile(source.filePath(QStringLiteral("b/图.png")), "B");
    writeFile(source.filePath(QStringLiteral("a/说明.pdf")), "%PDF");
    writeFile(source.filePath(QStringLiteral("a/信息.txt")), "not the information file");
    writeFile(source.filePath(QStringLiteral("a/readme")), "1");
    writeFile(source.filePath(QStringLiteral("b/README")), "2");
    writeFile(source.filePath(QStringLiteral("c/readme")), "3");
    QStringList paths;
    for (const QString &attachment : attachments)
        paths.append(source.filePath(attachment));

    QTemporaryDir work;
    const QString archive = buildShareArchive(work.path(), inputs(paths), 4711);
    QCOMPARE(archive, QDir(work.path()).filePath(QStringLiteral("4711.zip")));
    QCOMPARE(zipEntryNames(archive), entries);
    QCOMPARE(zipEntryBytes(archive, QStringLiteral("信息.txt")), expectedInfo());
    for (qsizetype index = 0; index < entryBytes.size(); ++index)
        QCOMPARE(zipEntryBytes(archive, entries.at(index + 1)), entryBytes.at(index).toUtf8());
}

void TestFormulaShare::refusedAttachments_data()
{
    QTest::addColumn<QString>("attachment");  // relative to the source folder
    QTest::addColumn<QString>("message");     // the start of the error

    QTest::newRow("missing file") << "a/没有.pdf" << "附件不存在：";
    QTest::newRow("a folder") << "a" << "附件不是文件：";
    QTest::newRow("too large") << "a/大.bin" << "附件太大：共21.0 MB，分享的文件合计不能超过20.0 MB";
}

void TestFormulaShare::refusedAttachments()
{
    QFETCH(QString, attachment);
    QFETCH(QString, message);

    QTemporaryDir source;
    QDir(source.path()).mkpath(QStringLiteral("a"));
    writeFile(source.filePath(QStringLiteral("a/图.png")), "A");
    QFile large(source.filePath(QStringLiteral("a/大.bin")));
    QVERIFY(large.open(QIODevice::WriteOnly));
    QVERIFY(large.resize(21 * 1024 * 1024));  // sparse: no time, no space
    large.close();

    QTemporaryDir work;
    try {
        buildShareArchive(work.path(), inputs({source.filePath(QStringLiteral("a/图.png")), source.filePath(attachment)}),
                          4711);
        QFAIL("the archive was built");
    } catch (const PluvixError &error) {
        QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
    }
    QCOMPARE(QDir(work.path()).entryList(QDir::Files), QStringList());
}

void TestFormulaShare::infoFields_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("lines");  // the first three lines of 信息.txt

    QTest::newRow("line break in the message")
        << "请收录\n出处=伪造" << "书" << QStringList{"手机=", "留言=请收录 出处=伪造", "出处=书"};
    QTest::newRow("CR LF and CR in the source")
        << "谢谢" << "甲\r\n乙\r丙" << QStringList{"手机=", "留言=谢谢", "出处=甲 乙 丙"};
    QTest::newRow("text outside GBK") << "𠮷田镇的公式" << "서울" << QStringList{"手机=", "留言=𠮷田镇的公式", "出处=서울"};
}

void TestFormulaShare::infoFields()
{
    QFETCH(QString, memo);
    QFETCH(QString, source);
    QFETCH(QStringList, lines);

    ShareInputs share = inputs();
    share.memo = memo;
    share.source = source;
    const QByteArray bytes = shareInfoBytes(share);
    QVERIFY(!bytes.contains('?'));
    const TextFileLines read = textFileLinesFromBytes(bytes);
    QCOMPARE(read.lines.mid(0, 3), lines);
    QCOMPARE(read.lines.mid(3), share.userFormulaLines);
    QCOMPARE(read.lines.size(), 3 + share.userFormulaLines.size());
}

void TestFormulaShare::archiveNumbers()
{
    for (int i = 0; i < 200; ++i) {
        const int number = randomArchiveNumber();
        QVERIFY(number >= 1000 && number <= 9998);
    }
}

void TestFormulaShare::endpoints_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("usable");

    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "  " << false;
    QTest::newRow("http") << "http://example.org/zb_users/upload/imbrix/upload.php" << true;
    QTest::newRow("https with port") << " https://example.org:8443/upload.php " << true;
    QTest::newRow("no scheme") << "example.org/upload.php" << false;
    QTest::newRow("ftp") << "ftp://example.org/upload" << false;
    QTest::newRow("file") << "file:///tmp/x" << false;
}

void TestFormulaShare::endpoints()
{
    QFETCH(QString, setting);
    QFETCH(bool, usable);
    QCOMPARE(uploadEndpoint(setting).has_value(), usable);
}

void TestFormulaShare::uploadPostsOneMultipartPart()
{
    TestHttpServer server;
    QVERIFY(server.listen());
    server.setAnswer(200, QStringLiteral("上传成功，谢谢！").toUtf8());

    const QString answer = ShareFormula(inputs(), server.url(QStringLiteral("/zb_users/upload/imbrix/upload.php")));
    QCOMPARE(answer, QStringLiteral("上传成功，谢谢！"));

    QCOMPARE(server.requests().size(), 1);
    const TestHttpServer::Request &request = server.requests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QByteArray("/zb_users/upload/imbrix/upload.php"));
    const QByteArray contentType = request.header("content-type");
    QVERIFY2(contentType.startsWith("multipart/form-data"), contentType.constData());
    const QList<MultipartPart> parts = multipartParts(contentType, request.body);
    QCOMPARE(parts.size(), 1);
    const QByteArray headers = parts.first().headers;
    QVERIFY2(headers.contains("Content-Type: application/zip"), headers.constData());
    const QRegularExpression disposition(
        QStringLiteral("Content-Disposition: form-data; name=\"file\"; filename=\"(\\d{4})\\.zip\""));
    const QRegularExpressionMatch match = disposition.match(QString::fromLatin1(headers));
    QVERIFY2(match.hasMatch(), headers.constData());
    const int number = match.captured(1).toInt();
    QVERIFY(number >= 1000 && number <= 9998);

    QTemporaryDir dir;
    const QString received = dir.filePath(QStringLiteral("received.zip"));
    writeFile(received, parts.first().content);
    QCOMPARE(zipEntryNames(received), QStringList{"信息.txt"});
    QCOMPARE(zipEntryBytes(received, QStringLiteral("信息.txt")), expectedInfo());
}

void TestFormulaShare::uploadFailures_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("status");

    QTest::newRow("HTTP 500") << false << 500;
    QTest::newRow("HTTP 404") << false << 404;
    QTest::newRow("connection refused") << true << 0;
}

void TestFormulaShare::uploadFailures()
{
    QFETCH(bool, refused);
    QFETCH(int, status);

    TestHttpServer server;
    QVERIFY(server.listen());
    server.setAnswer(status, "failure page");
    QUrl url = server.url(QStringLiteral("/upload.php"));
    if (refused)
        url.setPort(TestHttpServer::closedPort());

    FormulaShareJob job;
    QSignalSpy finished(&job, &FormulaShareJob::finished);
    QSignalSpy failed(&job, &FormulaShareJob::failed);
    job.start(inputs(), url);
    QVERIFY(failed.wait(10000));
    QCOMPARE(finished.size(), 0);
    QVERIFY(!failed.first().first().toString().isEmpty());
    QCOMPARE(server.requests().size(), refused ? 0 : 1);
}

void TestFormulaShare::uploadTimesOut()
{
    TestHttpServer server;
    QVERIFY(server.listen());
    server.setSilent(true);
    try {
        ShareFormula(inputs(), server.url(QStringLiteral("/upload.php")), 300);
        QFAIL("no error");
    } catch (const PluvixError &error) {
        QCOMPARE(error.message(), QStringLiteral("上传超时：服务器在0.3秒内没有应答"));
    }
    QCOMPARE(server.requests().size(), 1);
}

void TestFormulaShare::emptyPathSendsNothing()
{
    TestHttpServer server;
    QVERIFY(server.listen());
    QCOMPARE(UploadFormulaFile(QString(), server.url(QStringLiteral("/upload.php"))), QString());
    QCOMPARE(server.requests().size(), 0);
}

void TestFormulaShare::answerIsBounded_data()
{
    QTest::addColumn<int>("answerBytes");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("answer at the limit") << 8192 << true;
    QTest::newRow("one byte more") << 8193 << false;
    QTest::newRow("200 MB would be") << 4 * 1024 * 1024 << false;
}

void TestFormulaShare::answerIsBounded()
{
    QFETCH(int, answerBytes);
    QFETCH(bool, accepted);

    TestHttpServer server;
    QVERIFY(server.listen());
    server.setAnswer(200, QByteArray(answerBytes, 'a'));
    try {
        const QString answer = ShareFormula(inputs(), server.url(QStringLiteral("/upload.php")));
        QVERIFY(accepted);
        QCOMPARE(answer.size(), answerBytes);
    } catch (const PluvixError &error) {
        QVERIFY2(!accepted, qPrintable(error.message()));
        QCOMPARE(error.message(), QStringLiteral("服务器的应答过长（超过8 KB），不是有效的应答"));
    }
}

// The reason a user is shown is in the program's language.
void TestFormulaShare::uploadFailureNamesTheReason_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    QTest::newRow("HTTP 500") << false << 500 << "服务器返回HTTP 500 Answer";
    QTest::newRow("HTTP 404") << false << 404 << "服务器返回HTTP 404 Answer";
    QTest::newRow("connection refused") << true << 0 << "服务器拒绝连接（127.0.0.1）";
}

void TestFormulaShare::uploadFailureNamesTheReason()
{
    QFETCH(bool, refused);
    QFETCH(int, status);
    QFETCH(QString, message);

    TestHttpServer server;
    QVERIFY(server.listen());
    server.setAnswer(status, "failure page");
    QUrl url = server.url(QStringLiteral("/upload.php"));
    if (refused)
        url.setPort(TestHttpServer::closedPort());
    try {
        ShareFormula(inputs(), url);
        QFAIL("no error");
    } catch (const PluvixError &error) {
        QCOMPARE(error.message(), message);
    }
}

QTEST_GUILESS_MAIN(TestFormulaShare)
#include "tst_formulashare.moc"
