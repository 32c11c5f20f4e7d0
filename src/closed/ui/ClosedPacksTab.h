#pragma once

#include <QWidget>

class AgencyData;
class GridView;
class QAction;
class QLineEdit;
class QMenu;

/// The tab "ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ": the reception field above the closed-packs table and the check
/// field below it, with the table's menu of closed-pack actions. The main window connects them.
class ClosedPacksTab : public QWidget
{
    Q_OBJECT

public:
    explicit ClosedPacksTab(AgencyData &agency, QWidget *parent = nullptr);

    /// Reception field; the invitation is its placeholder text (see OpenPacksTab::Edit1).
    QLineEdit *Edit2;
    GridView *kleistagrid;
    /// Check field; the invitation is its placeholder text.
    QLineEdit *Edit15;
    /// Hidden: today's date as the start-up wrote it.
    QLineEdit *Edit12;

    QMenu *PopupMenu2;
    QAction *N4;
    QAction *N11;
    QAction *N8;
    QAction *N7;
    QAction *N14;
    QAction *N16;
    QAction *N15;
    QAction *N1;
    QAction *N10;
    QAction *N6;
    QAction *N9;
};
