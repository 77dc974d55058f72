#include "catalogue/hintrefresher.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

HintRefresher::HintRefresher(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(refreshInterval_ms);
    connect(&m_timer, &QTimer::timeout, this, &HintRefresher::refresh);
}

bool HintRefresher::eventFilter(QObject *watched, QEvent *event)
{
    // A hint request travels from the control under the pointer up to the
    // first one that has a hint; the last control it reaches is the one
    // whose hint is shown. Controls that draw hints of their own (the items
    // of a list) have no hint text of their own and are left alone.
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        m_widget = static_cast<QWidget *>(watched);
        m_globalPos = static_cast<QHelpEvent *>(event)->globalPos();
        m_shown = m_widget->toolTip();
        if (m_shown.isEmpty())
            m_timer.stop();
        else
            m_timer.start();
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// The pointer is over the control, and no pop-up (a list dropped down, a
// menu) is open in front of it.
bool pointerRestsOn(const QWidget *widget)
{
    return widget->isVisible() && !QApplication::activePopupWidget()
           && widget->rect().contains(widget->mapFromGlobal(QCursor::pos()));
}

} // namespace

void HintRefresher::refresh()
{
    if (!m_widget) {
        m_timer.stop();
        return;
    }
    const QString current = m_widget->toolTip();
    if (QToolTip::isVisible()) {
        // Another control's hint replaced it: that one is not ours to follow.
        if (QToolTip::text() != m_shown) {
            m_timer.stop();
            return;
        }
        if (current == m_shown)
            return;
        m_shown = current;
        if (current.isEmpty()) {
            QToolTip::hideText();
            return;
        }
        QToolTip::showText(m_globalPos, current, m_widget);
        return;
    }
    // The hint was closed (a key, the wheel, its display time) while the
    // pointer stays: a text that changed since is shown again, as a hint
    // re-read while the pointer rests. Once the pointer leaves, nothing is.
    if (!pointerRestsOn(m_widget)) {
        m_timer.stop();
        return;
    }
    if (current == m_shown)
        return;
    m_shown = current;
    if (!current.isEmpty())
        QToolTip::showText(QCursor::pos(), current, m_widget);
}
