#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
struct StockTotals;

/// The bar of totals under the tabs: open, closed and stock totals, the last-count total and
/// the shift sales, each a read-only field after its caption.
class BottomBar : public QWidget
{
    Q_OBJECT

public:
    explicit BottomBar(QWidget *parent = nullptr);

    /// The totals of a stock computation.
    void showTotals(const StockTotals &totals);
    /// The last-count total "Τ.ΜΕΤΡΗΣΗ".
    void showLastCount(const QString &text);

private:
    QLineEdit *m_openTotal;
    QLineEdit *m_closedTotal;
    QLineEdit *m_stockTotal;
    /// A one-line memo, "0" until a value is loaded.
    QPlainTextEdit *m_lastCount;
    QLineEdit *m_shiftSales; // yellow
};
