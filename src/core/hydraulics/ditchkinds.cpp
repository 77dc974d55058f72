#include "hydraulics/ditchkinds.h"

#include <algorithm>

namespace {

const QString kRectangular = QStringLiteral("矩形");
const QString kTrapezoid = QStringLiteral("梯形");
const QString kOpenDitch = QStringLiteral("明沟");

} // namespace

const QStringList &DitchKinds()
{
    static const QStringList kinds{QStringLiteral("矩形明沟"), QStringLiteral("梯形明沟"),
                                   QStringLiteral("矩形暗沟"), QStringLiteral("梯形暗沟")};
    return kinds;
}

void SetDitchKinds(QStringList &list, bool remove)
{
    const QStringList &kinds = DitchKinds();
    const bool endsWithKinds =
        !list.isEmpty() && list.constLast().compare(kinds.constLast(), Qt::CaseInsensitive) == 0;
    if (remove) {
        if (endsWithKinds)
            list.erase(list.end() - std::min<qsizetype>(kinds.size(), list.size()), list.end());
    } else if (!endsWithKinds) {
        list.append(kinds);
    }
}

bool IsDitchKind(const QString &text)
{
    for (const QString &kind : DitchKinds()) {
        if (text.contains(kind))
            return true;
    }
    return false;
}

bool IsRectangularDitch(const QString &text)
{
    return IsDitchKind(text) && text.contains(kRectangular);
}

bool IsTrapezoidDitch(const QString &text)
{
    return IsDitchKind(text) && text.contains(kTrapezoid);
}

bool IsOpenDitch(const QString &text)
{
    return IsDitchKind(text) && text.contains(kOpenDitch);
}

int ditchKindIndex(const QString &text)
{
    const QStringList &kinds = DitchKinds();
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        if (text.compare(kinds.at(i), Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    }
    return 0;
}
