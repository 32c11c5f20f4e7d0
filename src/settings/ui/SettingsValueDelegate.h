#pragma once

#include "model/ui/SecretCellDelegate.h"

/// The cells of the settings table: the mail password as dots, and a value that will not be
/// read as it is written (a switch other than 0 or 1, a count that is no number) on red.
/// Says which row the operator changed, and to what.
class SettingsValueDelegate : public SecretCellDelegate
{
    Q_OBJECT

public:
    explicit SettingsValueDelegate(QObject *parent = nullptr);

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

signals:
    /// The operator changed the value of settings row @p number.
    void valueEdited(int number, const QString &value) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
