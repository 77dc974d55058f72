#pragma once

#include "drawing/drawingnetwork.h"
#include "drawing/drawingsheet.h"
#include "drawing/picture.h"

#include <QMessageBox>
#include <QWidget>
#include <functional>

class PictureView;
class QComboBox;
class QLabel;
class QPrinter;
class QTabWidget;

// 平面图和纵断面图: the plan and the profile of the network on two tabs, zoom
// and pan, the profile's path chosen by its start manhole, print and print
// preview on A3 or A4 landscape, and saving as PDF, SVG, PNG or DXF. The
// drawings come from core/drawing; the window only shows and hands them on.
// Above the tabs a red line repeats the network's notice and says why a
// drawing could not be made.
class DrawingWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit DrawingWindow(QWidget *parent = nullptr);

    // Draws the network; the profile starts at the longest path's start,
    // or at the manhole chosen in the box while the network still has a path
    // from it. The tab, the sheet, zoom and pan stay as they are, so that the
    // window can follow a network that changes while it is open.
    void setNetwork(DrawingNetwork network);

    const DrawingNetwork &network() const { return m_network; }
    QTabWidget *tabs() const { return m_tabs; }
    PictureView *planView() const { return m_plan; }
    PictureView *profileView() const { return m_profile; }
    QComboBox *startBox() const { return m_start; }
    QComboBox *sheetBox() const { return m_sheet; }
    // The notice and the drawings' problems, hidden when there are none.
    QLabel *noticeLabel() const { return m_notice; }
    DrawingSheet sheet() const;
    // The drawing of the tab shown.
    const Picture &currentPicture() const;

    // Saves the drawing shown by the name's extension; false after a message.
    bool saveTo(const QString &fileName);
    // Prints the drawing shown on the printer, set to the chosen sheet.
    void printTo(QPrinter *printer) const;
    void preparePrinter(QPrinter &printer) const;

    // Messages and the file dialog go through these, so that tests can answer.
    std::function<void(QMessageBox::Icon icon, const QString &caption, const QString &text)> showMessage;
    std::function<QString(const QStringList &filters)> askSaveFileName;

private:
    void redrawPlan();
    void redrawProfile();
    void showNotice();
    void saveAs();
    void printPreview();
    void print();
    PictureView *currentView() const;

    DrawingNetwork m_network;
    QTabWidget *m_tabs = nullptr;
    PictureView *m_plan = nullptr;
    PictureView *m_profile = nullptr;
    QComboBox *m_start = nullptr;
    QComboBox *m_sheet = nullptr;
    QLabel *m_notice = nullptr;
    QString m_chosenStart;    // the profile's start as the user chose it; empty: the default
    QString m_planProblem;    // why the plan or the profile could not be drawn
    QString m_profileProblem;
};
