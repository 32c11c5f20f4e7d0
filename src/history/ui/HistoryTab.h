#pragma once

#include <QWidget>

class AgencyData;
class GridView;
class QAction;
class QMenu;
class QTabWidget;

/// The tab "ΙΣΤΟΡΙΚΟ": the sales history and the reception history on two inner tabs, each
/// with its context menu. The main window connects them.
class HistoryTab : public QWidget
{
    Q_OBJECT

public:
    explicit HistoryTab(AgencyData &agency, QWidget *parent = nullptr);

    /// Index 0 "ΙΣΤΟΡΙΚΟ ΠΩΛΗΣΕΩΝ", index 1 "ΙΣΤΟΡΙΚΟ ΠΑΡΑΛΑΒΗΣ" (shown first).
    QTabWidget *LMDPageControl2;
    GridView *istorikogrid;
    GridView *paralavigrid;

    /// Sales history menu: save, separator, trim.
    QMenu *PopupMenu3;
    QAction *A1;
    QAction *N18;
    QAction *N19;

    /// Reception history menu.
    QMenu *PopupMenu5;
    QAction *N20;
};
