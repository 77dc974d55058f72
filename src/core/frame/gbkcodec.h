#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// GBK, the ANSI code page of Simplified Chinese Windows (code page 936), in
// which the files this program shares with the older Windows program are
// written. On Windows the system's own code page table converts; elsewhere
// Qt's converter (ICU), whose table is the same.

// Text decoded from GBK bytes: a byte sequence that is no GBK character gives
// U+FFFD and sets hasError; a lead byte alone at the very end gives nothing.
struct GbkDecoded
{
    QString text;
    bool hasError = false;
};

// Bytes encoded from text: a character GBK cannot hold gives a substitute
// byte ("?") and sets hasError.
struct GbkEncoded
{
    QByteArray bytes;
    bool hasError = false;
};

// Whether GBK conversion is possible here (always on Windows; on other
// systems when Qt was built with ICU).
bool gbkAvailable();

GbkDecoded decodeGbk(QByteArrayView bytes);
GbkEncoded encodeGbk(QStringView text);
