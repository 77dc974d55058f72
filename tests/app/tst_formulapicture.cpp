#include "catalogue/formulapicture.h"
#include "frame/appfonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

class TestFormulaPicture final : public QObject
{
    Q_OBJECT

private slots:
    void defaultName_data();
    void defaultName();
    void chosenExtension_data();
    void chosenExtension();
    void pictureLayout();
    void wideExponentWidensPicture();
    void savedFormat_data();
    void savedFormat();
    void otherExtensionWritesNothing();
    void unwritableFileFails();
    void exportFlow_data();
    void exportFlow();
    void cancelWritesAndOpensNothing_data();
    void cancelWritesAndOpensNothing();
    void writeErrorIsShownAndNothingOpened();
    void otherPictureIsReplacedOnlyWhenAllowed_data();
    void otherPictureIsReplacedOnlyWhenAllowed();
    void defaultNameIsOneFileName_data();
    void defaultNameIsOneFileName();

private:
    QTemporaryDir m_dir;
};

namespace {

const FormulaLabels styleOne{QStringLiteral("q="), QStringLiteral("2011(1+0.811lgP)"), QStringLiteral("(t+8)"),
                             QStringLiteral("0.711"), QStringLiteral("(L/s.ha)")};

QFont textFont()
{
    return uiFont(27);  // 20 pt at 96 dpi
}

QFont exponentFont()
{
    return uiFont(21);  // 16 pt at 96 dpi
}

// The black pixels of one row as [first, last] of the longest run.
std::pair<int, int> longestBlackRun(const QImage &image, int y)
{
    std::pair<int, int> best{-1, -2};
    int start = -1;
    for (int x = 0; x <= image.width(); ++x) {
        const bool black = x < image.width() && qGray(image.pixel(x, y)) < 64;
        if (black && start < 0)
            start = x;
        if (!black && start >= 0) {
            if (x - 1 - start > best.second - best.first)
                best = {start, x - 1};
            start = -1;
        }
    }
    return best;
}

} // namespace

void TestFormulaPicture::defaultName_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("name");
    QTest::newRow("bmp") << 1 << QStringLiteral("暴雨强度公式(广东-广州-公式一).bmp");
    QTest::newRow("jpg") << 2 << QStringLiteral("暴雨强度公式(广东-广州-公式一).jpg");
    QTest::newRow("png") << 3 << QStringLiteral("暴雨强度公式(广东-广州-公式一).png");
}

void TestFormulaPicture::defaultName()
{
    QFETCH(int, tag);
    QFETCH(QString, name);
    QCOMPARE(defaultFormulaPictureName(QStringLiteral("广东"), QStringLiteral("广州"), QStringLiteral("公式一"), tag),
             name);
}

void TestFormulaPicture::chosenExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("result");
    QTest::newRow("same extension") << "/d/a.png" << 3 << "/d/a.png";
    QTest::newRow("other extension replaced") << "/d/a.gif" << 1 << "/d/a.bmp";
    QTest::newRow("upper-case extension replaced") << "/d/a.PNG" << 2 << "/d/a.jpg";
    QTest::newRow("no extension added") << "/d/公式" << 3 << "/d/公式.png";
    QTest::newRow("last extension only") << "/d/a.b.txt" << 2 << "/d/a.b.jpg";
    QTest::newRow("point in folder name") << "/d.x/a" << 1 << "/d.x/a.bmp";
    QTest::newRow("point in pattern kept") << "/d/暴雨强度公式(广东-广州-公式一).bmp" << 2
                                           << "/d/暴雨强度公式(广东-广州-公式一).jpg";
    QTest::newRow("unknown filter") << "/d/a.gif" << 0 << "/d/a.gif";
}

void TestFormulaPicture::chosenExtension()
{
    QFETCH(QString, chosen);
    QFETCH(int, filterIndex);
    QFETCH(QString, result);
    QCOMPARE(withChosenExtension(chosen, filterIndex), result);
}

