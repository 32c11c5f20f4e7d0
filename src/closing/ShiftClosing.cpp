#include "closing/ShiftClosing.h"

#include "agency/AgencyData.h"
#include "agency/AgencyTransaction.h"
#include "charts/tables/ChartTables.h"
#include "closed/Receptions.h"
#include "closed/tables/ClosedPackRow.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/ReceptionHistoryTable.h"
#include "closed/tables/ReceptionRow.h"
#include "closing/OrderSuggestion.h"
#include "closing/Snapshots.h"
#include "config/Settings.h"
#include "counting/Counting.h"
#include "counting/StockComputation.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPackRow.h"
#include "counting/tables/OpenPacksTable.h"
#include "counting/tables/StockSnapshotTables.h"
#include "history/HistoryEditing.h"
#include "history/SalesHistory.h"
#include "history/tables/SalesHistoryTable.h"
#include "mail/tables/MailLogFile.h"
#include "model/SessionState.h"
#include "model/TextCipher.h"
#include "packs/PackKey.h"
#include "seams/Clock.h"
#include "seams/Printer.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "till/ExchangeFiles.h"
#include "till/TillFigure.h"

#include <QDebug>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace {

/// The reception states after a closing: "ΚΛΕΙΣΤΟ" for a pack still closed, the tickets left
/// for an open one, "0" for one that is gone. Where a pack is listed twice in the open packs,
/// the last row counts, as with a row-by-row pass.
void refreshReceptionStates(Table &receptions, const Table &closed, const Table &open)
{
    // Keyed by views of the cells: thousands of receptions are looked up at every closing, each
    // once. An open pack's tickets win over the same pack still closed, the last open row of a
    // pack over the ones before.
    static const QString gone = u"0"_s;
    static const QString stillClosed = u"ΚΛΕΙΣΤΟ"_s;
    PackMap<QStringView> states;
    states.reserve(closed.rowCount() + open.rowCount());
    for (int r = 1; r < closed.rowCount(); ++r)
        states.insertOrAssign(ClosedPackRow(closed.rowView(r).texts).key(), stillClosed);
    for (int r = 1; r < open.rowCount(); ++r) {
        const OpenPackRow pack(open.rowView(r).texts);
        states.insertOrAssign(pack.key(), pack.tickets());
    }
    for (int r = 1; r < receptions.rowCount(); ++r) {
        const ReceptionRow reception(receptions.rowView(r).texts);
        // The blank row of an empty history is no pack: it would match the blank row of an
        // empty closed-pack table and read "ΚΛΕΙΣΤΟ".
        if (!reception.isPack())
            continue;
        const QStringView *found = states.find(reception.key());
        const QStringView state = found ? *found : QStringView(gone);
        if (reception.state() != state)
            ReceptionRowWriter(receptions, r).setState(state);
    }
}

/// Tickets sold per pack since the baseline, into @p out: for each pack of the baseline, in
/// order, one row per matching pack of the new snapshot with the difference; then every
/// baseline pack that is gone with all its tickets. Packs new since the baseline give no row.
void buildStatistics(const Table &baseline, const Table &now, Table &out)
{
    // The first row of each pack, and from each row the next row of the same pack: a pack is
    // listed once in all but damaged tables, so no list is made per pack.
    QHash<PackKey, int> firstRow;
    firstRow.reserve(now.rowCount());
    QList<int> nextRow(now.rowCount(), 0);
    QList<int> lastRow(now.rowCount(), 0);
    for (int r = 1; r < now.rowCount(); ++r) {
        int &first = firstRow[OpenPackRow(now.rowView(r).texts).key()];
        if (first != 0) {
            nextRow[lastRow[first]] = r;
            lastRow[first] = r;
        } else {
            first = r;
            lastRow[r] = r;
        }
    }
    // Each row as the baseline row it takes its pack from and the new snapshot's row it
    // compares with (0 for a pack gone); the rows are then made from views of both.
    QList<std::pair<int, int>> rows;
    rows.reserve(baseline.rowCount());
    QList<int> gone;
    for (int r = 1; r < baseline.rowCount(); ++r) {
        const OpenPackRow pack(baseline.rowView(r).texts);
        if (!pack.isPack())
            continue;
        const auto found = firstRow.constFind(pack.key());
        if (found == firstRow.cend()) {
            gone.append(r);
            continue;
        }
        for (int n = *found; n != 0; n = nextRow[n])
            rows.append({ r, n });
    }
    for (const int r : std::as_const(gone))
        rows.append({ r, 0 });

    QString sold;
    out.rebuildDataRows(rows.size(), [&](qsizetype i, QList<QStringView> &texts) {
        const auto [r, n] = rows.at(i);
        const OpenPackRow before(baseline.rowView(r).texts);
        if (n != 0)
            sold = QString::number(before.wholeTicketsLeft()
                                   - OpenPackRow(now.rowView(n).texts).wholeTicketsLeft());
        const QStringView made[] = { before.code(), before.description(), before.value(),
                                     n != 0 ? QStringView(sold) : before.tickets() };
        const qsizetype count = std::min(texts.size(), qsizetype(std::size(made)));
        std::copy_n(made, count, texts.begin());
        return count;
    });
}

} // namespace

