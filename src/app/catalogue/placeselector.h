#pragma once

#include <QComboBox>
#include <QStringList>

class QAbstractItemView;
class QCompleter;
class QLabel;

// The editable province or city box with the search by pinyin initials. It
// only shows names and reports what the user does; which names a typed text
// matches is decided by the window through InitialsNameList.
//
// While the user types, the box holds the filtered names with no item
// selected and the typed text kept; the list opens below the box (as a
// completer pop-up, so that typing goes on in the box). Picking a name from
// it, from the box's own drop-down list, by the arrow keys or by Enter on an
// exact name selects that item and emits chosen().
class PlaceSelector final : public QComboBox
{
    Q_OBJECT

public:
    explicit PlaceSelector(QWidget *parent = nullptr);

    // Refills the box with the names, keeping the selected name selected
    // when it is among them; emits nothing.
    void setNames(const QStringList &names);
    // Refills the box with the names found for a typed text: no item is
    // selected, the typed text stays with the caret after it, and the list
    // opens. Emits nothing.
    void showSearchResult(const QStringList &names, const QString &typed);
    // Opens the list of the names the box holds, below the box.
    void openList();
    // Closes that list.
    void closeList();

    bool hasSelection() const { return currentIndex() >= 0; }
    // The selected item's text, empty when none is selected.
    QString selectedName() const;
    // The name last selected: the selected item's text, or while search text
    // stands in the box, the item selected before the typing began. Empty
    // when the box was refilled without that name or a selection failed.
    QString chosenName() const;
    // Selects the item with exactly this text without emitting anything;
    // false (and nothing selected) when there is none.
    bool selectName(const QString &name);
    // Selects the first item (if any) without emitting anything.
    void selectFirst();

    void showPopup() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

signals:
    // The user changed the text by typing (no item is selected afterwards).
    void searchEdited(const QString &text);
    // The user selected an item.
    void chosen(const QString &name);
    // The box's own list is about to open.
    void aboutToDropDown();

private:
    void takeTyping(const QString &text);
    void takeCompletion(const QModelIndex &index);
    void takeActivated(int index);
    // Keeps chosenName() up to date after the selection was set.
    void rememberSelection();
    // A selected name wider than the edit is shown with its middle elided
    // while the box does not have the focus (the whole name is its tool tip);
    // with the focus the whole name shows again.
    void updateShownText();
    int namesWidth_px(const QAbstractItemView *view) const;

    QString m_chosen;
    QLabel *m_elided = nullptr;  // the elided name over the edit
    QCompleter *m_completer = nullptr;
};
