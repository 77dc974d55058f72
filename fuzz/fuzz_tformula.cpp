// libFuzzer target: any text must give a finite value or a PluvixError, and
// the text read once with its "T"s as the places of a number must give, for
// any such number, the very value or error of the text with the number
// written in.
#include "calculation/tformula.h"
#include "frame/pluvixerror.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Outcome
{
    double value = 0;
    QString error;
};

template <typename Evaluate>
Outcome outcomeOf(Evaluate evaluate)
{
    Outcome outcome;
    try {
        outcome.value = evaluate();
        if (!std::isfinite(outcome.value))
            std::abort();
    } catch (const PluvixError &error) {
        outcome.error = error.message();
    }
    return outcome;
}

bool same(const Outcome &a, const Outcome &b)
{
    return a.error == b.error && std::memcmp(&a.value, &b.value, sizeof a.value) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const TFormula formula;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    outcomeOf([&] { return formula.Calc(text); });

    const QStringList pieces = text.split(QLatin1Char('T'));
    const std::optional<TFormula::Program> program = formula.Compile(pieces);
    if (!program)
        return 0;
    for (const QString number : {QStringLiteral("5"), QStringLiteral("0.95"), QStringLiteral("1440.000000001")}) {
        const Outcome written = outcomeOf([&] { return formula.Calc(pieces.join(number)); });
        const Outcome compiled = outcomeOf([&] { return *formula.Calc(*program, number); });
        if (!same(written, compiled))
            std::abort();
    }
    return 0;
}
