#pragma once

#include <QString>
#include <QStringView>

#include <memory>

class QTextStream;

// Compact JSON written as it is produced, a chunk at a time, into a text
// stream: an answer of a 100,000-segment network holds millions of values,
// and QJsonDocument would first build all of them as a document. The text
// is byte for byte what QJsonDocument::toJson(Compact) gives for the same
// values in the same order, so that readers see no difference:
// - a double that is a whole number within ±2^53 as an integer ("10", and
//   "0" for -0.0), any other finite double in its shortest round-trip form,
//   decimal or with an exponent, whichever is shorter ("0.1", "1e-05",
//   "4e-04", "1.25e+17"); NaN and infinities as null;
// - strings with \" \\ \b \f \n \r \t, other control characters as \u00XX,
//   an unpaired surrogate as \uXXXX, everything else as it is.
// The writer keeps UTF-8: a UTF-8 stream on a device (the command line's
// standard output) gets the bytes straight, any other stream the text.
// Members are written in the order given: the caller writes an object's keys
// in the order QJsonObject keeps them (sorted) where it must match an answer
// QJsonDocument wrote before. Commas are the writer's business; the caller
// nests begin/end calls correctly.
class JsonWriter
{
public:
    explicit JsonWriter(QTextStream &out);
    ~JsonWriter();
    JsonWriter(const JsonWriter &) = delete;
    JsonWriter &operator=(const JsonWriter &) = delete;

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The name of the next member; keys are plain ASCII here and written
    // without escaping.
    void key(QLatin1StringView name);

    void value(double number);
    void value(int number) { value(qint64(number)); }
    void value(qint64 number);
    void value(bool flag);
    void value(QStringView text);
    void value(const QString &text) { value(QStringView(text)); }
    void value(QLatin1StringView text);
    void value(const char *) = delete;  // would become a bool
    void null();

    // Text after the JSON (the line end of an answer), as it is.
    void raw(QLatin1StringView text);
    // Hands what is written so far to the stream (also done on destruction).
    void flush();

private:
    // Room for `length` more bytes (at most the buffer's size) at the end
    // of the buffer, which is flushed first when they would not fit;
    // written() then takes what was put there.
    char *room(qsizetype length);
    void written(const char *end);
    // A comma when a member or element came before, into `out`.
    char *separated(char *out);
    void putAscii(const char *text, qsizetype length);
    void putText(const char16_t *text, qsizetype length);

    QTextStream &m_out;
    std::unique_ptr<char[]> m_buffer;  // UTF-8
    qsizetype m_used = 0;
    bool m_needComma = false;
};

// The text QJsonDocument writes for a double (see above); for the tests and
// for callers that place a number themselves.
QString JsonNumberText(double number);
