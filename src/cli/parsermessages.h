#pragma once

#include <QTranslator>

// Chinese texts for the errors QCommandLineParser reports (an unknown
// option, a missing or unexpected value), so that a bad option is reported
// in the same language as every other message. Installed only while a
// command line is parsed.
class ParserMessages final : public QTranslator
{
public:
    ParserMessages();
    ~ParserMessages() override;

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;

private:
    bool m_installed = false;
};
