#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// The error balloon of the input edits: a small frameless window with an
// error icon and one line of text, whose tail points at the edit that holds
// the bad number. It never takes the focus and hides itself after a while.
class BalloonHint final : public QWidget
{
    Q_OBJECT

public:
    explicit BalloonHint(QWidget *parent);

    // Shows the text under the anchor (pointing at its lower middle) for
    // showTime_ms milliseconds; a hint already shown is replaced.
    void showAt(QWidget *anchor, const QString &text, int showTime_ms = 5000);
    void hideHint();

    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QSize balloonSize() const;
    QPainterPath balloonPath() const;

    QString m_text;
    QPointer<QWidget> m_anchor;
    QTimer m_hideTimer;
};
