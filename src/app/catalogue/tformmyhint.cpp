#include "catalogue/tformmyhint.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

// The explanation picture of a tag, drawn from its SVG source at its natural
// size, sharp on screens with more than one device pixel per pixel.
QPixmap renderHintPicture(int tag, qreal devicePixelRatio)
{
    QSvgRenderer renderer(QStringLiteral(":/pictures/hint%1.svg").arg(tag));
    if (!renderer.isValid())
        return QPixmap();
    const QSize size = renderer.defaultSize();
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

} // namespace

TFormMyHint::TFormMyHint(QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FormMyHint"));
    setModal(true);
    const qreal ratio = devicePixelRatioF();
    for (int tag = 1; tag <= pictureCount; ++tag) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("Image%1").arg(tag));
        label->setProperty("tag", tag);
        label->setPixmap(renderHintPicture(tag, ratio));
        label->setCursor(Qt::PointingHandCursor);
        label->hide();
        label->installEventFilter(this);
        m_pictures.push_back(label);
    }
}

QLabel *TFormMyHint::picture(int tag) const
{
    if (tag < 1 || tag > pictureCount)
        return nullptr;
    return m_pictures[size_t(tag - 1)];
}

bool TFormMyHint::preparePicture(int tag, const QString &buttonCaption)
{
    QLabel *shown = picture(tag);
    if (!shown)
        return false;
    setWindowTitle(buttonCaption.left(buttonCaption.size() - 1));
    for (QLabel *label : m_pictures)
        label->setVisible(label == shown);
    const QSize size = shown->pixmap().deviceIndependentSize().toSize();
    shown->setGeometry(QRect(QPoint(0, 0), size));
    shown->raise();
    setFixedSize(size);
    return true;
}

bool TFormMyHint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QLabel *>(watched)) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void showHint(QWidget *mainWindow, int tag, const QString &buttonCaption)
{
    auto *hint = mainWindow->findChild<TFormMyHint *>(QString(), Qt::FindDirectChildrenOnly);
    if (!hint)
        hint = new TFormMyHint(mainWindow);
    if (!hint->preparePicture(tag, buttonCaption))
        return;
    // With its native window made, the platform can tell the frame's size.
    hint->winId();
    const QRect mainFrame = mainWindow->frameGeometry();
    const QSize hintFrame = hint->frameGeometry().size();
    hint->move(mainFrame.x() + (mainFrame.width() - hintFrame.width()) / 2,
               mainFrame.y() + (mainFrame.height() - hintFrame.height()) / 2);
    hint->exec();
}
