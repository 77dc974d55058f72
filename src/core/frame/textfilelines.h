#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// How a user's text file is stored. A file with a byte-order mark is in the
// Unicode encoding the mark names; a file without one is in GBK, the Chinese
// ANSI code page in which these files are written on Chinese systems, unless
// it is valid UTF-8 holding non-ASCII text, as Linux editors save it (GBK
// text of any length is practically never valid UTF-8).
enum class TextFileEncoding {
    Gbk,
    Utf8,        // with the mark EF BB BF
    Utf16LE,     // with the mark FF FE
    Utf16BE,     // with the mark FE FF
    Utf8NoMark,  // UTF-8 without a mark; written back without one
};

// A user's text file as a list of lines, with the encoding it was read in so
// that it can be written back in the same one. A file that did not exist is
// written in GBK.
struct TextFileLines
{
    QStringList lines;
    TextFileEncoding encoding = TextFileEncoding::Gbk;
};

// The encoding named by the byte-order mark at the start of the bytes; without
// one, UTF-8 for valid UTF-8 with non-ASCII text and GBK for the rest.
TextFileEncoding detectTextFileEncoding(const QByteArray &bytes);

// Decodes the bytes of a user's text file; the byte-order mark is not part of
// the text. Throws PluvixError when no GBK codec is available.
QString decodeTextFileBytes(const QByteArray &bytes, TextFileEncoding *encoding = nullptr);

// True when GBK holds every character of the text (it reads back the same).
// Throws PluvixError when no GBK codec is available.
bool gbkCanHold(const QString &text);

// Encodes text in the given encoding, with its byte-order mark in front for
// the Unicode ones that have one. Nothing is ever substituted: text that GBK
// cannot hold (a character outside GBK, such as 𠮷) is written as UTF-8 with
// a byte-order mark instead, which every reader of these files accepts.
QByteArray encodeTextFileBytes(const QString &text, TextFileEncoding encoding);

// Lines end at CR LF, a lone LF or a lone CR; a break after the last line
// does not add an empty line.
TextFileLines textFileLinesFromBytes(const QByteArray &bytes);
// Every line, the last one included, ended by CR LF; encoded as
// encodeTextFileBytes does.
QByteArray textFileLinesToBytes(const TextFileLines &file);

// Nothing when the file does not exist. Throws PluvixError with the system's
// message when it exists but cannot be read.
std::optional<TextFileLines> readTextFileLines(const QString &fileName);

// Replaces the file as a whole, atomically: a failed write leaves the old
// file as it was. Throws PluvixError with the system's message.
void writeTextFileLines(const QString &fileName, const TextFileLines &file);
