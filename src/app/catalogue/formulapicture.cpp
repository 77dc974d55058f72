#include "catalogue/formulapicture.h"

#include "frame/appfonts.h"
#include "frame/savefilename.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageWriter>
#include <QMessageBox>
#include <QPainter>
#include <QSaveFile>
#include <QUrl>

namespace {

const int textFont_pt = 20;
const int exponentFont_pt = 16;
const int margin_px = 4;
const int barWidth_px = 2;

// As a 96 dpi screen maps a font size in points to pixels (rounded).
int pointsToPixels(int size_pt)
{
    return (size_pt * 96 + 36) / 72;
}

// The extensions of the dialog's file types, in filter order.
const char *const filterExtensions[] = {".bmp", ".jpg", ".png"};
const int filterCount = 3;

QString extensionOfIndex(int index)
{
    if (index < 1 || index > filterCount)
        return QString();
    return QLatin1String(filterExtensions[index - 1]);
}

// The image format for the extension of the file name, empty when the
// picture is not written for it.
QByteArray imageFormatOf(const QString &fileName)
{
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    if (extension == QLatin1String("BMP"))
        return "BMP";
    if (extension == QLatin1String("JPG"))
        return "JPG";
    if (extension == QLatin1String("PNG"))
        return "PNG";
    return {};
}

std::optional<ChosenPictureFile> askWithDialog(QWidget *parent, const QString &defaultName, int filterIndex)
{
    const QStringList filters = formulaPictureFilters();
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(filterIndex - 1));
    dialog.selectFile(defaultName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ChosenPictureFile{dialog.selectedFiles().constFirst(),
                             static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

void openWithDesktop(const QString &fileName)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

void showErrorBox(QWidget *parent, const QString &message)
{
    QMessageBox::critical(parent, QStringLiteral("错误"), QStringLiteral("出错：") + message);
}

} // namespace

QImage renderFormulaPicture(const FormulaLabels &labels)
{
    const QFont textFont = uiFont(pointsToPixels(textFont_pt));
    const QFont exponentFont = uiFont(pointsToPixels(exponentFont_pt));
    const QFontMetrics text(textFont);
    const QFontMetrics exponent(exponentFont);

    const QString leftText = labels.left + QLatin1Char(' ');
    const QString rightText = QLatin1Char(' ') + labels.right;
    const int topWidth_px = text.horizontalAdvance(labels.top);
    const int baseWidth_px = text.horizontalAdvance(labels.bottom1);
    const int exponentWidth_px = exponent.horizontalAdvance(labels.bottom2);
    const int fractionWidth_px = qMax(topWidth_px, baseWidth_px + exponentWidth_px);
    const int leftWidth_px = text.horizontalAdvance(leftText);
    const int rightWidth_px = text.horizontalAdvance(rightText);
    // Every text at the large size has the same line height.
    const int lineHeight_px = text.height();

    const int width_px = leftWidth_px + fractionWidth_px + rightWidth_px + 2 * margin_px;
    const int height_px = 2 * lineHeight_px + 2 * margin_px;
    QImage image(width_px, height_px, QImage::Format_RGB888);
    image.fill(Qt::white);

    QPainter painter(&image);
    painter.setPen(Qt::black);
    // Texts are placed by their top-left corner; QPainter draws at the baseline.
    const auto drawAt = [&painter](const QFont &font, int x_px, int top_px, const QString &string) {
        painter.setFont(font);
        painter.drawText(x_px, top_px + QFontMetrics(font).ascent(), string);
    };

    drawAt(textFont, margin_px, (height_px - lineHeight_px) / 2, leftText);
    drawAt(textFont, leftWidth_px + (fractionWidth_px - topWidth_px) / 2 + margin_px,
           (height_px / 2 - lineHeight_px) / 2, labels.top);
    const int baseLeft_px = leftWidth_px + (fractionWidth_px - baseWidth_px - exponentWidth_px) / 2 + margin_px;
    const int baseTop_px = (height_px / 2 + lineHeight_px) / 2 + 2;
    drawAt(textFont, baseLeft_px, baseTop_px, labels.bottom1);
    drawAt(exponentFont, baseLeft_px + baseWidth_px, baseTop_px, labels.bottom2);
    drawAt(textFont, leftWidth_px + fractionWidth_px + margin_px, (height_px - lineHeight_px) / 2, rightText);
    // A line 2 pixels wide centred on the row height / 2 covers the row above
    // it and that row.
    painter.fillRect(leftWidth_px + margin_px, height_px / 2 - barWidth_px / 2, fractionWidth_px, barWidth_px,
                     Qt::black);
    painter.end();
    return image;
}

bool SaveFormulaPicture(const QString &fileName, const FormulaLabels &labels, QString *errorMessage)
{
    const QByteArray format = imageFormatOf(fileName);
    if (format.isEmpty())
        return true;

    const QImage image = renderFormulaPicture(labels);
    QSaveFile file(fileName);
    QString error;
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
    } else {
        QImageWriter writer(&file, format);
        if (!writer.write(image))
            error = writer.errorString();
        else if (!file.commit())
            error = file.errorString();
    }
    if (error.isEmpty())
        return true;
    if (errorMessage)
        *errorMessage = error;
    return false;
}

namespace {

// The text with every character that Windows refuses in a file name made
// "_": formula texts carry standards' numbers and conditions ("DB4201/T",
// "t>5min"), and a "/" would make the suggested name a path into a folder
// that does not exist. Done on every system, so the picture can be copied
// anywhere under its name.
QString fileNameText(QString text)
{
    const QStringView refused = u"\\/:*?\"<>|";
    for (QChar &character : text) {
        if (refused.contains(character))
            character = QLatin1Char('_');
    }
    return text;
}

} // namespace

QString defaultFormulaPictureName(const QString &province, const QString &city, const QString &formulaBoxText,
                                  int tag)
{
    return QStringLiteral("暴雨强度公式(%1-%2-%3)")
               .arg(fileNameText(province), fileNameText(city), fileNameText(formulaBoxText))
        + extensionOfIndex(tag);
}

QStringList formulaPictureFilters()
{
    return {QStringLiteral("位图文件 (*.bmp)"), QStringLiteral("JPG文件 (*.jpg)"), QStringLiteral("PNG文件 (*.png)")};
}

QString withChosenExtension(const QString &chosenName, int filterIndex)
{
    const QString extension = extensionOfIndex(filterIndex);
    if (extension.isEmpty())
        return chosenName;
    // Only a point in the last component of the path starts an extension.
    const qsizetype nameStart = chosenName.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype point = chosenName.lastIndexOf(QLatin1Char('.'));
    const QString stem = point >= nameStart ? chosenName.left(point) : chosenName;
    return stem + extension;
}

void exportFormulaPicture(QWidget *parent, int tag, const FormulaLabels &labels, const QString &province,
                          const QString &city, const QString &formulaBoxText, const FormulaPictureExportSteps &steps)
{
    const auto askFileName = steps.askFileName ? steps.askFileName : askWithDialog;
    const auto openFile = steps.openFile ? steps.openFile : openWithDesktop;
    const auto showError = steps.showError ? steps.showError : showErrorBox;
    const auto confirmReplace = steps.confirmReplace ? steps.confirmReplace : confirmFinalSaveName;

    const std::optional<ChosenPictureFile> chosen =
        askFileName(parent, defaultFormulaPictureName(province, city, formulaBoxText, tag), tag);
    if (!chosen || chosen->fileName.trimmed().isEmpty())
        return;
    const QString fileName = withChosenExtension(chosen->fileName, chosen->filterIndex);
    if (!confirmReplace(parent, chosen->fileName, fileName))
        return;
    QString error;
    if (!SaveFormulaPicture(fileName, labels, &error)) {
        showError(parent, error);
        return;
    }
    openFile(fileName);
}
