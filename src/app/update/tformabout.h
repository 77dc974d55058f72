#pragma once

#include "update/helpactions.h"

#include <QDialog>
#include <QString>

class QLabel;

// The about box: product name, version, number of formulas, date of the
// last database update and the link to the home page.
class TFormAbout final : public QDialog
{
    Q_OBJECT

public:
    explicit TFormAbout(QWidget *parent);

    // Fills the labels; an empty home-page address shows a plain notice
    // instead of a link.
    void setTexts(const QString &version, const QString &formulaCount, const QString &updateDate,
                  const QString &homePageUrl);
    // What opens the link (the system's default program when empty).
    void setUrlOpener(UrlOpener opener) { m_opener = std::move(opener); }

private:
    void LinkLabel1LinkClick(const QString &link);

    QLabel *m_version = nullptr;       // Label_Version
    QLabel *m_formulaCount = nullptr;  // Label_FormulaNum
    QLabel *m_updateDate = nullptr;    // Label_LastUpdateDate
    QLabel *m_link = nullptr;          // LinkLabel1
    UrlOpener m_opener;
};

// Menu_AboutClick: shows the about box modally, centred on the parent. The
// box is created on first use as a child of the parent and kept for the run.
void ShowAboutBox(QWidget *parent, const QString &version, const QString &formulaCount, const QString &updateDate,
                  const QString &homePageUrl);
