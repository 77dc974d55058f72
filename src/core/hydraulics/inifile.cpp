#include "hydraulics/inifile.h"

#include "frame/textfilelines.h"

#include <QFile>

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    return fromText(decodeTextFileBytes(bytes));
}

IniFile IniFile::fromText(const QString &text)
{
    IniFile file;
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));

    Section *current = nullptr;
    const QStringList lines = normalised.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
            const qsizetype length = close > 0 ? close - 1 : -1;
            file.m_sections.append(Section{line.mid(1, length).trimmed(), {}});
            current = &file.m_sections.last();
            continue;
        }
        if (!current)
            continue;  // lines before the first section belong to no section
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            current->entries.append(Entry{line, QString()});
        else
            current->entries.append(Entry{line.left(equals).trimmed(), line.mid(equals + 1).trimmed()});
    }
    return file;
}

std::optional<IniFile> IniFile::load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromBytes(file.readAll());
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    names.reserve(m_sections.size());
    for (const Section &section : m_sections)
        names.append(section.name);
    return names;
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Section *found = findSection(section);
    return found ? keyValue(*found, key, defaultValue) : defaultValue;
}

QString IniFile::valueAt(qsizetype sectionIndex, const QString &key, const QString &defaultValue) const
{
    if (sectionIndex < 0 || sectionIndex >= m_sections.size())
        return defaultValue;
    return keyValue(m_sections.at(sectionIndex), key, defaultValue);
}

QString IniFile::keyValue(const Section &section, const QString &key, const QString &defaultValue)
{
    for (const Entry &entry : section.entries) {
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0)
            return entry.value;
    }
    return defaultValue;
}

const IniFile::Section *IniFile::findSection(const QString &section) const
{
    for (const Section &candidate : m_sections) {
        if (candidate.name.compare(section, Qt::CaseInsensitive) == 0)
            return &candidate;
    }
    return nullptr;
}

namespace {

// The name of a "[name]" line, trimmed as IniFile reads it; nothing for any
// other line.
std::optional<QString> iniSectionName(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = trimmed.lastIndexOf(QLatin1Char(']'));
    return trimmed.mid(1, close > 0 ? close - 1 : -1).trimmed();
}

bool isIniEntryLine(const QString &line)
{
    const QString trimmed = line.trimmed();
    return !trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char(';'));
}

QString iniLineKey(const QString &line)
{
    const QString trimmed = line.trimmed();
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    return equals < 0 ? trimmed : trimmed.left(equals).trimmed();
}

} // namespace

void writeIniValue(QStringList &lines, const QString &section, const QString &key, const QString &value)
{
    const QString line = key + QLatin1Char('=') + value;
    qsizetype begin = -1;
    for (qsizetype index = 0; index < lines.size() && begin < 0; ++index) {
        const std::optional<QString> name = iniSectionName(lines.at(index));
        if (name && name->compare(section, Qt::CaseInsensitive) == 0)
            begin = index + 1;
    }
    if (begin < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines.append(line);
        return;
    }
    qsizetype lastEntry = begin - 1;
    for (qsizetype index = begin; index < lines.size() && !iniSectionName(lines.at(index)); ++index) {
        if (!isIniEntryLine(lines.at(index)))
            continue;
        if (iniLineKey(lines.at(index)).compare(key, Qt::CaseInsensitive) == 0) {
            lines[index] = line;
            return;
        }
        lastEntry = index;
    }
    lines.insert(lastEntry + 1, line);
}
