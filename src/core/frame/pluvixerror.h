#pragma once

#include <QString>
#include <exception>

// The error every core operation raises: it carries the exact message text
// that the handler which started the work shows to the user.
class PluvixError : public std::exception
{
public:
    explicit PluvixError(QString message);

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
