#pragma once

#include <QStyledItemDelegate>

// Draws the items of a list with their text centred horizontally, as the
// return-period list shows its periods.
class CentredItemDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
