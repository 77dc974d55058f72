#include "calculation/tformula.h"

#include "frame/asciitext.h"
#include "frame/pluvixerror.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

// One evaluation's token list in postfix order. Operand texts (with the
// spaces already dropped) are stored back to back in `text`; a token either
// names a slice of it or carries an operator character, so no token needs a
// string of its own.
struct TFormula::Postfix
{
    struct Token
    {
        qsizetype start = 0;
        qsizetype length = 0;
        char16_t op = 0; // 0 for an operand, else the operator or an unmatched "("
    };

    QVarLengthArray<char16_t, 128> text;
    QVarLengthArray<Token, 64> tokens;

    QStringView tokenText(const Token &token) const
    {
        return token.op != 0 ? QStringView(&token.op, 1)
                             : QStringView(text.constData() + token.start, token.length);
    }
};

namespace {

QString msgUnknownOperand() { return QStringLiteral("无法识别的数值!"); }
QString msgMissingOperand() { return QStringLiteral("缺少运算数"); }
QString msgLogArgument() { return QStringLiteral("对数的真数必须大于0"); }
QString msgLogBase() { return QStringLiteral("对数的底数无效"); }
QString msgNegativeBase() { return QStringLiteral("负数不能开非整数次方"); }
QString msgZeroNegativePower() { return QStringLiteral("0不能取负数次方"); }
QString msgOverflow() { return QStringLiteral("数值溢出"); }

template <typename T, qsizetype Prealloc>
T popLast(QVarLengthArray<T, Prealloc> &stack)
{
    const T top = stack.last();
    stack.removeLast();
    return top;
}

bool isOperatorChar(char16_t c)
{
    switch (c) {
    case u'(': case u')': case u'*': case u'+': case u'-': case u'/': case u'^': case u'g':
        return true;
    default:
        return false;
    }
}

// The six operators that take two operands; "(" and ")" are not among them.
bool isArithmeticOperator(char16_t c)
{
    return c != u'(' && c != u')' && isOperatorChar(c);
}

// Every character that is neither an operator nor the space belongs to an
// operand: digits, ".", ",", letters other than g, "∏", surrogate halves...
bool IsOperandChar(char16_t c)
{
    return c != u' ' && !isOperatorChar(c);
}

int OperatorPriority(char16_t op)
{
    switch (op) {
    case u'+': case u'-': return 1;
    case u'*': case u'/': return 2;
    case u'^': case u'g': return 3;
    default: return 0;
    }
}

// A decimal number: [digits][.digits] with at least one digit before the
// exponent and a digit after any point (".5" yes, "5." no), then optionally
// e or E followed by digits. No sign anywhere: "+" and "-" are operators.
bool IsNumber(QStringView token)
{
    const qsizetype size = token.size();
    qsizetype i = 0;
    while (i < size && isAsciiDigit(token[i]))
        ++i;
    bool mantissaOk = i > 0;
    if (i < size && token[i] == u'.') {
        const qsizetype fractionStart = ++i;
        while (i < size && isAsciiDigit(token[i]))
            ++i;
        mantissaOk = i > fractionStart;
    }
    if (!mantissaOk)
        return false;
    if (i < size && (token[i] == u'e' || token[i] == u'E')) {
        const qsizetype exponentStart = ++i;
        while (i < size && isAsciiDigit(token[i]))
            ++i;
        if (i == exponentStart)
            return false;
    }
    return i == size;
}

// Position of the leading significant digit of a number text that passed
// IsNumber, plus its written exponent: positive when the value is at least 1.
// Only the sign is used, to tell overflow from underflow when the text is
// beyond the range of a double.
long long decimalMagnitude(const char *p, const char *last)
{
    long long magnitude = 0;
    while (p != last && *p == '0')
        ++p;
    const char *integerStart = p;
    while (p != last && *p >= '0' && *p <= '9')
        ++p;
    if (p != integerStart) {
        magnitude = p - integerStart;
    } else if (p != last && *p == '.') {
        for (++p; p != last && *p == '0'; ++p)
            --magnitude;
    }
    while (p != last && *p != 'e' && *p != 'E')
        ++p;
    if (p != last) {
        long long exponent = 0;
        for (++p; p != last; ++p)
            exponent = std::min(exponent * 10 + (*p - '0'), 1'000'000'000'000LL);
        magnitude += exponent;
    }
    return magnitude;
}

double parseNumber(QStringView token)
{
    QVarLengthArray<char, 64> chars(token.size());
    for (qsizetype i = 0; i < token.size(); ++i)
        chars[i] = char(token[i].unicode());
    const char *first = chars.constData();
    const char *last = first + chars.size();
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large is an error; too small to be represented is zero.
        if (decimalMagnitude(first, last) > 0)
            throw PluvixError(msgOverflow());
        return 0.0;
    }
    return value;
}