void TestFormulaPicture::pictureLayout()
{
    const QImage image = renderFormulaPicture(styleOne);
    const QFontMetrics text(textFont());
    QCOMPARE(image.format(), QImage::Format_RGB888);
    QCOMPARE(image.height(), 2 * text.height() + 8);

    const int leftWidth = text.horizontalAdvance(QStringLiteral("q= "));
    const int fractionWidth = text.horizontalAdvance(styleOne.top);
    QCOMPARE(image.width(),
             leftWidth + fractionWidth + text.horizontalAdvance(QStringLiteral(" (L/s.ha)")) + 8);
    QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
    // The bar spans the numerator, two rows thick.
    const auto bar = longestBlackRun(image, image.height() / 2);
    QCOMPARE(bar.first, leftWidth + 4);
    QCOMPARE(bar.second, leftWidth + 4 + fractionWidth - 1);
    QCOMPARE(longestBlackRun(image, image.height() / 2 - 1), bar);
    QVERIFY(longestBlackRun(image, image.height() / 2 + 1).second - longestBlackRun(image, image.height() / 2 + 1).first
            < fractionWidth / 2);
}

void TestFormulaPicture::wideExponentWidensPicture()
{
    FormulaLabels wide = styleOne;
    wide.top = QStringLiteral("167");
    wide.bottom2 = QStringLiteral("0.711+0.123456789lgP+0.5lnP");
    const QFontMetrics text(textFont());
    const int baseWidth = text.horizontalAdvance(wide.bottom1);
    const int exponentWidth = QFontMetrics(exponentFont()).horizontalAdvance(wide.bottom2);
    QVERIFY(baseWidth + exponentWidth > text.horizontalAdvance(wide.top));

    const QImage image = renderFormulaPicture(wide);
    const int leftWidth = text.horizontalAdvance(QStringLiteral("q= "));
    QCOMPARE(image.width(),
             leftWidth + baseWidth + exponentWidth + text.horizontalAdvance(QStringLiteral(" (L/s.ha)")) + 8);
    const auto bar = longestBlackRun(image, image.height() / 2);
    QCOMPARE(bar.first, leftWidth + 4);
    QCOMPARE(bar.second - bar.first + 1, baseWidth + exponentWidth);
    // The exponent is drawn up to the end of the bar, not clipped.
    bool inkNearEnd = false;
    for (int y = image.height() / 2 + 1; y < image.height(); ++y)
        inkNearEnd = inkNearEnd || qGray(image.pixel(bar.second - 3, y)) < 128 || qGray(image.pixel(bar.second - 6, y)) < 128;
    QVERIFY(inkNearEnd);
}

void TestFormulaPicture::savedFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("bmp") << "f.bmp" << QByteArray("bmp");
    QTest::newRow("jpg") << "f.jpg" << QByteArray("jpeg");
    QTest::newRow("png") << "f.png" << QByteArray("png");
    QTest::newRow("upper-case extension") << "F.PNG" << QByteArray("png");
    QTest::newRow("mixed-case extension") << "g.Jpg" << QByteArray("jpeg");
}

void TestFormulaPicture::savedFormat()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    const QString fileName = m_dir.filePath(name);
    QVERIFY(SaveFormulaPicture(fileName, styleOne));

    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), format);
    const QImage image = reader.read();
    QCOMPARE(image.size(), renderFormulaPicture(styleOne).size());
    QCOMPARE(qGray(image.pixel(1, 1)), 255);
    if (format == "bmp") {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(int(quint8(file.readAll().at(28))), 24);  // bits per pixel in the header
    }
}

void TestFormulaPicture::otherExtensionWritesNothing()
{
    const QString fileName = m_dir.filePath(QStringLiteral("f.gif"));
    QVERIFY(SaveFormulaPicture(fileName, styleOne));
    QVERIFY(!QFileInfo::exists(fileName));
}

