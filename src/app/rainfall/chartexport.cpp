#include "rainfall/chartexport.h"

#include "frame/pluvixerror.h"
#include "rainfall/rainfallexport.h"

#include <QBuffer>
#include <QChartView>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace {

void writeAtomically(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw PluvixError(file.errorString());
    file.write(bytes);
    if (!file.commit())
        throw PluvixError(file.errorString());
}

void showSaveError(QWidget *parent, const PluvixError &error)
{
    QMessageBox::critical(parent, QStringLiteral("错误"), QStringLiteral("出错：") + error.message());
}

} // namespace

void writeChartPng(QChartView *view, const QString &fileName)
{
    const QImage image = view->grab().toImage();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw PluvixError(QStringLiteral("无法生成PNG图片"));
    writeAtomically(fileName, bytes);
}

void writeChartSvg(QChartView *view, const QString &fileName, const QString &title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(view->size());
    generator.setViewBox(QRect(QPoint(0, 0), view->size()));
    generator.setTitle(title);
    QPainter painter;
    if (!painter.begin(&generator))
        throw PluvixError(QStringLiteral("无法生成SVG图片"));
    view->render(&painter);
    painter.end();
    writeAtomically(fileName, bytes);
}

QString saveChartPicture(QWidget *parent, QChartView *view, const QString &baseName, bool svg)
{
    const QString fileName = QFileDialog::getSaveFileName(
        parent, QStringLiteral("保存图片"), baseName + (svg ? QStringLiteral(".svg") : QStringLiteral(".png")),
        svg ? QStringLiteral("SVG图片 (*.svg)") : QStringLiteral("PNG图片 (*.png)"));
    if (fileName.isEmpty())
        return {};
    try {
        if (svg)
            writeChartSvg(view, fileName, baseName);
        else
            writeChartPng(view, fileName);
    } catch (const PluvixError &error) {
        showSaveError(parent, error);
        return {};
    }
    return fileName;
}

QString saveTextExport(QWidget *parent, const QString &suggestedName, const QString &filter, const QString &text,
                       bool byteOrderMark)
{
    const QString fileName = QFileDialog::getSaveFileName(parent, QStringLiteral("保存"), suggestedName, filter);
    if (fileName.isEmpty())
        return {};
    try {
        if (byteOrderMark)
            saveUtf8WithBom(fileName, text);
        else
            writeAtomically(fileName, text.toUtf8());
    } catch (const PluvixError &error) {
        showSaveError(parent, error);
        return {};
    }
    return fileName;
}
