#include "rainfall/rainfallchoice.h"

#include "frame/formulasession.h"
#include "frame/pluvixerror.h"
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

std::unique_ptr<IntensitySource> openContextSource(const RainfallContext &context, QString &message)
{
    if (!context.session)
        return nullptr;
    try {
        return std::make_unique<IntensitySource>(context.session->database(), context.session->userFormulaLines(),
                                                 context.choice);
    } catch (const PluvixError &error) {
        message = QStringLiteral("出错：") + error.message();
        return nullptr;
    }
}
