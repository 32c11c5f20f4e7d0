/*
 * Passes each counting action on to OpenPackScan, StockComputation or CountEditing and tells the
 * listeners the stock totals that come back. announce() also keeps the last totals, and
 * checkCount() takes the shift sales from them, so the totals of the current count must be
 * announced before it is checked. scan() and computeInto() share one memo of the computation,
 * while newCount(), undoClearing() and deleteRow() compute without it.
 */
#include "counting/Counting.h"

#include "agency/AgencyData.h"
#include "agency/AgencyTransaction.h"
#include "config/Settings.h"
#include "model/SessionState.h"
#include "store/Changeset.h"
#include "store/DataStore.h"

Counting::Counting(AgencyData &data, const DataStore &store, const TextCipher &crypt2,
                   const SessionState &session, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_store(store)
    , m_crypt2(crypt2)
    , m_session(session)
{ }

bool Counting::firstRegistrationPending() const
{
    return m_session.firstRegistrationPending();
}

StockTotals Counting::announce(const StockTotals &totals)
{
    m_totals = totals;
    emit stockComputed(totals);
    return totals;
}

void Counting::updateTotals(const StockTotals &totals)
{
    announce(totals);
}

ScanOutcome Counting::scan(const QString &barcode)
{
    ScanOutcome outcome
        = OpenPackScan::scanAndSave(m_data, m_store, m_crypt2, m_session, barcode, m_sellingDirection,
                                    firstRegistrationPending(), &m_stockMemo);
    if (outcome.stock)
        announce(*outcome.stock);
    return outcome;
}

StockTotals Counting::recompute()
{
    // Another agency's tables: its opened packs leave its closed packs on screen only.
    if (m_session.watching())
        return announce(StockComputation::compute(m_data, firstRegistrationPending()));
    // Nothing is recounted when no text changed since the last computation.
    AgencyTransaction transaction(m_data);
    Changeset changes;
    const StockTotals totals = computeInto(changes, firstRegistrationPending());
    if (!changes.isEmpty())
        m_store.commit(changes);
    transaction.commit();
    // Reached only after a commit that did not throw: a failed save puts the tables back and
    // leaves m_totals and the listeners at the earlier totals.
    return announce(totals);
}

// Neither saves nor announces: the caller commits @p changes, and updateTotals() can announce the
// result afterwards.
StockTotals Counting::computeInto(Changeset &changes, bool firstRegistrationPending)
{
    return StockComputation::computeInto(changes, m_data, firstRegistrationPending, m_stockMemo);
}

QList<CountCheck::Finding> Counting::checkCount(const QString &salesLimit) const
{
    return CountCheck::run(m_data, m_totals.shiftSales, salesLimit);
}

CountEditing::NewCountOutcome Counting::newCount()
{
    CountEditing::NewCountOutcome outcome
        = CountEditing::newCount(m_data, m_store, firstRegistrationPending());
    announce(outcome.stock);
    return outcome;
}

CountEditing::UndoOutcome Counting::undoClearing()
{
    CountEditing::UndoOutcome outcome
        = CountEditing::undoClearing(m_data, m_store, firstRegistrationPending());
    announce(outcome.stock);
    return outcome;
}

std::optional<StockTotals> Counting::deleteRow(int row)
{
    std::optional<StockTotals> totals
        = CountEditing::deleteRow(m_data, m_store, m_session, row, firstRegistrationPending());
    // No totals means that no row was removed, so the last announced ones still hold.
    if (totals)
        announce(*totals);
    return totals;
}

void Counting::restoreSellingDirection()
{
    const int index = m_data.sellingDirection();
    // A damaged file's index outside the three items leaves the first one chosen.
    m_sellingDirection = index >= 0 && index <= 2 ? index : 0;
    // A stored 3 or -1 is thus announced as 0; the stored index itself is not rewritten here.
    emit sellingDirectionChanged(m_sellingDirection);
}

void Counting::chooseSellingDirection(int index)
{
    if (index != m_sellingDirection) {
        m_sellingDirection = index;
        emit sellingDirectionChanged(index);
    }
    // Saved even when the index is unchanged: after a damaged 3 was restored as 0, choosing 0
    // emits no signal but must still reach the stored value.
    OpenPackScan::saveSellingDirection(m_data, m_store, index);
}

bool Counting::halfPackReceptionAllowed() const
{
    return m_data.settings.isOn(SettingsRow::ClosedReturns);
}
