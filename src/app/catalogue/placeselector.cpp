#include "catalogue/placeselector.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QCompleter>
#include <QLineEdit>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

PlaceSelector::PlaceSelector(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(16);
    // The box's own inline completer would complete names by their first
    // characters; the search goes by initials instead.
    setCompleter(nullptr);
    lineEdit()->setPlaceholderText(QStringLiteral("输入首字母搜索"));
    lineEdit()->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
    setToolTip(QStringLiteral("输入首字母搜索"));

    // A completer pop-up shows the found names and hands every key it does not
    // use back to the edit, so the user can type on while the list is open.
    m_completer = new QCompleter(this);
    m_completer->setModel(model());
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setWidget(lineEdit());
    m_completer->popup()->setFont(font());

    connect(lineEdit(), &QLineEdit::textEdited, this, &PlaceSelector::takeTyping);
    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            &PlaceSelector::takeCompletion);
    connect(this, qOverload<int>(&QComboBox::activated), this, &PlaceSelector::takeActivated);
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, &PlaceSelector::updateShownText);

    m_elided = new QLabel(lineEdit());
    m_elided->setObjectName(QStringLiteral("ElidedName"));
    m_elided->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_elided->setAutoFillBackground(true);
    m_elided->setBackgroundRole(QPalette::Base);
    m_elided->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_elided->hide();
}

void PlaceSelector::setNames(const QStringList &names)
{
    const QString selected = selectedName();
    const QSignalBlocker blocker(this);
    clear();
    addItems(names);
    setCurrentIndex(selected.isEmpty() ? -1 : findText(selected, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (!hasSelection() && !names.contains(m_chosen))
        m_chosen.clear();
    rememberSelection();
    updateShownText();
}

void PlaceSelector::showSearchResult(const QStringList &names, const QString &typed)
{
    {
        const QSignalBlocker blocker(this);
        clear();
        addItems(names);
        setCurrentIndex(-1);
        setEditText(typed);
    }
    lineEdit()->deselect();
    lineEdit()->setCursorPosition(typed.size());
    openList();
}

void PlaceSelector::openList()
{
    if (!isVisible())
        return;
    // As wide as the box, or wider when a name needs it.
    QAbstractItemView *popup = m_completer->popup();
    popup->setCurrentIndex(QModelIndex());
    const QRect below(lineEdit()->mapFrom(this, QPoint(0, 0)), QSize(std::max(width(), namesWidth_px(popup)), height()));
    m_completer->complete(below);
}

QString PlaceSelector::selectedName() const
{
    return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

QString PlaceSelector::chosenName() const
{
    return hasSelection() ? selectedName() : m_chosen;
}

void PlaceSelector::rememberSelection()
{
    if (hasSelection())
        m_chosen = selectedName();
}

bool PlaceSelector::selectName(const QString &name)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_chosen = selectedName();
    updateShownText();
    return currentIndex() >= 0;
}

void PlaceSelector::selectFirst()
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(count() > 0 ? 0 : -1);
    m_chosen = selectedName();
    updateShownText();
}

void PlaceSelector::showPopup()
{
    closeList();
    emit aboutToDropDown();
    // The drop-down list is as wide as its longest name.
    view()->setMinimumWidth(namesWidth_px(view()));
    QComboBox::showPopup();
}

int PlaceSelector::namesWidth_px(const QAbstractItemView *view) const
{
    return view->sizeHintForColumn(0) + view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth() + 4;
}

void PlaceSelector::updateShownText()
{
    QLineEdit *edit = lineEdit();
    if (currentIndex() < 0) {
        setToolTip(QStringLiteral("输入首字母搜索"));
        m_elided->hide();
        return;
    }
    const QString name = itemText(currentIndex());
    setToolTip(name);
    // The edit keeps the whole name (currentText() stays the name); a label
    // laid over it shows the elided form.
    const QRect text = edit->contentsRect().adjusted(2, 0, -2, 0);  // the edit's own text margins
    if (edit->hasFocus() || edit->fontMetrics().horizontalAdvance(name) <= text.width()) {
        m_elided->hide();
        return;
    }
    m_elided->setFont(edit->font());
    m_elided->setGeometry(text);
    m_elided->setText(edit->fontMetrics().elidedText(name, Qt::ElideMiddle, text.width()));
    m_elided->show();
}

// The focus reaches the editable box itself (its edit's focus proxy).
void PlaceSelector::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    updateShownText();
}

void PlaceSelector::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    updateShownText();
}

void PlaceSelector::resizeEvent(QResizeEvent *event)
{
    QComboBox::resizeEvent(event);
    updateShownText();
}

// Typing leaves no item selected, whatever the text is.
void PlaceSelector::takeTyping(const QString &text)
{
    if (currentIndex() >= 0) {
        rememberSelection();
        const int caret = lineEdit()->cursorPosition();
        {
            const QSignalBlocker blocker(this);
            setCurrentIndex(-1);
            setEditText(text);
        }
        lineEdit()->setCursorPosition(caret);
    }
    emit searchEdited(text);
}

void PlaceSelector::closeList()
{
    m_completer->popup()->hide();
}

void PlaceSelector::takeCompletion(const QModelIndex &index)
{
    closeList();
    if (!index.isValid())
        return;
    {
        const QSignalBlocker blocker(this);
        setCurrentIndex(index.row());
    }
    rememberSelection();
    updateShownText();
    emit chosen(selectedName());
}

void PlaceSelector::takeActivated(int index)
{
    closeList();
    rememberSelection();
    if (index >= 0)
        emit chosen(itemText(index));
}
