#pragma once

#include "counting/StockComputation.h"

#include <QWidget>

#include <functional>

class AppContext;
class GridView;
class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

/// The tab "ΑΝΟΙΧΤΑ ΠΑΚΕΤΑ": the scan field over the open-packs table, the selling direction,
/// and the buttons that clear the count and close the shift. It only lays the controls out;
/// the main window connects them.
class OpenPacksTab : public QWidget
{
    Q_OBJECT

public:
    explicit OpenPacksTab(AppContext &context, QWidget *parent = nullptr);

    /// The scan field. Its invitation is the placeholder text, since a programmatic text
    /// longer than the 16 characters of a barcode would be cut by the field.
    QLineEdit *Edit1;
    GridView *skratsgrid;
    QGroupBox *RADIOGROUP1;
    /// Ids 0, 1, 2 are the selling directions in the order shown.
    QButtonGroup *RADIOGROUP1Buttons;
    QLabel *Label12;
    QLabel *Label11;
    QPushButton *Button3;
    QPushButton *LMDButton1;
    /// Lies exactly over LMDButton1 and hides it while shown.
    QPushButton *button7;
    QPushButton *Button2;
    QPushButton *Button23;

    QMenu *PopupMenu1;
    QAction *N2;
    QAction *N12;
    QAction *N13;
    QAction *N5;
    QAction *N3;

    QMenu *PopupMenu6;
    QAction *N21;
    QAction *N22;

    /// The scan field turns green and empty when it takes the focus, red with its invitation
    /// when it loses it.
    void Edit1Enter();
    void Edit1Exit();
    /// Enter in the scan field: the scan of one ticket barcode.
    void Edit1KeyPress();
    /// The stock computation, shown in the bottom bar.
    void Button2Click();
    /// Saves the selling direction.
    void Button23Click();
    void RadioGroup1Click();
    /// "ΚΑΘΑΡΙΣΜΟΣ ΓΙΑ ΝΕΑ ΜΕΤΡΗΣΗ": a new count after a backup of the old one.
    void Button3Click();
    /// "ΑΝΑΙΡΕΣΗ ΚΑΘΑΡΙΣΜΟΣ": back to the count before the last clearing.
    void N21Click();
    /// "ΔΙΑΓΡΑΦΗ ΕΠΙΛΕΓΜΕΝΟ": deletes the selected row.
    void N2Click();
    void skratsgridSelectCell(int column, int row);
    void PopupMenu1Popup();
    int selectedRow() const { return m_selectedRow; }

signals:
    /// New bottom-bar totals after a stock computation.
    void stockComputed(const StockTotals &totals);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool guarded(const std::function<void()> &handler);
    bool firstRegistrationPending() const;
    void show(const StockTotals &totals);

    AppContext &m_ctx;
    int m_selectedRow = 0;
};