ShiftClosing::ShiftClosing(AgencyData &data, const DataStore &store, const TextCipher &crypt1,
                           SessionState &session, const Clock &clock, Counting &counting,
                           const ExchangeFiles &exchange, Receptions &receptions, Printer &printer,
                           QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_store(store)
    , m_crypt1(crypt1)
    , m_session(session)
    , m_clock(clock)
    , m_counting(counting)
    , m_exchange(exchange)
    , m_receptions(receptions)
    , m_printer(printer)
{ }

QString ShiftClosing::nothingScannedMessage()
{
    return u"Σκανάρετε τα Σκρατς πρώτα"_s;
}

QString ShiftClosing::emptyStockQuestion()
{
    return u"ΔΕΝ ΕΧΕΤΕ ΚΑΤΑΧΩΡΗΣΕΙ ΟΥΤΕ ΑΝΟΙΧΤΑ ΟΥΤΕ ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ. ΝΑ ΚΑΤΑΧΩΡΗΘΕΙ ΑΡΧΙΚΟ ΑΠΟΘΕΜΑ ΜΗΔΕΝ;"_s;
}

QString ShiftClosing::shiftNotSavedMessage()
{
    return u"Η ΒΑΡΔΙΑ ΔΕΝ ΚΑΤΑΧΩΡΗΘΗΚΕ: ΚΑΝΕΝΑ ΑΡΧΕΙΟ ΤΗΣ ΔΕΝ ΑΛΛΑΞΕ. ΜΟΛΙΣ ΔΙΟΡΘΩΘΕΙ ΤΟ ΠΡΟΒΛΗΜΑ, "
           u"ΠΑΤΗΣΤΕ ΞΑΝΑ «ΚΑΤΑΧΩΡΗΣΗ ΠΩΛΗΣΕΩΝ»."_s;
}

QString ShiftClosing::summaryNotPrintedMessage()
{
    return u"Η ΠΕΡΙΛΗΨΗ ΤΗΣ ΒΑΡΔΙΑΣ ΔΕΝ ΤΥΠΩΘΗΚΕ."_s;
}

int ShiftClosing::writeHistoryRow(const QString &openMoney, const QString &closedMoney, const QString &total,
                                  const QString &sales, bool earlyMorningRule)
{
    const SalesHistory::Stamp stamp = SalesHistory::stamp(
        m_clock.now(), m_session, earlyMorningRule && m_data.settings.isOn(SettingsRow::EarlyShift));
    return SalesHistory::appendRow(
        m_data.salesHistory,
        { stamp.date, stamp.time, QString::number(countRows(m_data.openPacks, &OpenPackRow::isPack)),
          openMoney, QString::number(countRows(m_data.closedPacks, &ClosedPackRow::isNumbered)), closedMoney,
          total, sales });
}

QString ShiftClosing::tillLine(const ShiftTillTable::Row &row)
{
    const std::optional<Money> difference = row.difference();
    if (!difference)
        return u"ΔΙΑΦΟΡΑ ΤΑΜΕΙΟΥ:ΔΕΝ ΔΟΘΗΚΑΝ ΟΙ ΠΩΛΗΣΕΙΣ ΤΟΥ ΤΑΜΕΙΟΥ"_s;
    QString line = u"ΔΙΑΦΟΡΑ ΤΑΜΕΙΟΥ:"_s + difference->toString();
    if (*difference < Money())
        line += u" (ΕΛΛΕΙΜΜΑ)"_s;
    else if (Money() < *difference)
        line += u" (ΠΛΕΟΝΑΣΜΑ)"_s;
    return line;
}

ClosingOutcome ShiftClosing::close(const ShiftTillDetails &details)
{
    ClosingOutcome outcome;
    Table &open = m_data.openPacks;
    if (!OpenPackRow(open, 1).isPack()) {
        outcome.nothingScanned = true;
        Changeset changes;
        changes.addTable(OpenPacksTable::descriptor(), open);
        m_store.commit(changes);
        openPackNotice(outcome);
        return outcome;
    }

    // Taken before the computation, which writes the packs' computed cells: the files keep
    // the old ones when the save fails.
    AgencyTransaction transaction(m_data);
    Changeset changes;
    const StockTotals totals = m_counting.computeInto(changes, m_session.firstRegistrationPending());
    m_counting.updateTotals(totals);

    HistoryEditing::recordHandEdits(m_data, changes, m_store, m_session, m_clock.now());
    const int r
        = writeHistoryRow(totals.openTotal, totals.closedTotal, totals.stockTotal, totals.shiftSales, true);
    // The shift's row as written, each text after its label.
    const QStringList entry = SalesHistoryRow(m_data.salesHistory, r).entry();
    // The shift beside the till, stamped as the history row is.
    const int tillRow = ShiftTillTable::append(m_data.shiftTill,
                                               { .date = entry.value(0),
                                                 .time = entry.value(1),
                                                 .operatorName = details.operatorName,
                                                 .counted = totals.shiftSales,
                                                 .till = details.till,
                                                 .soldOut = details.confirmedSoldOut,
                                                 .at = m_clock.now() });
    const QString tillText = tillLine(ShiftTillTable::Row(m_data.shiftTill, tillRow));
    const auto labelled = [&entry](QStringList lines, const QStringList &labels) {
        for (qsizetype i = 0; i < labels.size(); ++i)
            lines.append(labels.at(i) + entry.value(i));
        return lines;
    };
    QStringList mailBlock
        = labelled({ u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ"_s },
                   { u"ΗΜΕΡΟΜΗΝΙΑ:"_s, u"ΩΡΑ:"_s, u"ΠΑΚΕΤΑ ΑΝΟΙΧΤΑ:"_s, u"ΠΑΚΕΤΑ ΑΝΟΙΧΤΑ ΧΡΗΜΑΤΑ:"_s,
                     u"ΠΑΚΕΤΑ ΚΛΕΙΣΤΑ:"_s, u"ΠΑΚΕΤΑ ΚΛΕΙΣΤΑ ΧΡΗΜΑΤΑ:"_s, u"ΣΥΝΟΛΟ ΣΚΡΑΤΣ ΠΡΑΚΤΟΡΕΙΟΥ:"_s,
                     u"ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ:"_s });
    QStringList summary
        = labelled({ u"ΦΙΛΙΚΗ ΟΝΟΜΑΣΙΑ:"_s + m_data.settings.value(SettingsRow::AgencyNumber) },
                   { u" -- ΗΜΕΡΟΜΗΝΙΑ:"_s, u" -- ΩΡΑ:"_s, u" -- ΠΑΚΕΤΑ ΑΝΟΙΧΤΑ:"_s, u" -- ΧΡΗΜΑΤΑ:"_s,
                     u" -- ΠΑΚΕΤΑ ΚΛΕΙΣΤΑ:"_s, u" -- ΧΡΗΜΑΤΑ:"_s, u" -- ΣΥΝΟΛΟ ΣΚΡΑΤΣ ΠΡΑΚΤΟΡΕΙΟΥ:"_s,
                     u" -- ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ:"_s });
    if (details.tillAsked) {
        mailBlock << tillText;
        summary << u" -- "_s + tillText;
    }
    const QString lastCount = totals.stockTotal;

    QList<FileError> exchangeErrors;
    try {
        refreshReceptionStates(m_data.receptionHistory, m_data.closedPacks, open);
        Snapshots::buildStock(open, m_data.closedPacks, m_data.newStockSnapshot);
        // Measured against the baseline taken at start or at the first registration, never
        // against the snapshot of a closing earlier in this run.
        buildStatistics(m_data.stockSnapshot, m_data.newStockSnapshot, m_data.shiftStatistics);
        Snapshots::buildAgency(open, m_data.closedPacks, m_data.agencySnapshot);

        // The mail log is saved under its lock, so that the report job never sends or empties
        // a log that the file does not hold.
        m_data.mailLog.withLines([&](QStringList &lines) {
            const qsizetype oldLines = lines.size();
            lines += mailBlock;
            try {
                changes.addLines(MailLogFile::descriptor(), lines);
                changes.addTable(SalesHistoryTable::descriptor(), m_data.salesHistory);
                changes.addTable(ShiftTillTable::descriptor(), m_data.shiftTill);
                changes.addLines(CountFiles::lastCount(), { m_crypt1.encrypt(lastCount) });
                changes.addTable(ReceptionHistoryTable::descriptor(), m_data.receptionHistory);
                changes.addTable(StockSnapshotTables::stock(), m_data.newStockSnapshot);
                changes.addTable(ShiftStatisticsTable::descriptor(), m_data.shiftStatistics);
                changes.addTable(StockSnapshotTables::agency(), m_data.agencySnapshot);
                changes.addTable(OpenPacksTable::descriptor(), open);
                // The till's stock total follows the saved shift.
                m_exchange.addStockTotal(changes, totals.stockTotal);
                exchangeErrors = m_store.commit(changes);
            } catch (...) {
                lines.resize(oldLines);
                throw;
            }
        });
    } catch (const FileError &error) {
        throw FileError(error.path(), error.reason() + u'\n' + shiftNotSavedMessage(), error.detail());
    }
    transaction.commit();
    m_data.setLastCount(lastCount);
    outcome.closed = true;
    emit shiftSaved();

    outcome.laterErrors += exchangeErrors;
    if (m_data.settings.isOn(SettingsRow::AutoPrint))
        outcome.summaryNotPrinted = !m_printer.printLines(summary);
    if (m_data.settings.isOn(SettingsRow::MailReport))
        emit reportJobDue();
    if (m_data.settings.isOn(SettingsRow::OrderSuggestion))
        suggestOrder();
    openPackNotice(outcome);
    return outcome;
}

bool ShiftClosing::nothingCounted() const
{
    return !OpenPackRow(m_data.openPacks, 1).isPack();
}

QString ShiftClosing::countedSales() const
{
    return m_counting.totals().shiftSales;
}

std::optional<Money> ShiftClosing::tillFigureFromFile() const
{
    const TillFigure::Reading reading = TillFigure::read(
        m_exchange.folder(), m_crypt1, ShiftTillTable::previousClosing(m_data.shiftTill), m_clock.now());
    if (!reading.given())
        qWarning().noquote() << "closing: the till's figure is not given:" << TillFigure::describe(reading);
    return reading.amount;
}

QStringList ShiftClosing::operatorChoices(const QStringList &configured) const
{
    return ShiftTillTable::operatorChoices(configured, m_data.shiftTill);
}

void ShiftClosing::openPackNotice(ClosingOutcome &outcome)
{
    if (!m_data.settings.isOn(SettingsRow::CellarReport))
        return;
    QSet<QString> openGames;
    for (int r = 1; r < m_data.openPacks.rowCount(); ++r)
        openGames.insert(OpenPackRow(m_data.openPacks, r).code().toString());
    QStringList lines;
    const Table &closed = m_data.closedPacks;
    for (int r = 1; r < closed.rowCount(); ++r) {
        const ClosedPackRow pack(closed, r);
        // The blank row of an empty table is no pack.
        if (pack.isPack() && !openGames.contains(pack.code().toString()))
            lines << u"ΑΝΟΙΞΕ ΤΟ ΠΑΚΕΤΟ "_s + pack.description().toString();
    }
    NoticeUpdate notice;
    notice.text = lines.join(u'\n');
    notice.show = !lines.isEmpty();
    emit noticeChanged(notice);

    if (m_exchange.doneMarkerExists())
        return;
    try {
        outcome.registryRefused
            = m_receptions.buildRegistryAndMarkDone() == Receptions::BuildOutcome::NothingCounted;
    } catch (const FileError &error) {
        outcome.laterErrors.append(error);
    }
}

bool ShiftClosing::stockIsEmpty() const
{
    return countRows(m_data.openPacks, &OpenPackRow::isPack) == 0
        && countRows(m_data.closedPacks, &ClosedPackRow::isPack) == 0;
}

void ShiftClosing::registerFirstStock()
{
    AgencyTransaction transaction(m_data); // before the computation, as for a closing
    Changeset changes;
    const StockTotals totals = m_counting.computeInto(changes, true);
    m_counting.updateTotals(totals);

    HistoryEditing::recordHandEdits(m_data, changes, m_store, m_session, m_clock.now());
    writeHistoryRow(totals.openTotal, totals.closedTotal, totals.stockTotal, u"0"_s, false);
    const QString lastCount = totals.stockTotal;
    Snapshots::buildStock(m_data.openPacks, m_data.closedPacks, m_data.newStockSnapshot);
    Snapshots::buildAgency(m_data.openPacks, m_data.closedPacks, m_data.agencySnapshot);
    changes.addTable(SalesHistoryTable::descriptor(), m_data.salesHistory);
    changes.addLines(CountFiles::lastCount(), { m_crypt1.encrypt(lastCount) });
    changes.addTable(StockSnapshotTables::stock(), m_data.newStockSnapshot);
    changes.addTable(StockSnapshotTables::agency(), m_data.agencySnapshot);
    m_store.commit(changes);
    transaction.commit();
    // The first closing compares against this start.
    m_data.stockSnapshot.setContent(m_data.newStockSnapshot.content());
    m_data.setLastCount(lastCount);
    m_session.setFirstRegistrationPending(false);
    m_counting.recompute();
}

bool ShiftClosing::suggestOrder()
{
    const NoticeUpdate notice = OrderSuggestion::suggest(m_data.agencySnapshot, m_data.settings);
    emit noticeChanged(notice);
    return notice.show;
}

QString ShiftClosing::nothingToOrderText()
{
    return u"ΤΙΠΟΤΑ ΓΙΑ ΠΑΡΑΓΓΕΛΙΑ: ΚΑΝΕΝΑ ΠΑΙΧΝΙΔΙ ΔΕΝ ΛΕΙΠΕΙ"_s;
}
