// libFuzzer target: the settings file "options.ini" (UTF-8 with or without
// its mark, or UTF-16 by mark): any bytes give settings, never a crash; a key
// written into the file's lines as they stand reads back as written.
#include "frame/pluvixerror.h"
#include "frame/settingsfile.h"
#include "frame/textfilelines.h"
#include "hydraulics/inifile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        settingsFromBytes(bytes);
    } catch (const PluvixError &) {
    }

    QStringList lines;
    try {
        lines = textFileLinesFromBytes(bytes).lines;
    } catch (const PluvixError &) {
        return 0;
    }
    const qsizetype before = lines.size();
    writeIniValue(lines, QStringLiteral("LASTDATA"), QStringLiteral("省"), QStringLiteral("广东省"));
    writeIniValue(lines, QStringLiteral("OPTIONS"), QStringLiteral("显示适用范围图示"), QStringLiteral("0"));
    // At most a blank line, a section line and the key for each value.
    if (lines.size() > before + 6)
        std::abort();
    const IniFile ini = IniFile::fromText(lines.join(QLatin1Char('\n')));
    if (ini.value(QStringLiteral("LASTDATA"), QStringLiteral("省")) != QStringLiteral("广东省")
        || ini.value(QStringLiteral("OPTIONS"), QStringLiteral("显示适用范围图示")) != QStringLiteral("0"))
        std::abort();
    return 0;
}
