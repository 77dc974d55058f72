#pragma once

class QDialog;
class QPushButton;
class QVBoxLayout;

// Adds the centred row of the calculation dialogs to rows: "计  算"
// (btn_Calc, the default button) and "退  出" (Button1, closes the dialog).
// Returns the calculate button for the caller to connect.
QPushButton *addCalcQuitRow(QVBoxLayout *rows, QDialog *dialog);