// L^n for an integral n by repeated squaring. The exponent is halved as a
// double, so even n = 1e300 takes about a thousand steps.
double integralPower(const double base, const double exponent)
{
    double square = base;
    double n = std::fabs(exponent);
    double result = 1.0;
    while (n > 0) {
        if (std::fmod(n, 2.0) != 0)
            result *= square;
        n = std::floor(n / 2);
        if (n > 0)
            square *= square;
    }
    if (exponent >= 0)
        return result; // an infinity is reported by the caller as overflow
    if (result == 0) {
        if (base == 0)
            throw PluvixError(msgZeroNegativePower());
        throw PluvixError(msgOverflow()); // L^n underflowed, so L^-n is too large
    }
    // An infinite L^n gives 0 here: L^-n is simply too small for a double.
    return 1.0 / result;
}

double power(double base, double exponent)
{
    if (exponent == std::trunc(exponent))
        return integralPower(base, exponent);
    if (base == 0)
        return 0.0;
    if (base < 0)
        throw PluvixError(msgNegativeBase());
    return std::exp(exponent * std::log(base));
}

// Logarithm of `argument` to `base`.
double logarithm(double base, double argument)
{
    if (argument <= 0)
        throw PluvixError(msgLogArgument());
    if (base <= 0 || base == 1)
        throw PluvixError(msgLogBase());
    return std::log2(argument) / std::log2(base);
}

double ApplyOperator(char16_t op, double left, double right)
{
    double result = 0;
    switch (op) {
    case u'+': result = left + right; break;
    case u'-': result = left - right; break;
    case u'*': result = left * right; break;
    case u'/': result = right == 0 ? 0.0 : left / right; break;
    case u'^': result = power(left, right); break;
    case u'g': result = logarithm(left, right); break;
    default: break;
    }
    if (!std::isfinite(result))
        throw PluvixError(msgOverflow());
    return result;
}

// Evaluates a postfix list of `count` tokens: opAt(i) is the operator of
// token i (0 for an operand), valueAt(i) its value as an operand. The result
// is the value of the last operator applied; operands left on the stack are
// ignored, so 2(3+4) gives 7 and 2(3) gives 0.
template <typename OpAt, typename ValueAt>
double evaluatePostfix(qsizetype count, OpAt opAt, ValueAt valueAt)
{
    if (count == 0)
        return 0.0;
    if (count == 1)
        return valueAt(0);

    QVarLengthArray<double, 64> values;
    double result = 0.0;
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t op = opAt(i);
        if (!isArithmeticOperator(op)) {
            values.append(valueAt(i));
            continue;
        }
        if (values.size() < 2)
            throw PluvixError(msgMissingOperand());
        const double right = popLast(values);
        const double left = popLast(values);
        result = ApplyOperator(op, left, right);
        values.append(result);
    }
    return result;
}

// Marks the places of the number in a compiled text: a character of the
// private use area, which the evaluator reads as an operand character.
constexpr char16_t kNumberMark = u'\uE000';

bool isPlainDecimal(QStringView number)
{
    if (number.isEmpty())
        return false;
    return std::all_of(number.begin(), number.end(), [](QChar c) { return isAsciiDigit(c) || c == u'.'; });
}

// Whether the character nearest to `at` in the direction `step`, spaces
// skipped, would join an operand standing at `at`.
bool joinsOperand(QStringView text, qsizetype at, qsizetype step)
{
    for (qsizetype i = at + step; i >= 0 && i < text.size(); i += step) {
        if (text[i] != u' ')
            return IsOperandChar(text[i].unicode());
    }
    return false;
}

} // namespace

struct TFormula::Program::Step
{
    enum class Kind { Value, Number, Error };
    char16_t op = 0;
    Kind kind = Kind::Value;
    double value = 0;
    QString error;  // Kind::Error: what reading the operand throws
};

TFormula::Program::Program() = default;
TFormula::Program::~Program() = default;
TFormula::Program::Program(const Program &) = default;
TFormula::Program::Program(Program &&) noexcept = default;
TFormula::Program &TFormula::Program::operator=(const Program &) = default;
TFormula::Program &TFormula::Program::operator=(Program &&) noexcept = default;

TFormula::TFormula()
{
    ConstValue.insert(QStringLiteral("∏"), 3.1415926);
    ConstValue.insert(QStringLiteral("e"), 2.71828);
}

double TFormula::Calc(const QString &AFormulaStr) const
{
    if (AFormulaStr.isEmpty())
        throw PluvixError(QStringLiteral("无效的表达式"));

    // A leading sign is read as 0+x or 0-x; no other unary sign exists.
    const QChar first = AFormulaStr.front();
    const bool zeroPrefixed = first == u'+' || first == u'-';
    try {
        Postfix postfix;
        ToPostfix(AFormulaStr, zeroPrefixed, postfix);
        return EvalPostfix(postfix);
    } catch (const PluvixError &error) {
        throw PluvixError(QStringLiteral("出错：") + error.message());
    }
}

