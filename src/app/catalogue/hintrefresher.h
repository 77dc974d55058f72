#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;

// ApplicationEvents1ShowHint: while the pointer rests on a control whose hint
// (tool tip) was shown, the hint is read again every 100 ms, so that a hint
// whose text changes meanwhile shows the new text; for example the formula
// box, whose hint names the formula selected. A hint emptied meanwhile is
// hidden; one closed meanwhile (a key, the wheel) is shown again when its
// text changes while the pointer still rests on the control. Installed once
// on the application by the main window.
class HintRefresher final : public QObject
{
    Q_OBJECT

public:
    static constexpr int refreshInterval_ms = 100;

    explicit HintRefresher(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    QTimer m_timer;
    QPointer<QWidget> m_widget;  // the control whose own hint is shown
    QPoint m_globalPos;          // where the hint was asked for
    QString m_shown;             // the text shown
};
