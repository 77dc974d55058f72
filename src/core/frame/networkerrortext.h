#pragma once

#include <QString>

class QNetworkReply;

// Why a finished transfer failed, in the program's words, or an empty text
// when it did not: an HTTP status from 400 on names the status and the
// server's reason; a network error the reasons a user meets most (refused,
// no such server, cut off, a time-out of silence_ms without data), the rest
// with the system's message.
QString networkErrorText(const QNetworkReply *reply, int silence_ms);
