#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The maker signs every update archive with Ed25519 (libsodium): the
// signature of the archive's exact bytes lies next to it, at the archive's
// address with ".sig" appended, as one line of base64 (64 bytes). The
// program trusts the public keys listed in "update-keys.txt" in its folder:
// one base64 key (32 bytes) per line; blank lines and lines beginning with
// "#" are skipped. No private key ever ships with the program.

QString updateKeysFileName();  // "update-keys.txt"

// The keys of the text of an "update-keys.txt". Throws PluvixError naming
// the line when a line is not a base64 public key.
QList<QByteArray> parseTrustedUpdateKeys(const QByteArray &text);

// The keys of "<appDir>/update-keys.txt"; none when the file is missing.
// Throws PluvixError when it cannot be read or has a bad line.
QList<QByteArray> readTrustedUpdateKeys(const QString &appDir);

// Throws PluvixError when there is no trusted key: nothing can be verified.
void requireTrustedUpdateKeys(const QList<QByteArray> &trustedKeys);

// The 64 signature bytes of a ".sig" file's text (blanks and line breaks
// around the base64 are ignored). Throws PluvixError when it is anything else.
QByteArray parseUpdateSignature(const QByteArray &text);

// True when the signature is valid for the data under one of the keys.
bool isSignedByAny(QByteArrayView data, const QByteArray &signature, const QList<QByteArray> &keys);
