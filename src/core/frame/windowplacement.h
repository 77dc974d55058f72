#pragma once

#include <QList>
#include <QRect>

// Whether a main window rectangle saved at exit (its normal geometry, frame
// excluded, in desktop coordinates) can be used again at the next start: it
// must have a size and lie wholly inside the available area of one of the
// screens present now. A rectangle saved on a screen since removed, or
// larger than any screen left, is not used; the window then takes its
// first-start size, centred.
bool windowRectFitsAScreen(const QRect &saved, const QList<QRect> &availableScreens);
