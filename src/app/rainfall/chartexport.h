#pragma once

#include <QString>

class QChartView;
class QWidget;

// Saves the chart of a chart view as a picture: asks for a file name (PNG
// or SVG by the extension filter given), writes it atomically, and shows
// "出错：" + the system message in a box captioned "错误" when it fails.
// Returns the file written, or an empty text.
QString saveChartPicture(QWidget *parent, QChartView *view, const QString &baseName, bool svg);

// The picture writers behind it; both throw PluvixError with the system's
// message when the file cannot be written.
void writeChartPng(QChartView *view, const QString &fileName);
void writeChartSvg(QChartView *view, const QString &fileName, const QString &title);

// Asks for a file name for a text export and writes the text as UTF-8, with
// a byte-order mark for spreadsheet files (CSV); errors as above.
QString saveTextExport(QWidget *parent, const QString &suggestedName, const QString &filter, const QString &text,
                       bool byteOrderMark);
