/*
 * Paints misread settings values in warning colours and reports an edit only once the model's text
 * has really changed.
 */
#include "settings/ui/SettingsValueDelegate.h"

#include "config/Settings.h"
#include "config/SettingsRows.h"
#include "config/SettingsTable.h"

// Settings rows count from 1, model rows from 0.
SettingsValueDelegate::SettingsValueDelegate(QObject *parent)
    : SecretCellDelegate(SettingsRow::MailPassword - 1, SettingsTable::Value, parent)
{ }

void SettingsValueDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // Runs first, because it fills the option and would overwrite the colours set below.
    SecretCellDelegate::initStyleOption(option, index);
    if (index.column() != SettingsTable::Value)
        return;
    // The settings table has no header row: model row r is settings row r + 1.
    if (SettingsRows::misreadReason(index.row() + 1, index.data(Qt::EditRole).toString()).isEmpty())
        return;
    option->backgroundBrush = QColor(Qt::red);
    option->palette.setColor(QPalette::Text, Qt::white);
}

void SettingsValueDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                         const QModelIndex &index) const
{
    // Taken before the base class writes, since the index reads the model's current text.
    const QString before = index.data(Qt::EditRole).toString();
    SecretCellDelegate::setModelData(editor, model, index);
    const QString after = index.data(Qt::EditRole).toString();
    // An unchanged or rejected value emits nothing; a change in model row 4 is reported as 5.
    if (after != before)
        emit valueEdited(index.row() + 1, after);
}
