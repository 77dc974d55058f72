#include "catalogue/hintrefresher.h"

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

void HintRefresher::refresh()
{
    // The hint was closed (the pointer left, a key or a click) or another
    // one replaced it: nothing to refresh any more.
    if (!m_widget || !QToolTip::isVisible() || QToolTip::text() != m_shown) {
        m_timer.stop();
        return;
    }
    const QString current = m_widget->toolTip();
    if (current == m_shown)
        return;
    m_shown = current;
    if (current.isEmpty()) {
        QToolTip::hideText();
        m_timer.stop();
        return;
    }
    QToolTip::showText(m_globalPos, current, m_widget);
}
