#pragma once

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

// The borderless window beside the main window that shows the map of a
// formula's area of application: white, framed by 2-px lines, the picture
// Image_AreaDefine scaled to fit with its proportions kept and centred. A
// double-click on the picture toggles between the compact size and the
// picture's own size; the window is dragged by its picture. It never takes
// the focus from the main window.
class TFormAreaDefine final : public QWidget
{
    Q_OBJECT

public:
    explicit TFormAreaDefine(QWidget *mainWindow);

    // Loads a picture file; false when it is missing or cannot be read (the
    // shown picture is then kept).
    bool loadPicture(const QString &fileName);
    QString pictureFile() const { return m_pictureFile; }
    QSize pictureSize() const { return m_picture.size(); }

    // Dots per inch the window's sizes are scaled by (96 = no scaling).
    int dpi() const;
    void setCompactSize();
    // Image_AreaDefineDblClick: compact size <-> the picture's own size.
    void toggleSize();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pictureMouseEvent(QEvent *event);

    QWidget *m_image = nullptr;   // Image_AreaDefine
    QImage m_picture;
    QString m_pictureFile;
    QPoint m_pressOffset;         // mouse press relative to the window's top left
    bool m_pressed = false;
    bool m_manualMove = false;    // the platform cannot move the window itself
};

// Keeps the area window of the main window: created by the first picture
// search, reused while the menu item is ticked, hidden when a city has no
// picture, destroyed when the item is unticked.
class AreaPictureController
{
public:
    // resDir: the folder "res" of the program folder.
    AreaPictureController(QWidget *mainWindow, QString resDir);
    ~AreaPictureController();

    AreaPictureController(const AreaPictureController &) = delete;
    AreaPictureController &operator=(const AreaPictureController &) = delete;

    // Shows the picture of the province or city beside the main window, or
    // hides the window when there is none.
    void ShowAreaPicture(const QString &province, const QString &city);
    void destroyWindow();
    // Called when the main window has moved: a visible area window follows it.
    void followMainWindow();
    TFormAreaDefine *window() const { return m_window; }

private:
    bool LoadAreaPicture(const QString &fileName);
    void placeBesideMainWindow();

    QWidget *m_mainWindow;
    QString m_resDir;
    QPointer<TFormAreaDefine> m_window;
};
