// libFuzzer target: any bytes read as the user formula file must give lines
// that every reader and writer handles, or a PluvixError; a formula added to
// them must read back as written.
#include "catalogue/userformulafile.h"
#include "frame/pluvixerror.h"
#include "frame/textfilelines.h"
#include "maintenance/userformulawriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TextFileLines file;
    try {
        file = textFileLinesFromBytes(bytes);
    } catch (const PluvixError &) {
        return 0;
    }
    QStringList lines = file.lines;
    userHiddenIds(lines);
    // A few places are enough to reach every reader; all of them would cost
    // provinces × cities passes over the lines for each input.
    constexpr qsizetype kPlaces = 3;
    try {
        for (const QString &province : userFormulaProvinces(lines).mid(0, kPlaces)) {
            for (const QString &city : userFormulaCities(lines, province).mid(0, kPlaces))
                userFormulasOfCity(lines, province, city);
        }
    } catch (const PluvixError &) {
    }

    const UserFormulaEntry entry{QStringLiteral("测试省"), QStringLiteral("测试市"), 4369, QStringLiteral("2011"),
                                 QStringLiteral("0.811"), QStringLiteral("8"), QStringLiteral("0.711")};
    try {
        const int id = addUserFormula(lines, entry);
        const TFormulaObject added = userFormulaFromLine(lines.last(), int(lines.size()));
        if (added.id != QString::number(id) || added.a1 != entry.a1 || added.Formula_Type != entry.type)
            std::abort();
        deleteUserFormula(lines, added.id);
        if (lines != file.lines)
            std::abort();  // deleting the added formula gives the lines back
        deleteUserFormula(lines, QStringLiteral("12"));
        if (!userHiddenIds(lines).contains(QStringLiteral("12")))
            std::abort();
    } catch (const PluvixError &) {
    }
    return 0;
}
