#include "numbertext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <cmath>

QString shortestNumberText(double value)
{
    // Plain decimals (100000, 0.0005) in the range where a reader takes them
    // in at a glance; the exponent form only beyond it, at the bounds
    // JavaScript's number-to-text conversion uses.
    const double magnitude = std::abs(value);
    if (value != 0 && std::isfinite(value) && (magnitude >= 1e21 || magnitude < 1e-6))
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString jsonValueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Double: return shortestNumberText(value.toDouble());
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null: return QStringLiteral("null");
    default: return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    }
}
