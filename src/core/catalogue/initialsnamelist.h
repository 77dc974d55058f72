#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Names (provinces or cities) paired with their pinyin initials, kept sorted
// case-insensitively by the pair text "initials=name", so by initials and then
// by name. The initials are computed once, when a name is added, so that a
// search only compares prefixes.
class InitialsNameList
{
public:
    void clear();
    // Adds the name with its initials; an exact duplicate of a pair already
    // listed is ignored.
    void add(const QString &name);
    // In list order.
    QStringList names() const;
    // Exact name match.
    bool contains(const QString &name) const;
    // Names whose initials begin with the initials of the typed text (trimmed),
    // with its ASCII letters turned to upper case. Typed Latin letters thus
    // match the upper-case initials of Chinese characters, never a lower-case
    // letter kept in a name.
    QStringList namesMatching(const QString &typed) const;
    int size() const;

private:
    struct Entry
    {
        QString initials;
        QString name;
        QString pairText;
    };

    static bool sortsBefore(const Entry &left, const Entry &right);

    std::vector<Entry> m_entries;
};
