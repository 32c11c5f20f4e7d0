/*
 * Masks one cell while the style option is filled, so painting and shownText() get the same dots
 * and the model keeps the real text.
 */
#include "model/ui/SecretCellDelegate.h"

#include <QLineEdit>

SecretCellDelegate::SecretCellDelegate(int secretRow, int secretColumn, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_row(secretRow)
    , m_column(secretColumn)
{ }

bool SecretCellDelegate::isSecret(const QModelIndex &index) const
{
    // Both numbers are compared with the index as the view's model gives it.
    return index.row() == m_row && index.column() == m_column;
}

QString SecretCellDelegate::shownText(const QModelIndex &index) const
{
    QStyleOptionViewItem option;
    initStyleOption(&option, index);
    return option.text;
}

void SecretCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // One dot stands for one QChar, so "abcd" gives four; an empty cell stays visibly empty.
    if (isSecret(index) && !option->text.isEmpty())
        option->text = QString(option->text.size(), QChar(0x25CF));
}

QWidget *SecretCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The base class chooses the editor by the value's type, hence the cast.
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && isSecret(index))
        line->setEchoMode(QLineEdit::Password);
    return editor;
}
