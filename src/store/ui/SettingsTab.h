#pragma once

#include <QWidget>

class AgencyData;
class GridView;
class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;

/// The tab "ΡΥΘΜΙΣΕΙΣ": on the left the game catalogue with its entry fields, on the right the
/// settings table and its buttons, kept under the yellow lock panel until the admin code is
/// typed. The catalogue and the buttons below the panel stay usable while it is shown.
class SettingsTab : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsTab(AgencyData &agency, QWidget *parent = nullptr);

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeLockPanel();

    /// The part of the tab that the lock panel covers.
    QWidget *m_lockedArea;
};
