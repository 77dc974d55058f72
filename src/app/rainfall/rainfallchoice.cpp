#include "rainfall/rainfallchoice.h"

#include "hydraulics/numberformat.h"

#include <QRegularExpression>

std::optional<double> numberFromEdit(const QString &text)
{
    return parseDecimal(text);
}

std::optional<QList<double>> numbersFromEdit(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,，\\s]+"));
    QList<double> values;
    for (const QString &item : text.split(separators, Qt::SkipEmptyParts)) {
        const std::optional<double> value = parseDecimal(item);
        if (!value)
            return std::nullopt;
        values << *value;
    }
    if (values.isEmpty())
        return std::nullopt;
    return values;
}
