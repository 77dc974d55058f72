#include "maintenance/userpipesectionwriter.h"

#include "frame/pluvixerror.h"
#include "frame/userfilelock.h"
#include "hydraulics/ditchkinds.h"
#include "hydraulics/numberformat.h"
#include "hydraulics/pipematerialrules.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

namespace {

bool needsQuotes(const QString &entry)
{
    for (const QChar c : entry) {
        if (c.unicode() <= 0x20 || c == QLatin1Char('"') || c == QLatin1Char('|'))
            return true;
    }
    return false;
}

bool isPositiveNumber(const QString &text)
{
    const std::optional<double> value = parseDecimal(text);
    return value && *value > 0;
}

// The section name of a "[name]" line, or nothing for any other line.
std::optional<QString> sectionName(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = trimmed.lastIndexOf(QLatin1Char(']'));
    return trimmed.mid(1, close > 0 ? close - 1 : -1).trimmed();
}

bool isKeyLine(const QString &line, const QString &key)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
        return false;
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    const QString lineKey = equals < 0 ? trimmed : trimmed.left(equals).trimmed();
    return lineKey.compare(key, Qt::CaseInsensitive) == 0;
}

struct SectionEntry
{
    QString key;
    QString value;
    bool addWhenMissing = true;  // else only an existing line is replaced
};

QList<SectionEntry> sectionEntries(const PipeSectionValues &values)
{
    QList<SectionEntry> entries{
        {QStringLiteral("Diamter"), joinPipeList(values.nominalDiameters)},
        {QStringLiteral("InnerDiamter"), joinPipeList(values.innerDiameters)},
        {QStringLiteral("Prefix"), values.prefix},
        {QStringLiteral("CrudeRadio"), values.roughness},
        {QStringLiteral("PipeType"), values.pipeType},
    };
    const bool wallKnown = std::any_of(values.wallThicknesses.cbegin(), values.wallThicknesses.cend(),
                                       [](const QString &wall) { return !wall.trimmed().isEmpty(); });
    entries.append({QStringLiteral("WallThickness"), wallKnown ? joinPipeList(values.wallThicknesses) : QString(),
                    wallKnown});
    return entries;
}

} // namespace

