#include "frame/savefilename.h"

#include <QFileInfo>
#include <QMessageBox>

std::optional<QString> replaceFinalNameQuestion(const QString &chosenName, const QString &finalName)
{
    const QFileInfo chosen(chosenName);
    const QFileInfo final(finalName);
    if (chosen.absoluteFilePath() == final.absoluteFilePath())
        return std::nullopt;
    // A link that leads nowhere counts: writing follows it and creates its target.
    if (!final.exists() && !final.isSymLink())
        return std::nullopt;
    return QStringLiteral("“%1”已存在。\n要替换它吗？").arg(final.fileName());
}

bool confirmFinalSaveName(QWidget *parent, const QString &chosenName, const QString &finalName)
{
    const std::optional<QString> question = replaceFinalNameQuestion(chosenName, finalName);
    if (!question)
        return true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("确认"), *question, QMessageBox::Ok | QMessageBox::Cancel,
                    parent);
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}
