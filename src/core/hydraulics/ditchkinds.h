#pragma once

#include <QString>
#include <QStringList>

// The four ditch kinds offered beside the pipe materials, and the substring
// tests that tell a pipe material from a ditch kind. Every branch between pipe
// and ditch goes through these, so a segment cell such as "矩形明沟 0.013"
// (kind, blank, roughness) is recognised as well as the bare kind.

// "矩形明沟", "梯形明沟", "矩形暗沟", "梯形暗沟", in this order.
const QStringList &DitchKinds();

// remove = false: appends the four kinds unless the list already ends with
// "梯形暗沟" (so a second call changes nothing). remove = true: takes the four
// entries off the end when the list ends with "梯形暗沟", else leaves it alone.
// The end test ignores letter case.
void SetDitchKinds(QStringList &list, bool remove);

// Case-sensitive substring tests.
bool IsDitchKind(const QString &text);
bool IsRectangularDitch(const QString &text);
bool IsTrapezoidDitch(const QString &text);
bool IsOpenDitch(const QString &text);  // a ditch kind that is not open is closed ("暗沟")

// 1-based position of the text in DitchKinds() by whole-text comparison
// without regard to case; 0 for anything else (a pipe material).
int ditchKindIndex(const QString &text);
