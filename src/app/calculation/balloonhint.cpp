#include "calculation/balloonhint.h"

#include "frame/appfonts.h"

#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>

namespace {

constexpr int kTail_px = 10;     // height of the tail that points at the edit
constexpr int kPadding_px = 8;   // space between the frame and the contents
constexpr int kIcon_px = 16;
constexpr int kRadius_px = 5;

} // namespace

BalloonHint::BalloonHint(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("BalloonHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFont(uiFont(12));
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &BalloonHint::hideHint);
}

void BalloonHint::showAt(QWidget *anchor, const QString &text, int showTime_ms)
{
    m_text = text;
    m_anchor = anchor;
    resize(balloonSize());
    // The shape is cut out of the window, so it needs no translucent
    // background (which an X server without compositing shows black).
    setMask(QRegion(balloonPath().toFillPolygon().toPolygon()));

    // The tail starts a little from the balloon's left edge and points at the
    // middle of the edit's lower edge.
    const QPoint target = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height() - 2));
    QPoint topLeft(target.x() - 3 * kTail_px, target.y());
    if (const QScreen *screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        topLeft.setX(qBound(available.left(), topLeft.x(), available.right() - width()));
    }
    move(topLeft);
    update();
    show();
    raise();
    m_hideTimer.start(showTime_ms);
}

void BalloonHint::hideHint()
{
    m_hideTimer.stop();
    hide();
}

QSize BalloonHint::balloonSize() const
{
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(m_text);
    const int bodyHeight = qMax(kIcon_px, metrics.height()) + 2 * kPadding_px;
    return {kPadding_px + kIcon_px + 6 + textWidth + kPadding_px + 1, kTail_px + bodyHeight + 1};
}

// The body with the tail rising from its upper edge towards the edit.
QPainterPath BalloonHint::balloonPath() const
{
    const QRectF body(0.5, kTail_px + 0.5, width() - 1.0, height() - kTail_px - 1.0);
    const qreal tailX = 3 * kTail_px;
    QPainterPath path;
    path.addRoundedRect(body, kRadius_px, kRadius_px);
    QPainterPath tail;
    tail.moveTo(tailX - kTail_px * 0.7, body.top() + 1);
    tail.lineTo(tailX, 0.5);
    tail.lineTo(tailX + kTail_px * 0.2, body.top() + 1);
    tail.closeSubpath();
    return path.united(tail);
}

void BalloonHint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(QPen(QColor(0x76, 0x76, 0x76), 1));
    painter.setBrush(QColor(0xff, 0xff, 0xe1));
    painter.drawPath(balloonPath());

    const int contentTop = kTail_px + kPadding_px;
    const int contentHeight = height() - contentTop - kPadding_px;
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    icon.paint(&painter, QRect(kPadding_px, contentTop + (contentHeight - kIcon_px) / 2, kIcon_px, kIcon_px));

    painter.setPen(Qt::black);
    const QRect textRect(kPadding_px + kIcon_px + 6, contentTop, width(), contentHeight);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

void BalloonHint::mousePressEvent(QMouseEvent *)
{
    hideHint();
}
