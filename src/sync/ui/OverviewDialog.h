#pragma once

#include "sync/AgencyOverview.h"
#include "sync/WatchedFolder.h"

#include <QDialog>

#include <functional>

class QLabel;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class TextCipher;

/// "ΣΥΝΟΨΗ ΠΡΑΚΤΟΡΕΙΩΝ": one row per watched agency, read in the background so that the
/// window stays usable; a column header sorts by that column, a double-click picks the agency.
class OverviewDialog : public QDialog
{
    Q_OBJECT

public:
    enum Column : int {
        Name,
        NewestCopy,
        LastCount,
        ClosedValue,
        LastShiftSales,
        LastShiftDate,
        DueForReturn,
        LastShiftDifference,
        WeekDifference,
        CorrectionsSinceClosing,
        Status,
        ColumnCount
    };

    /// @p formatTime shows a moment as the program writes dates and times.
    OverviewDialog(const QList<WatchedFolder::Agency> &agencies, const TextCipher &crypt1,
                   const AgencyOverview::Terms &terms, std::function<QString(const QDateTime &)> formatTime,
                   QWidget *parent = nullptr);

    /// Reads every agency again, in the background.
    void reload();
    /// True while the agencies are being read.
    bool loading() const { return m_loading; }

signals:
    /// The operator double-clicked the row of agency @p index.
    void agencyChosen(int index);
    /// Every agency was read and its row shown.
    void loaded();

private:
    void showRows(const QList<AgencyOverview::Row> &rows);
    void rowActivated(const QModelIndex &index);

    QList<WatchedFolder::Agency> m_agencies;
    const TextCipher &m_crypt1;
    AgencyOverview::Terms m_terms;
    std::function<QString(const QDateTime &)> m_formatTime;
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_sorter;
    QTableView *m_view;
    QLabel *m_state;
    bool m_loading = false;
};