void TestFormulaPicture::unwritableFileFails()
{
    QString error;
    QVERIFY(!SaveFormulaPicture(m_dir.filePath(QStringLiteral("no folder/f.png")), styleOne, &error));
    QVERIFY(!error.isEmpty());
}

void TestFormulaPicture::exportFlow_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("chosenFilter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("format");

    QTest::newRow("bmp item, default name") << 1 << QString() << 1
                                            << QStringLiteral("暴雨强度公式(广东-广州-公式一).bmp") << QByteArray("bmp");
    QTest::newRow("png item, default name") << 3 << QString() << 3
                                            << QStringLiteral("暴雨强度公式(广东-广州-公式一).png") << QByteArray("png");
    QTest::newRow("jpg item, png type chosen") << 2 << QString() << 3
                                               << QStringLiteral("暴雨强度公式(广东-广州-公式一).png") << QByteArray("png");
    QTest::newRow("typed other extension") << 2 << QStringLiteral("mine.txt") << 2 << QStringLiteral("mine.jpg")
                                           << QByteArray("jpeg");
    QTest::newRow("typed without extension") << 1 << QStringLiteral("公式") << 1 << QStringLiteral("公式.bmp")
                                             << QByteArray("bmp");
}

void TestFormulaPicture::exportFlow()
{
    QFETCH(int, tag);
    QFETCH(QString, typed);
    QFETCH(int, chosenFilter);
    QFETCH(QString, written);
    QFETCH(QByteArray, format);

    QTemporaryDir dir;
    QString offeredName;
    int offeredFilter = 0;
    QStringList opened;
    FormulaPictureExportSteps steps;
    steps.askFileName = [&](QWidget *, const QString &defaultName, int filterIndex) {
        offeredName = defaultName;
        offeredFilter = filterIndex;
        return std::optional<ChosenPictureFile>(
            ChosenPictureFile{dir.filePath(typed.isEmpty() ? defaultName : typed), chosenFilter});
    };
    steps.openFile = [&](const QString &fileName) { opened.append(fileName); };
    steps.showError = [](QWidget *, const QString &message) { QFAIL(qPrintable(message)); };

    exportFormulaPicture(nullptr, tag, styleOne, QStringLiteral("广东"), QStringLiteral("广州"),
                         QStringLiteral("公式一"), steps);

    QCOMPARE(offeredName, defaultFormulaPictureName(QStringLiteral("广东"), QStringLiteral("广州"),
                                                    QStringLiteral("公式一"), tag));
    QCOMPARE(offeredFilter, tag);
    const QString fileName = dir.filePath(written);
    QCOMPARE(opened, QStringList{fileName});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), format);
    QVERIFY(reader.canRead());
}

void TestFormulaPicture::cancelWritesAndOpensNothing_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("typed");
    QTest::newRow("cancelled") << true << QString();
    QTest::newRow("blank name") << false << QStringLiteral("   ");
}

void TestFormulaPicture::cancelWritesAndOpensNothing()
{
    QFETCH(bool, cancelled);
    QFETCH(QString, typed);

    // A blank name is relative: anything written would land in the current folder.
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    bool opened = false;
    FormulaPictureExportSteps steps;
    steps.askFileName = [&](QWidget *, const QString &, int) {
        return cancelled ? std::nullopt : std::optional<ChosenPictureFile>(ChosenPictureFile{typed, 1});
    };
    steps.openFile = [&](const QString &) { opened = true; };
    steps.showError = [&](QWidget *, const QString &) { opened = true; };

    exportFormulaPicture(nullptr, 1, styleOne, QStringLiteral("广东"), QStringLiteral("广州"),
                         QStringLiteral("公式一"), steps);
    QDir::setCurrent(previous);
    QVERIFY(!opened);
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void TestFormulaPicture::writeErrorIsShownAndNothingOpened()
{
    QStringList shown;
    bool opened = false;
    FormulaPictureExportSteps steps;
    steps.askFileName = [&](QWidget *, const QString &, int) {
        return std::optional<ChosenPictureFile>(ChosenPictureFile{m_dir.filePath(QStringLiteral("none/f")), 3});
    };
    steps.openFile = [&](const QString &) { opened = true; };
    steps.showError = [&](QWidget *, const QString &message) { shown.append(message); };

    exportFormulaPicture(nullptr, 3, styleOne, QString(), QString(), QString(), steps);
    QVERIFY(!opened);
    QCOMPARE(shown.size(), 1);
    QVERIFY(!shown.constFirst().isEmpty());
}

void TestFormulaPicture::otherPictureIsReplacedOnlyWhenAllowed_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("cancelled") << false;
    QTest::newRow("confirmed") << true;
}

