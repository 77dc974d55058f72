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
