#pragma once

#include <QString>
#include <optional>

class QWidget;

// Save dialogs ask before overwriting the name the user chose, but several
// savers then write under a name of their own (net.dat saved as net.txt,
// r.csv exported as r.xlsx). When that final name differs from the chosen one
// and a file of that name exists, the user is asked again before it is
// overwritten.

// The question to ask, "“net.txt”已存在。\n要替换它吗？", or nothing when the
// final name is the chosen one or no file has it.
std::optional<QString> replaceFinalNameQuestion(const QString &chosenName, const QString &finalName);

// Asks the question of replaceFinalNameQuestion in a message box (caption
// "确认", question icon, OK and Cancel, Cancel preselected); true when no
// question is needed or the user answers OK.
bool confirmFinalSaveName(QWidget *parent, const QString &chosenName, const QString &finalName);
