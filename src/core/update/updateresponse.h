#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>

// What the update endpoint answers: the latest version, the address of its
// archive and what is new in it.
struct UpdateInfo
{
    QString version;      // as sent, blanks around it removed
    QString archiveUrl;   // as sent, blanks around it removed
    QStringList news;     // the lines of what is new, in order
    bool newer = false;   // the version is greater than the running one
};
Q_DECLARE_METATYPE(UpdateInfo)

// Reads the endpoint's answer. The body is UTF-8 text; only the part before
// the first "@@@@" counts. In it every CR LF becomes "|" and the text is
// split at "|": field 1 is the version, field 2 the archive address, the
// rest are the news lines. Throws PluvixError when "@@@@" is missing, there
// are fewer than two fields or the version is not a number.
UpdateInfo parseUpdateResponse(const QByteArray &body, const QString &runningVersion);

// A version text read as a decimal number (blanks around it ignored), or
// nothing when it is not one.
std::optional<double> versionNumber(const QString &text);

// True when the version, read as a decimal number, is greater than the
// running one: 2.3 is newer than 2.24, 2.100 is not. Throws PluvixError
// when the version is not a number.
bool isNewerVersion(const QString &version, const QString &runningVersion);
