#pragma once

#include "counting/CountCheck.h"

#include <QWidget>

class Counting;
class GridView;
class Messenger;
class QAction;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class SessionState;
class Sounds;
class Table;

/// The tab "ΑΝΟΙΧΤΑ ΠΑΚΕΤΑ": the scan field over the open-packs table, the selling direction,
/// and the buttons that clear the count and close the shift. Its handlers read the controls,
/// ask the counting to act and show the outcome; the totals reach the bottom bar through the
/// counting's signal.
class OpenPacksTab : public QWidget
{
    Q_OBJECT

public:
    /// @p salesLimit: shift sales above it are shown before a closing (velkaro.ini, empty for
    /// none).
    OpenPacksTab(Counting &counting, Table &openPacks, const SessionState &session, Messenger &messenger,
                 Sounds &sounds, const QString &salesLimit, QWidget *parent = nullptr);

    /// Puts the keyboard into the scan field, ready for the scanner.
    void focusScanField();
    /// The arrow points at the closing button while something is counted.
    void updateClosingArrow();
    /// Table row of the operator's last selected cell (0 while none).
    int selectedRow() const { return m_selectedRow; }
    /// Whether the count is closed: the closing button then stays disabled until the next
    /// clearing. The answer to closeShiftRequested(), also when the closing failed, and to a
    /// first registration that was recorded.
    void setShiftClosed(bool closed);

signals:
    /// "ΚΑΤΑΧΩΡΗΣΗ ΠΩΛΗΣΕΩΝ" was pressed and the count check let it go on, with what it listed
    /// and the operator went on with (empty when it found nothing); the button is disabled
    /// until setShiftClosed() says otherwise.
    void closeShiftRequested(const QList<CountCheck::Finding> &confirmed);
    /// "ΠΡΩΤΗ ΚΑΤΑΧΩΡΗΣΗ" was pressed.
    void firstRegistrationRequested();
    /// A scan was refused, for the reason given in the program's words.
    void refused(const QString &reason);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void scanEntered();
    void sellingDirectionClicked(int index);
    void showSellingDirection(int index);
    void clearForNewCount();
    void undoClearing();
    void deleteSelectedRow();
    void updateRowMenu();
    void showFirstRegistration(bool pending);
    void closeShiftClicked();
    /// The check of the count before a closing: true to go on with it, what was listed then in
    /// @p confirmed.
    bool countCheckedBeforeClosing(QList<CountCheck::Finding> &confirmed);
    void showCountCheck();
    void scanFieldFocused();
    void scanFieldLeft();

    Counting &m_counting;
    Messenger &m_messenger;
    Sounds &m_sounds;
    QString m_salesLimit;
    int m_selectedRow = 0;

    QLineEdit *m_scanField;
    GridView *m_openPacksView;
    QButtonGroup *m_sellingDirections;
    QLabel *m_closingArrow;
    QPushButton *m_clearButton;
    QPushButton *m_closeShiftButton;
    QPushButton *m_countCheckButton;
    /// Lies exactly over the shift-closing button and hides it while shown.
    QPushButton *m_firstRegistrationButton;
    QMenu *m_rowMenu;
    QAction *m_halfPackReception;
};
