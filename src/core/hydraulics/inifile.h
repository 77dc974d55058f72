#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A read-only Windows-style ini (profile) file: "[section]" headers,
// "key=value" lines, ";" comment lines and blank lines; whitespace around
// section names, keys and values is trimmed. Section and key lookups ignore
// letter case and take the first match, as the Windows profile functions do.
// Values are returned as written: no quotes are removed.
//
// QSettings is not used for this: Qt 6 reads ini files as UTF-8 only, so the
// GBK files this program meets come out garbled, and it writes non-ASCII
// section names as %U escapes that the Windows profile functions, the other
// readers of these files, do not understand.
class IniFile
{
public:
    IniFile() = default;

    // Text with a byte-order mark is decoded accordingly (UTF-8, UTF-16);
    // text without one is GBK, the Chinese ANSI code page. Throws PluvixError
    // when no GBK codec is available.
    static IniFile fromBytes(const QByteArray &bytes);
    static IniFile fromText(const QString &text);
    // Nothing when the file does not exist or cannot be read.
    static std::optional<IniFile> load(const QString &fileName);

    // Section names in file order, duplicates included.
    QStringList sectionNames() const;
    bool hasSection(const QString &section) const;
    // The value of the key in the first section of that name, or defaultValue
    // when the section or the key is missing.
    QString value(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    // The value of the key in the section at that position of sectionNames().
    QString valueAt(qsizetype sectionIndex, const QString &key, const QString &defaultValue = QString()) const;

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };

    const Section *findSection(const QString &section) const;
    static QString keyValue(const Section &section, const QString &key, const QString &defaultValue);

    QList<Section> m_sections;
};

// Writes key=value into the lines of an ini file the way the Windows profile
// functions do, keeping every other line as it stands: the first section of
// that name (letter case ignored) gets the value in its first line of the key
// (letter case ignored), or in a new line after its last entry; a missing
// section is appended at the end, after a blank line.
void writeIniValue(QStringList &lines, const QString &section, const QString &key, const QString &value);
