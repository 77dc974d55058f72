#pragma once

#include "catalogue/formulatext.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The typeset formula as a picture file (BMP, JPG or PNG), drawn larger than
// in the main window: the texts at 20 points, the exponent at 16 points.
// Points become pixels as on a 96 dpi screen (1 pt = 4/3 px, rounded): 27 px
// and 21 px.

// The picture: white, 24-bit RGB, the symbol and a blank on the left, the
// fraction with a 2-pixel bar, a blank and the unit on the right, 4 pixels of
// margin around.
QImage renderFormulaPicture(const FormulaLabels &labels);

// Draws the picture and writes it in the format of the file's extension
// (".bmp", ".jpg" or ".png", any letter case), atomically. Another extension
// writes nothing and succeeds. False when the file cannot be written, with
// the system's message in *errorMessage when given.
bool SaveFormulaPicture(const QString &fileName, const FormulaLabels &labels, QString *errorMessage = nullptr);

// "暴雨强度公式(province-city-formulaBoxText)" followed by ".bmp", ".jpg" or
// ".png" for tag 1, 2 or 3 (no extension for another tag). Characters no
// Windows file name may hold (\ / : * ? " < > |) become "_".
QString defaultFormulaPictureName(const QString &province, const QString &city, const QString &formulaBoxText,
                                  int tag);

// The file types of the save dialog, in order; filter indexes count from 1
// like the tags.
QStringList formulaPictureFilters();

// The chosen name with its extension (if any) replaced by that of the file
// type at filterIndex (1 ".bmp", 2 ".jpg", 3 ".png"); another index leaves the
// name as it is.
QString withChosenExtension(const QString &chosenName, int filterIndex);

// What the user chose in the save dialog.
struct ChosenPictureFile
{
    QString fileName;
    int filterIndex = 1;  // 1-based, as formulaPictureFilters()
};

// The steps of the export that talk to the user or the desktop. An empty
// function stands for the real one: the save dialog (file types strict,
// confirmation before overwriting), opening the file with the desktop's
// default program, and an error message box.
struct FormulaPictureExportSteps
{
    // Nothing when the user cancels.
    std::function<std::optional<ChosenPictureFile>(QWidget *parent, const QString &defaultName, int filterIndex)>
        askFileName;
    std::function<void(const QString &fileName)> openFile;
    std::function<void(QWidget *parent, const QString &message)> showError;
    // Asked when the name with its extension replaced is another existing
    // file: whether to overwrite it (confirmFinalSaveName).
    std::function<bool(QWidget *parent, const QString &chosenName, const QString &fileName)> confirmReplace;
};

// The picture items of the edit menu and the formula's pop-up menu (tag 1
// BMP, 2 JPG, 3 PNG): asks for a file with the tag's type preselected, gives
// the name the extension of the type chosen in the dialog, saves the picture
// and opens it.
void exportFormulaPicture(QWidget *parent, int tag, const FormulaLabels &labels, const QString &province,
                          const QString &city, const QString &formulaBoxText,
                          const FormulaPictureExportSteps &steps = {});
