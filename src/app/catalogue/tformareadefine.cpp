#include "catalogue/tformareadefine.h"

#include "catalogue/areapicture.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr int frameWidth_px = 2;
const QColor frameColour(64, 64, 64);

// Image_AreaDefine: paints the window's picture scaled to fit with its
// proportions kept, centred. Mouse handling stays with the window.
class AreaImage final : public QWidget
{
public:
    AreaImage(const QImage &picture, QWidget *parent)
        : QWidget(parent)
        , m_picture(picture)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_picture.isNull())
            return;
        QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_picture);
    }

private:
    const QImage &m_picture;
};

} // namespace

TFormAreaDefine::TFormAreaDefine(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("FormAreaDefine"));
    setWindowTitle(QStringLiteral("暴雨强度公式适用范围"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    m_image = new AreaImage(m_picture, this);
    m_image->setObjectName(QStringLiteral("Image_AreaDefine"));
    m_image->setToolTip(QStringLiteral("双击放大"));
    m_image->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(frameWidth_px, frameWidth_px, frameWidth_px, frameWidth_px);
    layout->addWidget(m_image);
}

bool TFormAreaDefine::loadPicture(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        return false;
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull())
        return false;
    m_picture = std::move(picture);
    m_pictureFile = fileName;
    m_image->update();
    return true;
}

int TFormAreaDefine::dpi() const
{
    // Qt lays windows out in device-independent pixels; the logical dpi is
    // what the platform asks fonts and layouts to grow by on top of that.
    return logicalDpiX();
}

void TFormAreaDefine::setCompactSize()
{
    resize(compactAreaWindowSize(dpi()));
}

void TFormAreaDefine::toggleSize()
{
    if (m_picture.isNull())
        return;
    resize(toggledAreaWindowSize(m_picture.size(), width(), dpi()));
}

void TFormAreaDefine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(frameColour, frameWidth_px));
    painter.setBrush(Qt::NoBrush);
    // A 2-px pen is centred on the path: inset by 1 px keeps it inside.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

bool TFormAreaDefine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_image && pictureMouseEvent(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Dragging by the picture: the platform moves the window when it can (also
// where a program may not place its own windows); otherwise the window
// follows the mouse. The move starts only once the mouse has travelled, so
// that a double-click still reaches the picture.
bool TFormAreaDefine::pictureMouseEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        m_pressed = false;
        toggleSize();
        return true;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_pressed = true;
        m_manualMove = false;
        m_pressOffset = mouse->globalPosition().toPoint() - pos();
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_pressed)
            return false;
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        if (!m_manualMove) {
            if ((global - pos() - m_pressOffset).manhattanLength() < QApplication::startDragDistance())
                return true;
            if (windowHandle() && windowHandle()->startSystemMove()) {
                m_pressed = false;
                return true;
            }
            m_manualMove = true;
        }
        move(global - m_pressOffset);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = false;
        m_manualMove = false;
        return true;
    default:
        return false;
    }
}

AreaPictureController::AreaPictureController(QWidget *mainWindow, QString resDir)
    : m_mainWindow(mainWindow)
    , m_resDir(std::move(resDir))
{
}

AreaPictureController::~AreaPictureController()
{
    destroyWindow();
}

void AreaPictureController::ShowAreaPicture(const QString &province, const QString &city)
{
    if (!m_window) {
        m_window = new TFormAreaDefine(m_mainWindow);
        m_window->setCompactSize();
    }
    const QString fileName = findAreaPicture(m_resDir, province, city);
    if (fileName.isEmpty() || !LoadAreaPicture(fileName))
        m_window->hide();
}

void AreaPictureController::destroyWindow()
{
    delete m_window.data();
}

void AreaPictureController::followMainWindow()
{
    if (m_window && m_window->isVisible())
        placeBesideMainWindow();
}

// Shows the picture beside the main window at the window's current size.
bool AreaPictureController::LoadAreaPicture(const QString &fileName)
{
    if (!m_window->loadPicture(fileName))
        return false;
    placeBesideMainWindow();
    m_window->show();
    return true;
}

void AreaPictureController::placeBesideMainWindow()
{
    const QRect mainFrame = m_mainWindow->frameGeometry();
    m_window->move(mainFrame.x() + mainFrame.width(), mainFrame.y());
}
