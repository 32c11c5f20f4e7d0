#pragma once

#include "catalogue/CatalogueEditing.h"

#include <QWidget>

#include <functional>

class AppContext;
class GridView;
class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

/// The tab "ΡΥΘΜΙΣΕΙΣ": on the left the game catalogue with its entry fields, on the right the
/// settings table and its buttons, kept under the yellow lock panel until the admin code is
/// typed. The catalogue and the buttons below the panel stay usable while it is shown.
class SettingsTab : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsTab(AppContext &context, QWidget *parent = nullptr);

    // Game catalogue.
    GridView *DATAGRID;
    QLineEdit *Edit9;
    QLineEdit *Edit10;
    QLineEdit *Edit11;
    /// Items "ΟΧΙ" (index 0, chosen) and "ΝΑΙ" (index 1).
    QComboBox *ComboBox1;
    QPushButton *Button6;
    QPushButton *Button1;
    QLineEdit *Edit14;
    QMenu *PopupMenu4;
    QAction *N17;

    // Settings table and the buttons under the lock.
    GridView *grido;
    QPushButton *Button25;
    QPushButton *Button9;
    QPushButton *Button29;

    // Outside the lock.
    QPushButton *Button26;
    QPushButton *Button27;

    /// The lock panel, 431 px high, over the settings table and Button25, Button9, Button29.
    /// While it is shown they are disabled as well; hiding it gives them back.
    QFrame *Panel2;
    QLineEdit *Edit6;

    /// Disarms the reset button three seconds after its first click.
    QTimer *Timer3;

    /// Enter in the password field: the right admin code hides the lock for the rest of the run.
    void Edit6KeyPress();
    /// The settings save; false when the file could not be written.
    bool Button25Click();
    void Button9Click();
    void Timer3Timer();
    /// "ΝΑΙ" in the reset dialog: deletes the count and history files and ends the program.
    void task1Buttons0Click();

    void Button6Click();
    void DATAGRIDSelectCell(int column, int row);
    void DATAGRIDDblClick();
    /// Every change of the main tab re-arms the guard of the catalogue removal.
    void rearmRemovalGuard();
    int selectedCatalogueRow() const { return m_selectedCatalogueRow; }
    const CatalogueEditing::RemovalGuard &removalGuard() const { return m_removalGuard; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeLockPanel();
    void connectHandlers();
    bool guarded(const std::function<void()> &handler);

    AppContext &m_ctx;
    int m_selectedCatalogueRow = 0;
    CatalogueEditing::RemovalGuard m_removalGuard;

    /// The part of the tab that the lock panel covers.
    QWidget *m_lockedArea;
};
