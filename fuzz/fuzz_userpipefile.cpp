// libFuzzer target: any bytes read as the user pipe file must parse, and a
// material written into them must read back with the values written, whatever
// else the file holds.
#include "frame/pluvixerror.h"
#include "frame/textfilelines.h"
#include "hydraulics/inifile.h"
#include "hydraulics/pipematerialrecord.h"
#include "maintenance/userpipesectionwriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TextFileLines file;
    try {
        file = textFileLinesFromBytes(bytes);
        const IniFile ini = IniFile::fromBytes(bytes);
        const qsizetype sections = ini.sectionNames().size();
        for (qsizetype i = 0; i < sections; ++i)
            splitDiameterList(ini.valueAt(i, QStringLiteral("Diamter")));
    } catch (const PluvixError &) {
        return 0;
    }

    const PipeSectionValues values{QStringLiteral("PE管"),
                                   {QStringLiteral("110"), QStringLiteral("160")},
                                   {QStringLiteral("100"), QStringLiteral("150")},
                                   QStringLiteral("dn"),
                                   QStringLiteral("0.009"),
                                   QStringLiteral("塑料管")};
    const QStringList written = withPipeSection(file.lines, values);
    const IniFile reread = IniFile::fromText(written.join(QStringLiteral("\r\n")));
    const qsizetype index = reread.sectionNames().lastIndexOf(values.name);
    if (index < 0 || reread.valueAt(index, QStringLiteral("Diamter")) != QStringLiteral("110|160")
        || reread.valueAt(index, QStringLiteral("InnerDiamter")) != QStringLiteral("100|150")
        || reread.valueAt(index, QStringLiteral("Prefix")) != values.prefix
        || reread.valueAt(index, QStringLiteral("CrudeRadio")) != values.roughness
        || reread.valueAt(index, QStringLiteral("PipeType")) != values.pipeType)
        std::abort();
    return 0;
}