QString joinPipeList(const QStringList &entries)
{
    if (entries.size() == 1 && entries.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList written;
    written.reserve(entries.size());
    for (const QString &entry : entries) {
        if (needsQuotes(entry))
            written.append(QLatin1Char('"') + QString(entry).replace(QLatin1String("\""), QLatin1String("\"\""))
                           + QLatin1Char('"'));
        else
            written.append(entry);
    }
    return written.join(QLatin1Char('|'));
}

std::optional<QString> pipeSectionError(const PipeSectionValues &values)
{
    if (values.name.trimmed().isEmpty())
        return QStringLiteral("管道材质名称不能为空");
    // The pipe-or-ditch branches test names for a ditch kind as a substring,
    // and the material lists end with the ditch kinds: a material so named
    // would be taken for a ditch everywhere.
    for (const QString &kind : DitchKinds()) {
        if (values.name.contains(kind))
            return QStringLiteral("管道材质名称不能含有沟渠类型“%1”").arg(kind);
    }
    if (values.nominalDiameters.size() != values.innerDiameters.size())
        return QStringLiteral("管径与计算内径的个数不一致");
    if (!values.wallThicknesses.isEmpty() && values.wallThicknesses.size() != values.nominalDiameters.size())
        return QStringLiteral("管径与壁厚的个数不一致");
    for (qsizetype row = 0; row < values.nominalDiameters.size(); ++row) {
        if (!isPositiveNumber(values.nominalDiameters.at(row)))
            return QStringLiteral("第%1行管径应为大于0的数值").arg(row + 1);
        if (!isPositiveNumber(values.innerDiameters.at(row)))
            return QStringLiteral("第%1行计算内径应为大于0的数值").arg(row + 1);
    }
    const std::optional<double> roughness = parseDecimal(values.roughness);
    if (!roughness || !isManningNInRange(*roughness))
        return QStringLiteral("粗糙系数n应为0.005～0.05之间的数值");
    return std::nullopt;
}

std::optional<QString> pipeSectionTextError(const PipeSectionValues &values)
{
    const auto breaksLines = [](const QString &text) {
        for (const QChar c : text) {
            if (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('=') || c == QLatin1Char('\r')
                || c == QLatin1Char('\n'))
                return true;
        }
        return false;
    };
    const QString message = QStringLiteral("[%1]不能含有“[”、“]”、“=”或换行符");
    if (breaksLines(values.name))
        return message.arg(QStringLiteral("管道材质"));
    if (breaksLines(values.prefix))
        return message.arg(QStringLiteral("管径符号"));
    return std::nullopt;
}

PipeSectionValues sortedByDiameter(const PipeSectionValues &values)
{
    const qsizetype rows = values.nominalDiameters.size();
    if (values.innerDiameters.size() != rows)
        return values;
    // A diameter that is not a number sorts after every number.
    const auto key = [](const QString &text) {
        return parseDecimal(text).value_or(std::numeric_limits<double>::infinity());
    };
    QList<qsizetype> order(rows);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return std::pair(key(values.nominalDiameters.at(a)), key(values.innerDiameters.at(a)))
               < std::pair(key(values.nominalDiameters.at(b)), key(values.innerDiameters.at(b)));
    });
    PipeSectionValues sorted = values;
    const bool walls = values.wallThicknesses.size() == rows;
    for (qsizetype row = 0; row < rows; ++row) {
        sorted.nominalDiameters[row] = values.nominalDiameters.at(order.at(row));
        sorted.innerDiameters[row] = values.innerDiameters.at(order.at(row));
        if (walls)
            sorted.wallThicknesses[row] = values.wallThicknesses.at(order.at(row));
    }
    return sorted;
}

QStringList withPipeSection(const QStringList &lines, const PipeSectionValues &values)
{
    QStringList result = lines;
    // The last section of exactly that name: [begin, end) are its entry lines.
    qsizetype begin = -1;
    for (qsizetype index = 0; index < result.size(); ++index) {
        if (sectionName(result.at(index)) == values.name)
            begin = index + 1;
    }
    if (begin < 0) {
        if (!result.isEmpty() && !result.last().trimmed().isEmpty())
            result.append(QString());
        result.append(QLatin1Char('[') + values.name + QLatin1Char(']'));
        begin = result.size();
    }
    qsizetype end = begin;
    while (end < result.size() && !sectionName(result.at(end)))
        ++end;

    for (const SectionEntry &entry : sectionEntries(values)) {
        const QString &key = entry.key;
        const QString line = key + QLatin1Char('=') + entry.value;
        qsizetype found = -1;
        qsizetype lastEntry = begin - 1;
        for (qsizetype index = begin; index < end; ++index) {
            if (!result.at(index).trimmed().isEmpty())
                lastEntry = index;
            if (found < 0 && isKeyLine(result.at(index), key))
                found = index;
        }
        if (found >= 0) {
            result[found] = line;
        } else if (entry.addWhenMissing) {
            result.insert(lastEntry + 1, line);
            ++end;
        }
    }
    return result;
}

void saveUserPipeSection(const QString &fileName, const PipeSectionValues &values)
{
    if (const std::optional<QString> error = pipeSectionTextError(values))
        throw PluvixError(*error);
    if (const std::optional<QString> error = pipeSectionError(values))
        throw PluvixError(*error);
    const UserFileLock lock(fileName);
    TextFileLines file;
    if (std::optional<TextFileLines> existing = readTextFileLines(fileName))
        file = std::move(*existing);
    // The searches take the smallest diameter that carries a flow whatever
    // the order, but lists shown and saved in ascending order read as users
    // expect.
    file.lines = withPipeSection(file.lines, sortedByDiameter(values));
    writeTextFileLines(fileName, file);
}
