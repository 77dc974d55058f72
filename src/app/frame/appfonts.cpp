#include "frame/appfonts.h"

#include <QStringList>

namespace {

QFont fontOf(const QStringList &families, int pixelSize)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

QFont uiFont(int pixelSize)
{
    return fontOf({QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans CJK SC")}, pixelSize);
}

QFont serifFont(int pixelSize)
{
    return fontOf({QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC")}, pixelSize);
}
