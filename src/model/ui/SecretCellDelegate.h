#pragma once

#include <QStyledItemDelegate>

/// Shows one cell as dots and edits it in a password field, so that a secret kept in a table
/// (the mail password of the settings) is never on screen in the clear.
class SecretCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    SecretCellDelegate(int secretRow, int secretColumn, QObject *parent = nullptr);

    /// The text the view paints for @p index.
    QString shownText(const QModelIndex &index) const;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    bool isSecret(const QModelIndex &index) const;

    int m_row;
    int m_column;
};
