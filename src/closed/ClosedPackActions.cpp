/*
 * Takes single packs out of the closed packs, corrects their reception date and tidies the
 * reception history. Changes are made in the tables in memory, gathered in a Changeset and written
 * in one store commit. Except for the plain save, an AgencyTransaction is opened before a table is
 * touched and committed after the store has taken the files, so an exception in between puts the
 * tables back. The last count, the totals and the session's date format are set after both
 * commits, so a failed save leaves them as they were. Data rows count from 1.
 */
#include "closed/ClosedPackActions.h"

#include "agency/AgencyData.h"
#include "agency/AgencyTransaction.h"
#include "closed/tables/ClosedPackRow.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/ReceptionHistoryTable.h"
#include "closed/tables/ReceptionRow.h"
#include "config/Settings.h"
#include "corrections/CorrectionsRecord.h"
#include "counting/Counting.h"
#include "counting/StockComputation.h"
#include "counting/tables/CountFiles.h"
#include "history/HistoryEditing.h"
#include "history/SalesHistory.h"
#include "history/tables/SalesHistoryTable.h"
#include "mail/tables/MailLogFile.h"
#include "model/Money.h"
#include "model/SessionState.h"
#include "model/TextCipher.h"
#include "seams/Clock.h"
#include "store/Changeset.h"
#include "store/DataStore.h"

#include <QTime>

#include <algorithm>
#include <limits>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Comes off the last count for each way of leaving, not just for a sale.
constexpr int PackEuro = StockComputation::ClosedPackEuro;

/// The sales-history columns from "ΠΑΚΕΤΑ ΑΝΟΙΧΤΑ" to "ΧΡΗΜΑΤΑ ΚΛΕΙΣΤΑ" of a pack that left.
QStringList historyColumns(ClosedPackActions::Leaving how, const QString &description, const QString &pack)
{
    using Leaving = ClosedPackActions::Leaving;
    switch (how) {
    case Leaving::SellWhole:
        return { u"ΠΩΛΗΣΗ"_s, u"ΟΛΟΚΛΗΡΟ"_s, u"ΠΩΛΗΣΗ"_s, u"ΟΛΟΚΛΗΡΟ"_s };
    case Leaving::Return:
        return { u"ΕΠΙΣΤΡΟΦΗ"_s, u"ΕΠΙΣΤΡΟΦΗ"_s, pack, u"ΕΠΙΣΤΡΟΦΗ"_s };
    case Leaving::VendingMachine:
        // The first letter is a Latin A, as files of every version carry it.
        return { u"AΥΤΟΜΑΤΟΣ"_s, description, pack, u"ΠΩΛΗΤΗΣ"_s };
    }
    // Reached only by a value outside the enum; the history row would then lack these four
    // columns.
    return {};
}

} // namespace

