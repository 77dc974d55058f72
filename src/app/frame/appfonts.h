#pragma once

#include <QFont>

// The two type faces the windows use. The Windows faces come first; on a
// desktop without them the Noto CJK faces of the same style take their place.

// "微软雅黑" (sans serif) at the given size in pixels.
QFont uiFont(int pixelSize);

// "宋体" (serif) at the given size in pixels.
QFont serifFont(int pixelSize);