// "图.jpg" saved as a PNG is written as "图.png"; an existing "图.png" is
// the user's to keep unless he says otherwise.
void TestFormulaPicture::otherPictureIsReplacedOnlyWhenAllowed()
{
    QFETCH(bool, answer);

    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("图.png"));
    {
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("another picture");
    }
    QStringList asked;
    bool opened = false;
    FormulaPictureExportSteps steps;
    steps.askFileName = [&](QWidget *, const QString &, int) {
        return std::optional<ChosenPictureFile>(ChosenPictureFile{dir.filePath(QStringLiteral("图.jpg")), 3});
    };
    steps.confirmReplace = [&](QWidget *, const QString &chosenName, const QString &fileName) {
        asked << QFileInfo(chosenName).fileName() << QFileInfo(fileName).fileName();
        return answer;
    };
    steps.openFile = [&](const QString &) { opened = true; };
    steps.showError = [](QWidget *, const QString &message) { QFAIL(qPrintable(message)); };

    exportFormulaPicture(nullptr, 3, styleOne, QString(), QString(), QString(), steps);
    QCOMPARE(asked, (QStringList{"图.jpg", "图.png"}));
    QCOMPARE(opened, answer);
    QFile file(other);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll() != QByteArray("another picture"), answer);
}

// Formula texts carry standards' numbers and conditions ("DB4201/T",
// "t>5min"): the suggested name stays one file name, in this folder, that
// every system can hold.
void TestFormulaPicture::defaultNameIsOneFileName_data()
{
    QTest::addColumn<QString>("formulaText");
    QTest::addColumn<QString>("name");
    QTest::newRow("standard's number") << QStringLiteral("公式一 DB4201/T 641-2020 中心城区 总公式")
                                       << QStringLiteral("暴雨强度公式(湖北-武汉-公式一 DB4201_T 641-2020 中心城区 总公式).png");
    QTest::newRow("formula as text") << QStringLiteral("公式二 2013版 短历时 q=885[1+1.58lg(P+0.66)]/(t+6.37)^0.604")
                                     << QStringLiteral("暴雨强度公式(湖北-武汉-公式二 2013版 短历时 q=885[1+1.58lg(P+0.66)]_(t+6.37)^0.604).png");
    QTest::newRow("conditions") << QStringLiteral("公式二 2025修订 总公式II(5~180min, 10<P≤100) t>5min")
                                << QStringLiteral("暴雨强度公式(湖北-武汉-公式二 2025修订 总公式II(5~180min, 10_P≤100) t_5min).png");
    QTest::newRow("every character Windows refuses") << QStringLiteral("a\\b:c*d?e\"f|g")
                                                     << QStringLiteral("暴雨强度公式(湖北-武汉-a_b_c_d_e_f_g).png");
}

void TestFormulaPicture::defaultNameIsOneFileName()
{
    QFETCH(QString, formulaText);
    QFETCH(QString, name);
    const QString suggested = defaultFormulaPictureName(QStringLiteral("湖北"), QStringLiteral("武汉"), formulaText, 3);
    QCOMPARE(suggested, name);
    QCOMPARE(QFileInfo(suggested).fileName(), suggested);
}

QTEST_MAIN(TestFormulaPicture)

#include "tst_formulapicture.moc"
