#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// Evaluates the arithmetic texts that formulas become once P and t are filled
// in: decimal numbers, the constants "∏" and "e", + - * / ^ (all
// left-associative), the logarithm operator g (10g100 = 2, egx = ln x) and
// parentheses. The object holds only its constant table, so one instance can
// evaluate any number of texts.
class TFormula
{
public:
    TFormula();

    // Evaluates AFormulaStr; throws PluvixError with the exact message on failure.
    double Calc(const QString &AFormulaStr) const;

    // A text into which one number goes at several places, read once: the
    // pieces between those places, as QStringList::join would take them.
    class Program
    {
    public:
        Program();
        ~Program();
        Program(const Program &);
        Program(Program &&) noexcept;
        Program &operator=(const Program &);
        Program &operator=(Program &&) noexcept;

    private:
        friend class TFormula;
        struct Step;
        std::vector<Step> m_steps;  // postfix order
    };

    // The pieces read once, or nothing when the number could run together
    // with what stands beside one of its places (an operand character there,
    // spaces apart) or a piece holds the character that marks the places.
    std::optional<Program> Compile(const QStringList &pieces) const;

    // Calc(pieces.join(number)), bit for bit and with the same errors, for a
    // number text of ASCII digits and at most one "."; nothing for any other
    // text (which Calc must read with the rest).
    std::optional<double> Calc(const Program &program, QStringView number) const;

private:
    struct Postfix;

    static void ToPostfix(QStringView expr, bool zeroPrefixed, Postfix &tokens);
    double EvalPostfix(const Postfix &tokens) const;
    double TokenValue(QStringView token) const;

    // Named constants; keys compare case-sensitively.
    QHash<QString, double> ConstValue;
};