// The references are kept, not copied, so the objects behind them must outlive this one.
ClosedPackActions::ClosedPackActions(AgencyData &data, const DataStore &store, const TextCipher &crypt1,
                                     SessionState &session, const Clock &clock, Counting &counting,
                                     QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_store(store)
    , m_crypt1(crypt1)
    , m_session(session)
    , m_clock(clock)
    , m_counting(counting)
{ }

// The range is tested before the row is read, so any number may be passed, 0 and negative ones
// included. The emptied row that leave() keeps in a table without packs fails here by its empty
// pack number.
bool ClosedPackActions::isPack(int row) const
{
    const Table &closed = m_data.closedPacks;
    // An action on a pack needs its pack number: it finds the pack's receptions by it.
    return row >= 1 && row < closed.rowCount() && !ClosedPackRow(closed, row).pack().isEmpty();
}

// All three texts go into one arg() call, so a percent sign with a digit inside a description is
// not taken for a placeholder. The row is not checked here; isPack() has to hold first.
QString ClosedPackActions::packText(int row) const
{
    const ClosedPackRow pack(m_data.closedPacks, row);
    return u"%1 %2 %3"_s.arg(pack.code(), pack.pack(), pack.description());
}

bool ClosedPackActions::watching() const
{
    return m_session.watching();
}

bool ClosedPackActions::offered(Leaving how) const
{
    if (watching())
        return false;
    switch (how) {
    case Leaving::SellWhole:
        return true;
    case Leaving::Return:
        return m_data.settings.isOn(SettingsRow::ClosedReturns);
    case Leaving::VendingMachine:
        return m_data.settings.isOn(SettingsRow::VendingMachine);
    }
    return false;
}

QString ClosedPackActions::pointerMessage()
{
    return u"ΠΑΡΑΚΑΛΩ ΝΑ ΒΡΙΣΚΕΤΕ ΤΟ ΠΟΝΤΙΚΙ ΠΑΝΩ ΑΠΟ ΤΟ ΜΑΡΚΑΡΙΣΜΈΝΟ ΚΕΛΙ."_s;
}

QString ClosedPackActions::question(Leaving how, const QString &pack)
{
    switch (how) {
    case Leaving::SellWhole:
        return u"ΠΩΛΗΣΗ ΟΛΟΚΛΗΡΟΥ ΤΟΥ ΠΑΚΕΤΟΥ\n%1\nΤΟ ΠΑΚΕΤΟ ΘΑ ΦΥΓΕΙ ΑΠΟ ΤΑ ΚΛΕΙΣΤΑ. ΝΑ ΓΙΝΕΙ;"_s.arg(pack);
    case Leaving::Return:
        return u"ΕΠΙΣΤΡΟΦΗ ΣΤΟΝ ΟΠΑΠ ΤΟΥ ΠΑΚΕΤΟΥ\n%1\nΤΟ ΠΑΚΕΤΟ ΘΑ ΦΥΓΕΙ ΑΠΟ ΤΑ ΚΛΕΙΣΤΑ. ΝΑ ΓΙΝΕΙ;"_s.arg(
            pack);
    case Leaving::VendingMachine:
        return u"ΜΕΤΑΦΟΡΑ ΣΤΟΝ ΑΥΤΟΜΑΤΟ ΠΩΛΗΤΗ ΤΟΥ ΠΑΚΕΤΟΥ\n%1\nΤΟ ΠΑΚΕΤΟ ΘΑ ΦΥΓΕΙ ΑΠΟ ΤΑ ΚΛΕΙΣΤΑ. ΝΑ ΓΙΝΕΙ;"_s
            .arg(pack);
    }
    return {};
}

// Does all that follows from a pack leaving, as one unit: either every file and table shows it or
// none does. The row number is good for one call, because a removal moves the later rows up.
bool ClosedPackActions::leave(int row, Leaving how)
{
    if (!isPack(row))
        return false;
    Table &closed = m_data.closedPacks;
    Table &receptions = m_data.receptionHistory;
    Table &history = m_data.salesHistory;
    const ClosedPackRow leaving(closed, row);
    // Copied out as strings, because the row these texts come from is removed or emptied further
    // down while they are still needed for the mail log.
    const QString code = leaving.code().toString();
    const QString pack = leaving.pack().toString();
    const QString description = leaving.description().toString();

    AgencyTransaction transaction(m_data);
    bool receptionsChanged = false;

    Changeset changes;
    // The lowered total is worked out here but stored in the agency data only after the commit.
    // With a pack at 300 euro, a last count of 1500 becomes 1200; that figure goes encrypted into
    // the count file and in plain form into the history row.
    const QString lastCount = (Money::parse(m_data.lastCount) - Money::fromEuro(PackEuro)).toString();
    changes.addLines(CountFiles::lastCount(), { m_crypt1.encrypt(lastCount) });

    // A pack moved to the vending machine gets the same state as a returned one.
    // clearFinishedReceptions() deletes sold packs and keeps this state, so both kinds stay in the
    // reception history.
    const QString state = how == Leaving::SellWhole ? u"ΠΟΥΛΗΜΕΝΟ"_s : u"ΕΠΙΣΤΡΟΦΗ"_s;
    // The loop does not stop at the first match: a pack received more than once has each of its
    // rows marked.
    for (int r = 1; r < receptions.rowCount(); ++r) {
        // Read in place: tens of thousands of receptions are looked through.
        const ReceptionRow reception(receptions.rowView(r).texts);
        if (reception.pack() == pack && reception.code() == code) {
            receptionsChanged = true;
            ReceptionRowWriter(receptions, r).setState(state);
        }
    }
    // A pack with no reception row leaves the reception history as it is, and unsaved.
    if (receptionsChanged)
        changes.addTable(ReceptionHistoryTable::descriptor(), receptions);

    // Runs while the history still lacks this action's own row, so that row cannot be counted
    // among the hand edits.
    HistoryEditing::recordHandEdits(m_data, changes, m_store, m_session, m_clock.now());
    const SalesHistory::Stamp stamp
        = SalesHistory::stamp(m_clock.now(), m_session, m_data.settings.isOn(SettingsRow::EarlyShift));
    // Eight columns in order: date, time, the four from historyColumns(), the lowered last count
    // and the money taken, which is 0 unless the pack was sold.
    SalesHistory::appendRow(history,
                            QStringList { stamp.date, stamp.time } + historyColumns(how, description, pack)
                                + QStringList { lastCount, how == Leaving::SellWhole ? u"300"_s : u"0"_s });
    changes.addTable(SalesHistoryTable::descriptor(), history);

    const CorrectionsTable::Kind kind = how == Leaving::SellWhole ? CorrectionsTable::Kind::SoldWhole
        : how == Leaving::Return                                  ? CorrectionsTable::Kind::Returned
                                                                  : CorrectionsTable::Kind::VendingMachine;
    // Has to come before the removal below, since rowsOf() reads the row from the table. The empty
    // last argument stands for the state afterwards: the pack is gone.
    CorrectionsRecord::add(m_data, changes, m_session, m_clock.now(), kind, closed,
                           CorrectionsRecord::rowsOf(closed, { row }), {});

    // The only row is emptied, so that the table keeps its one data row.
    if (closed.rowCount() == 2) {
        // Two rows are the headings and one data row, so the row passed in can only be 1 here.
        for (int c = 0; c < closed.columnCount(); ++c)
            closed.setCell(c, 1, QString());
    } else {
        // With packs in rows 1 to 5, removing row 3 turns row 4 into row 3.
        closed.removeRow(row);
    }
    ClosedPacksTable::clearMarks(closed);
    changes.addTable(ClosedPacksTable::descriptor(), closed);

    // The bottom bar follows at once, for a sale as for a return: the shift sales stay.
    const StockTotals totals = StockComputation::withClosedPacks(m_counting.totals(), closed);

    QStringList block;
    // A whole sale leaves the block empty, and the mail log is then neither extended nor added to
    // the changeset.
    if (how != Leaving::SellWhole) {
        const QDateTime now = m_clock.now();
        block = { how == Leaving::Return ? u"ΕΠΙΣΤΡΟΦΗ ΠΑΚΕΤΟ ΟΠΑΠ"_s : u"ΠΡΟΣΘΗΚΗ ΣΤΟΝ ΑΥΤΟΜΑΤΟ ΠΩΛΗΤΗ"_s,
                  u"ΗΜΕΡΟΜΗΝΙΑ:"_s + m_session.dateText(now.date()),
                  u"ΩΡΑ:"_s + m_session.timeText(now.time()),
                  u"ΠΕΡΙΓΡΑΦΗ:"_s + description,
                  u"ΚΩΔΙΚΟΣ ΠΑΚΕΤΟΥ:"_s + pack,
                  QString(how == Leaving::Return ? 34 : 39, u'-') };
    }
    // The commit runs inside the callback so that the lines just added can be taken off again if
    // it fails.
    m_data.mailLog.withLines([&](QStringList &lines) {
        const qsizetype oldLines = lines.size();
        if (!block.isEmpty()) {
            lines += block;
            changes.addLines(MailLogFile::descriptor(), lines);
        }
        try {
            m_store.commit(changes);
        } catch (...) {
            // Cuts off the block: a log of 120 lines that grew to 126 goes back to 120. Without a
            // block the size is unchanged and this does nothing.
            lines.resize(oldLines);
            // Passed on so that the transaction below stays uncommitted and the caller learns of
            // the failure.
            throw;
        }
    });
    // Reached only once the files are written. From here the tables keep their changes, and the
    // last count and the totals computed from the shortened table follow them.
    transaction.commit();
    m_data.setLastCount(lastCount);
    m_counting.updateTotals(totals);
    return true;
}

QDate ClosedPackActions::receptionDate(int row) const
{
    return ClosedPackRow(m_data.closedPacks, row).received();
}

// Also returns false, with nothing changed, for an invalid date.
bool ClosedPackActions::changeReceptionDate(int row, const QDate &date)
{
    if (!isPack(row) || !date.isValid())
        return false;
    Table &closed = m_data.closedPacks;
    AgencyTransaction transaction(m_data);
    // Taken before the date is overwritten; the record needs the row as it was and, read again
    // below, as it is now.
    const QList<QStringList> before = CorrectionsRecord::rowsOf(closed, { row });
    ClosedPackRowWriter(closed, row).setReceived(date);
    ClosedPacksTable::clearMarks(closed);
    Changeset changes;
    changes.addTable(ClosedPacksTable::descriptor(), closed);
    CorrectionsRecord::add(m_data, changes, m_session, m_clock.now(),
                           CorrectionsTable::Kind::ReceptionDateChanged, closed, before,
                           CorrectionsRecord::rowsOf(closed, { row }));
    m_store.commit(changes);
    transaction.commit();
    // Only the short date is set back to its default; the other formats of the session are carried
    // over.
    DateFormats formats = m_session.dateFormats();
    formats.shortDate = DateFormats().shortDate;
    m_session.setDateFormats(formats);
    return true;
}

bool ClosedPackActions::clearingAllowed() const
{
    return m_data.settings.isOn(SettingsRow::HistoryDeletion) && !watching();
}

// Renumbers and saves even when no row is to be deleted, so it also serves to put the history in
// order.
void ClosedPackActions::clearFinishedReceptions()
{
    Table &receptions = m_data.receptionHistory;
    AgencyTransaction transaction(m_data);
    // By date, read in either form, then by time of day, read in either the 24-hour or the
    // 12-hour form. A date that cannot be read goes last, a time that cannot be read after the
    // readable ones of its day; such rows keep their order among themselves.
    const auto whenOf = [](const ReceptionRow &row) {
        // The pair compares by day first, then by milliseconds of the day: 09:30 gives 34200000.
        // The largest values stand in for what cannot be read, which puts it last.
        const QDate date = row.date();
        if (!date.isValid())
            return std::pair(std::numeric_limits<qint64>::max(), std::numeric_limits<int>::max());
        const QTime time = DateFormats::timeOfDay(row.time().toString());
        return std::pair(date.toJulianDay(),
                         time.isValid() ? time.msecsSinceStartOfDay() : std::numeric_limits<int>::max());
    };
    // Holds the row number in the table as it was before sorting, with its sort key worked out
    // once instead of at every comparison.
    struct Kept
    {
        int row;
        std::pair<qint64, int> when;
    };
    QList<Kept> kept;
    QList<int> removed;
    for (int r = 1; r < receptions.rowCount(); ++r) {
        const ReceptionRow reception(receptions, r);
        if (reception.state() != u"0" && reception.state() != u"ΠΟΥΛΗΜΕΝΟ")
            kept.append({ r, whenOf(reception) });
        else
            removed.append(r);
    }
    // The record is made before the rows are replaced, because the collected numbers refer to the
    // old order.
    Changeset changes;
    // What went is in the record; the rest is only put in order.
    if (!removed.isEmpty())
        CorrectionsRecord::add(m_data, changes, m_session, m_clock.now(),
                               CorrectionsTable::Kind::SoldPacksDeleted, receptions,
                               CorrectionsRecord::rowsOf(receptions, removed), {});
    // A stable sort is required: rows with equal keys, such as all those without a readable date,
    // must keep their order.
    std::stable_sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) { return a.when < b.when; });
    QList<QStringList> rows;
    rows.reserve(kept.size());
    for (const Kept &k : std::as_const(kept))
        rows.append(receptions.rowTexts(k.row));
    // The texts were copied out first, since this overwrites the rows they were read from.
    receptions.replaceDataRows(rows);
    for (int r = 1; r <= int(kept.size()); ++r)
        ReceptionRowWriter(receptions, r).setNumber(r);
    changes.addTable(ReceptionHistoryTable::descriptor(), receptions);
    m_store.commit(changes);
    transaction.commit();
}

void ClosedPackActions::saveReceptionHistory()
{
    // No transaction: the table holds what the operator typed, kept for a save once there is room.
    Changeset changes;
    changes.addTable(ReceptionHistoryTable::descriptor(), m_data.receptionHistory);
    m_store.commit(changes);
}
