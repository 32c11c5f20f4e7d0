#pragma once

#include <QWidget>

class AgencyData;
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
    explicit OpenPacksTab(AgencyData &agency, QWidget *parent = nullptr);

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
