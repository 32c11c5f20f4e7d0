#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

/// The bar of totals under the tabs: open, closed and stock totals, the last-count total and
/// the shift sales, each a read-only field after its caption. The stock computation and the
/// shift closing write the fields.
class BottomBar : public QWidget
{
    Q_OBJECT

public:
    explicit BottomBar(QWidget *parent = nullptr);

    QLineEdit *Edit3; // "ΑΝΟΙΧΤΑ"
    QLineEdit *Edit4; // "ΚΛΕΙΣΤΑ"
    QLineEdit *Edit5; // "ΣΥΝΟΛΟ"
    /// "Τ.ΜΕΤΡΗΣΗ": a one-line memo, "0" until a value is loaded.
    QPlainTextEdit *ledit6;
    QLineEdit *Edit7; // "ΠΩΛΗΣΕΙΣ", yellow
};
