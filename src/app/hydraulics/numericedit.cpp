#include "hydraulics/numericedit.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

void acceptOnlyDigitsAndPoint(QLineEdit *edit)
{
    static const QRegularExpression digitsAndPoints(QStringLiteral("[0-9.]*"));
    edit->setValidator(new QRegularExpressionValidator(digitsAndPoints, edit));
}
