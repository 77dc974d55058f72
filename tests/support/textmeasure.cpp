#include "textmeasure.h"

int sevenPxPerChar(const QString &text)
{
    return int(text.size()) * 7;
}
