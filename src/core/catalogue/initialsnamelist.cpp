#include "catalogue/initialsnamelist.h"

#include "catalogue/pinyin.h"

#include <algorithm>

namespace {

QString toAsciiUpper(QString text)
{
    for (QChar &ch : text) {
        if (ch >= u'a' && ch <= u'z')
            ch = QChar(ch.unicode() - u'a' + u'A');
    }
    return text;
}

} // namespace

// Case-insensitive order of the pair texts; pairs equal but for case are
// both kept, ordered case-sensitively so the order does not depend on the
// order of adding.
bool InitialsNameList::sortsBefore(const Entry &left, const Entry &right)
{
    const int folded = QString::compare(left.pairText, right.pairText, Qt::CaseInsensitive);
    if (folded != 0)
        return folded < 0;
    return QString::compare(left.pairText, right.pairText, Qt::CaseSensitive) < 0;
}

void InitialsNameList::clear()
{
    m_entries.clear();
}

void InitialsNameList::add(const QString &name)
{
    Entry entry;
    entry.initials = GetPinyinInitials(name);
    entry.name = name;
    entry.pairText = entry.initials + QLatin1Char('=') + name;
    const auto place = std::lower_bound(m_entries.begin(), m_entries.end(), entry, &sortsBefore);
    if (place != m_entries.end() && place->pairText == entry.pairText)
        return;
    m_entries.insert(place, std::move(entry));
}

QStringList InitialsNameList::names() const
{
    QStringList result;
    result.reserve(size());
    for (const Entry &entry : m_entries)
        result.append(entry.name);
    return result;
}

bool InitialsNameList::contains(const QString &name) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [&name](const Entry &entry) { return entry.name == name; });
}

QStringList InitialsNameList::namesMatching(const QString &typed) const
{
    const QString key = toAsciiUpper(GetPinyinInitials(typed.trimmed()));
    QStringList result;
    for (const Entry &entry : m_entries) {
        if (entry.initials.startsWith(key))
            result.append(entry.name);
    }
    return result;
}

int InitialsNameList::size() const
{
    return static_cast<int>(m_entries.size());
}