// Shunting-yard with a single operator stack. Spaces are skipped without
// ending the operand, a ")" without "(" is ignored, and an unmatched "(" is
// left in the token list, where evaluation rejects it as an operand.
void TFormula::ToPostfix(QStringView expr, bool zeroPrefixed, Postfix &postfix)
{
    auto &text = postfix.text;
    auto &tokens = postfix.tokens;
    QVarLengthArray<char16_t, 64> operators;

    if (zeroPrefixed)
        text.append(u'0');
    qsizetype operandStart = 0;
    const auto flushOperand = [&] {
        if (text.size() > operandStart) {
            tokens.append({operandStart, text.size() - operandStart, 0});
            operandStart = text.size();
        }
    };
    const auto output = [&](char16_t op) { tokens.append({0, 0, op}); };

    for (const QChar ch : expr) {
        const char16_t c = ch.unicode();
        if (c == u' ')
            continue;
        if (IsOperandChar(c)) {
            text.append(c);
            continue;
        }
        flushOperand();
        if (c == u'(') {
            operators.append(c);
        } else if (c == u')') {
            while (!operators.isEmpty()) {
                const char16_t top = popLast(operators);
                if (top == u'(')
                    break;
                output(top);
            }
        } else {
            // Equal priority leaves the stack first: every operator,
            // "^" included, is left-associative.
            while (!operators.isEmpty()
                   && OperatorPriority(c) <= OperatorPriority(operators.last()))
                output(popLast(operators));
            operators.append(c);
        }
    }
    flushOperand();
    while (!operators.isEmpty())
        output(popLast(operators));
}

double TFormula::EvalPostfix(const Postfix &postfix) const
{
    const auto &tokens = postfix.tokens;
    return evaluatePostfix(
            tokens.size(), [&](qsizetype i) { return tokens[i].op; },
            [&](qsizetype i) { return TokenValue(postfix.tokenText(tokens[i])); });
}

// The text is read as Calc reads it, with a mark where the number goes; each
// token's value as an operand (or the error reading it throws) is worked out
// here once, the number's when it is known.
std::optional<TFormula::Program> TFormula::Compile(const QStringList &pieces) const
{
    const QChar mark(kNumberMark);
    for (const QString &piece : pieces) {
        if (piece.contains(mark))
            return std::nullopt;
    }
    const QString text = pieces.join(mark);
    if (text.isEmpty())
        return std::nullopt;
    for (qsizetype at = text.indexOf(mark); at >= 0; at = text.indexOf(mark, at + 1)) {
        if (joinsOperand(text, at, -1) || joinsOperand(text, at, +1))
            return std::nullopt;
    }

    const QChar first = text.front();
    Postfix postfix;
    ToPostfix(text, first == u'+' || first == u'-', postfix);
    Program program;
    program.m_steps.reserve(std::size_t(postfix.tokens.size()));
    for (const auto &token : postfix.tokens) {
        Program::Step step;
        step.op = token.op;
        const QStringView tokenText = postfix.tokenText(token);
        if (token.op == 0 && tokenText == QStringView(&kNumberMark, 1)) {
            step.kind = Program::Step::Kind::Number;
        } else if (isArithmeticOperator(token.op) && postfix.tokens.size() > 1) {
            // Applied, never read as an operand: only a lone token is.
        } else {
            try {
                step.value = TokenValue(tokenText);
            } catch (const PluvixError &error) {
                step.kind = Program::Step::Kind::Error;
                step.error = error.message();
            }
        }
        program.m_steps.push_back(std::move(step));
    }
    return program;
}

std::optional<double> TFormula::Calc(const Program &program, QStringView number) const
{
    if (!isPlainDecimal(number))
        return std::nullopt;
    const std::vector<Program::Step> &steps = program.m_steps;
    try {
        return evaluatePostfix(
                qsizetype(steps.size()), [&](qsizetype i) { return steps[std::size_t(i)].op; },
                [&](qsizetype i) {
                    const Program::Step &step = steps[std::size_t(i)];
                    switch (step.kind) {
                    case Program::Step::Kind::Number:
                        return TokenValue(number);
                    case Program::Step::Kind::Error:
                        throw PluvixError(step.error);
                    case Program::Step::Kind::Value:
                        break;
                    }
                    return step.value;
                });
    } catch (const PluvixError &error) {
        throw PluvixError(QStringLiteral("出错：") + error.message());
    }
}

double TFormula::TokenValue(QStringView token) const
{
    if (IsNumber(token))
        return parseNumber(token);
    for (auto it = ConstValue.cbegin(); it != ConstValue.cend(); ++it) {
        if (it.key() == token)
            return it.value();
    }
    throw PluvixError(msgUnknownOperand());
}
