#include "hydraulics/calcquitbuttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QPushButton *addCalcQuitRow(QVBoxLayout *rows, QDialog *dialog)
{
    auto *calc = new QPushButton(QStringLiteral("计  算"), dialog);
    calc->setObjectName(QStringLiteral("btn_Calc"));
    calc->setDefault(true);
    auto *quit = new QPushButton(QStringLiteral("退  出"), dialog);
    quit->setObjectName(QStringLiteral("Button1"));
    QObject::connect(quit, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(calc);
    buttons->addWidget(quit);
    buttons->addStretch();
    rows->addLayout(buttons);
    return calc;
}
