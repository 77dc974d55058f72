#include "frame/windowplacement.h"

#include <algorithm>

bool windowRectFitsAScreen(const QRect &saved, const QList<QRect> &availableScreens)
{
    if (saved.width() <= 0 || saved.height() <= 0)
        return false;
    return std::any_of(availableScreens.cbegin(), availableScreens.cend(),
                       [&saved](const QRect &screen) { return screen.contains(saved); });
}
