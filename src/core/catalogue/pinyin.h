#pragma once

#include <QChar>
#include <QString>

#include <optional>

// Upper-case pinyin initial of one GB2312 double-byte character given by its
// lead and trail bytes. Level-1 characters (lead B0-D7) are ordered by pinyin
// and found by the first code of each letter; level-2 characters (lead D8-F7)
// by table. Three level-2 characters have a blank instead of a letter.
// No letter for any other code.
std::optional<QChar> PinyinInitialOf(uchar lead, uchar trail);

// Pinyin initials of a text, for search by typing: Chinese characters become
// their upper-case initials, ASCII characters pass through in their own case,
// characters without an initial (punctuation, full-width signs) vanish, and
// "[" and "]" are removed. "重庆" gives "CQ".
QString GetPinyinInitials(const QString &text);
