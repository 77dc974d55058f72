#pragma once

#include <QSize>
#include <QString>

// The picture of a formula's area of application, looked up in the program's
// "res" folder, and the sizes of the window that shows it.

// The first existing picture file for a province and city, or an empty text
// when there is none. For each extension in the order ".jpg", ".png", ".gif",
// ".bmp" the names tried are: the province alone ("重庆.jpg"), the province
// with one of the special city names "广州" and "雄安新区" when the city's
// name contains it ("广东-广州.jpg"), then province and city ("北京-北京.jpg").
// A province picture therefore wins over every city picture of the province,
// and a ".jpg" over a ".png" of the same name.
QString findAreaPicture(const QString &resDir, const QString &province, const QString &city);

// pixels × dpi / 96, multiplied first so that the integer division loses as
// little as possible (the windows are laid out for 96 dots per inch).
int scaleToDpi(int pixels, int dpi);

// The compact client size of the area window: 300 × 350 px at 96 dpi.
QSize compactAreaWindowSize(int dpi);

// The client size after a double-click on the picture: the compact size when
// the window already shows the picture at its own width (scaled to the dpi),
// else the picture's own size scaled to the dpi.
QSize toggledAreaWindowSize(const QSize &pictureSize_px, int clientWidth_px, int dpi);
