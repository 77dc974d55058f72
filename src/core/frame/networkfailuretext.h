#pragma once

#include <QString>

class QNetworkReply;

// A failed transfer in the program's words, for the reasons a user meets
// most: the server's HTTP status ("服务器返回HTTP 500 Internal Server Error"),
// a refused connection, an unknown host, a connection closed early, a failed
// TLS handshake; anything else "网络错误：" and Qt's text. Empty when the
// reply has no error. A timeout is the caller's to word (it knows its limit).
QString NetworkFailureText(const QNetworkReply &reply);
