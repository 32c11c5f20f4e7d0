#pragma once

#include "counting/CountCheck.h"
#include "counting/CountEditing.h"
#include "counting/OpenPackScan.h"
#include "counting/StockComputation.h"

#include <QObject>

#include <optional>

class AgencyData;
class DataStore;
class SessionState;
class TextCipher;

/// The counting of the open packs as the operator drives it: scans, the stock computation,
/// the clearing and its undo, the deletion of a row and the selling direction. Each call
/// changes the tables and saves what it changed; a file that cannot be written throws
/// FileError and ends the call there (a scan, the computation and a new count put the tables
/// back as they were before the call; the chosen direction stays). Every computation is
/// announced through stockComputed(), which the bottom bar follows.
class Counting : public QObject
{
    Q_OBJECT

public:
    Counting(AgencyData &data, const DataStore &store, const TextCipher &crypt2, const SessionState &session,
             QObject *parent = nullptr);

    /// One scanned barcode, in the selling direction in force.
    ScanOutcome scan(const QString &barcode);
    /// The stock computation on the tables as they stand; saved, but never in watching mode.
    StockTotals recompute();
    /// A new count after a backup of the current one.
    CountEditing::NewCountOutcome newCount();
    /// Back to the count before the last clearing.
    CountEditing::UndoOutcome undoClearing();
    /// Deletes one present data row; nothing happens (and nothing is returned) otherwise.
    std::optional<StockTotals> deleteRow(int row);

    /// Index of the selling direction in force (0 to 2, as the operator sees them).
    int sellingDirection() const { return m_sellingDirection; }
    /// Takes the direction over from the selling direction of the tables: this agency's at
    /// start, the watched agency's for each state of it shown in watching mode.
    void restoreSellingDirection();
    /// The operator chose another direction: kept and saved to its file.
    void chooseSellingDirection(int index);

    /// The stock computation for an action that saves more files with it (a closing): the
    /// closed packs are added to @p changes when they changed. Nothing is recounted when no
    /// text changed since the last computation. The totals are not announced.
    StockTotals computeInto(Changeset &changes, bool firstRegistrationPending);

    /// The totals of the bottom bar as they stand after the last computation or action.
    const StockTotals &totals() const { return m_totals; }
    /// An action that changes the totals without a stock computation (a reception) shows its
    /// own; they are announced as a computation's are.
    void updateTotals(const StockTotals &totals);

    /// This count against the last closing: packs not counted, ticket counts gone up, and the
    /// sales above @p salesLimit (as written in velkaro.ini, empty for none).
    QList<CountCheck::Finding> checkCount(const QString &salesLimit) const;

    /// The half-pack reception of the open packs' menu is offered only when the settings allow
    /// returns of closed packs.
    bool halfPackReceptionAllowed() const;

signals:
    void stockComputed(const StockTotals &totals);
    void sellingDirectionChanged(int index);

private:
    StockTotals announce(const StockTotals &totals);
    bool firstRegistrationPending() const;

    AgencyData &m_data;
    const DataStore &m_store;
    const TextCipher &m_crypt2;
    const SessionState &m_session;
    int m_sellingDirection = 0;
    StockTotals m_totals;
    // What the last scan's computation found, so that the next scan recounts only its row.
    StockMemo m_stockMemo;
};
