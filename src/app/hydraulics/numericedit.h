#pragma once

class QLineEdit;

// Lets the edit take only the digits 0-9 and the point (backspace and the
// other editing keys still work), as the tools' numeric fields do.
void acceptOnlyDigitsAndPoint(QLineEdit *edit);
