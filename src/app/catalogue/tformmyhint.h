#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class QLabel;

// The modal window that explains an input: one of nine pictures, chosen by
// the tag of the label button that was clicked (1 重现期P, 2 降雨历时t,
// 3 流量校正系数k, 4 汇水面积F, 5 综合径流系数ψ, 6 管道数量n, 7 坡度,
// 8 管道材质, 9 边坡系数). A click on the picture closes it.
class TFormMyHint final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int pictureCount = 9;

    explicit TFormMyHint(QWidget *mainWindow);

    // Shows only the picture of the tag, sizes the client area to it and
    // sets the caption: the button caption without its last character (the
    // colon). False for a tag without a picture (nothing changes then).
    bool preparePicture(int tag, const QString &buttonCaption);
    // The picture label of a tag (objectName "Image<tag>"), or nullptr.
    QLabel *picture(int tag) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<QLabel *> m_pictures;  // index tag - 1
};

// btn_RepeatYearClick: shows the explanation picture of a label button
// modally, centred over the main window. The window is created on first use
// as a child of the main window and reused for the whole run.
void showHint(QWidget *mainWindow, int tag, const QString &buttonCaption);
