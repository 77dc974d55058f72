// libFuzzer target: the user formula file "自定义暴雨强度公式.txt" as the
// catalogue reads it (encoding by byte-order mark, lines, hidden ids,
// provinces, cities, formulas and their texts). Any bytes must end in lists
// or a PluvixError, never a crash.
#include "catalogue/formulatext.h"
#include "catalogue/userformulafile.h"
#include "frame/pluvixerror.h"
#include "frame/textfilelines.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const QStringList lines = textFileLinesFromBytes(bytes).lines;
        userHiddenIds(lines);
        for (const QString &province : userFormulaProvinces(lines)) {
            for (const QString &city : userFormulaCities(lines, province)) {
                for (TFormulaObject &formula : userFormulasOfCity(lines, province, city))
                    BuildFormulaText(formula);
            }
        }
    } catch (const PluvixError &) {
    }
    return 0;
}
