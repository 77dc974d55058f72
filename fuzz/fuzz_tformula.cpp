// libFuzzer target: any text must give a finite value or a PluvixError.
#include "calculation/tformula.h"
#include "frame/pluvixerror.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const TFormula formula;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const double value = formula.Calc(text);
        if (!std::isfinite(value))
            std::abort();
    } catch (const PluvixError &) {
    }
    return 0;
}
