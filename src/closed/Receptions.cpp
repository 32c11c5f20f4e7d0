#include "closed/Receptions.h"

#include "agency/AgencyData.h"
#include "agency/AgencyTransaction.h"
#include "catalogue/Catalogue.h"
#include "closed/tables/ClosedPackRow.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/ReceptionHistoryTable.h"
#include "closed/tables/ReceptionRow.h"
#include "closed/tables/RegistryFile.h"
#include "config/Settings.h"
#include "counting/Counting.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPackRow.h"
#include "mail/tables/MailLogFile.h"
#include "model/Money.h"
#include "model/SessionState.h"
#include "model/TextCipher.h"
#include "packs/PackRegistry.h"
#include "packs/TicketBarcode.h"
#include "seams/Clock.h"
#include "settings/SettingsFile.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "till/ExchangeFiles.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int ClosedPackEuro = StockComputation::ClosedPackEuro;

/// True when a row of @p table, read through the row view @p Row, holds @p pack.
template<typename Row> bool holds(const Table &table, const TicketBarcode &pack)
{
    // Read in place: thousands of packs are looked through at every reception.
    const PackKey wanted { pack.gameCode, pack.packNumber };
    for (int r = 1; r < table.rowCount(); ++r) {
        const Row row(table.rowView(r).texts);
        if (row.pack() == wanted.pack && row.code() == wanted.code)
            return true;
    }
    return false;
}

/// A registry of every pack of @p agencySnapshot (a table of the open-packs layout) whose
/// game code and pack number are both filled, in table order.
QString registryFrom(const Table &agencySnapshot, const TextCipher &crypt2)
{
    QString registry = QStringLiteral("#");
    registry.reserve(1 + PackRegistry::BlockLength * agencySnapshot.rowCount());
    for (int r = 1; r < agencySnapshot.rowCount(); ++r) {
        const OpenPackRow pack(agencySnapshot, r);
        if (pack.isPack() && !pack.pack().isEmpty())
            registry += PackRegistry::entry(crypt2, pack.code().toString(), pack.pack().toString());
    }
    return registry;
}

/// The row a new entry goes to: the last one when it is not numbered yet, a new one otherwise.
template<typename Row> int newRow(Table &table)
{
    if (Row(table, table.rowCount() - 1).isNumbered())
        table.appendRow();
    return table.rowCount() - 1;
}

} // namespace

QString ReceptionOutcome::registryMessage()
{
    return u"ΤΟ ΣΥΓΚΕΚΡΙΜΕΝΟ ΠΑΚΕΤΟ ΤΟ ΕΧΕΤΕ ΞΑΝΑΠΕΡΑΣΕΙ ΣΤΗΝ ΒΑΣΗ ΣΤΟ ΠΑΡΕΛΘΟΝ."_s;
}

QString ReceptionOutcome::refusalText() const
{
    const std::optional<TicketBarcode> pack = TicketBarcode::split(scanned);
    if (!pack)
        return TicketBarcode::faultText(scanned);
    switch (status) {
    case Status::UnknownGame:
        return u"ΑΓΝΩΣΤΟΣ ΚΩΔΙΚΟΣ ΠΑΙΧΝΙΔΙΟΥ "_s + pack->gameCode;
    case Status::InRegistry:
        return u"ΤΟ ΠΑΚΕΤΟ %1 ΕΙΝΑΙ ΗΔΗ ΣΤΗ ΒΑΣΗ"_s.arg(pack->packText());
    case Status::AlreadyClosed:
        return u"ΤΟ ΠΑΚΕΤΟ %1 ΕΙΝΑΙ ΗΔΗ ΣΤΑ ΚΛΕΙΣΤΑ"_s.arg(pack->packText());
    case Status::AlreadyOpen:
        return u"ΤΟ ΠΑΚΕΤΟ %1 ΕΙΝΑΙ ΗΔΗ ΑΝΟΙΧΤΟ"_s.arg(pack->packText());
    case Status::WrongLength:
    case Status::TicketNotNumber:
    case Status::Received:
        break;
    }
    return QString();
}

Receptions::Receptions(AgencyData &data, const DataStore &store, const TextCipher &crypt1,
                       const TextCipher &crypt2, SessionState &session, const Clock &clock,
                       Counting &counting, const ExchangeFiles &exchange, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_store(store)
    , m_crypt1(crypt1)
    , m_crypt2(crypt2)
    , m_session(session)
    , m_clock(clock)
    , m_counting(counting)
    , m_exchange(exchange)
{ }

ReceptionOutcome Receptions::receive(const QString &text)
{
    using Status = ReceptionOutcome::Status;
    ReceptionOutcome outcome;
    outcome.scanned = text;
    // A ticket number that is not one is a mistyped barcode: its pack may be mistyped too.
    const std::optional<TicketBarcode> pack = TicketBarcode::split(text);
    if (!pack) {
        if (TicketBarcode::faultOf(text) == TicketBarcode::Fault::TicketNotNumber)
            outcome.status = Status::TicketNotNumber;
        return outcome;
    }
    // One rule for knowing the game and for taking its description and value, so that an
    // accepted pack never lacks its value.
    const std::optional<Catalogue::Game> game = Catalogue::lookupTrimmed(m_data.catalogue, pack->gameCode);
    if (!game) {
        outcome.status = Status::UnknownGame;
        return outcome;
    }
    Table &closed = m_data.closedPacks;
    const bool closedNow = holds<ClosedPackRow>(closed, *pack);
    const bool openNow = !closedNow && holds<OpenPackRow>(m_data.openPacks, *pack);
    const bool registryInUse = m_data.settings.isOn(SettingsRow::Registry);
    QString entry;
    if (registryInUse) {
        entry = PackRegistry::entry(m_crypt2, pack->gameCode, pack->packNumber);
        if (PackRegistry::containsEntry(m_data.registry, entry)) {
            outcome.status = Status::InRegistry;
            return outcome;
        }
    }
    if (closedNow || openNow) {
        outcome.status = closedNow ? Status::AlreadyClosed : Status::AlreadyOpen;
        return outcome;
    }

    const QDateTime now = m_clock.now();
    // From the first reception on, dates have two-digit day and month; the closed pack's own
    // date always has.
    DateFormats formats = m_session.dateFormats();
    formats.shortDate = DateFormats::TwoDigitDate;
    const QString receivedOn = now.date().toString(DateFormats::TwoDigitDate);
    const QString timeText = m_session.timeText(now.time());

    AgencyTransaction transaction(m_data);
    const int rowsBefore = closed.rowCount();
    const int row = newRow<ClosedPackRow>(closed);
    // The new pack in sight: 24 rows fit the tab.
    if (closed.rowCount() > rowsBefore && closed.rowCount() > 24)
        closed.setTopRow(closed.rowCount() - 24);
    {
        ClosedPackRowWriter writer(closed, row);
        writer.setNumber(row);
        writer.setPack(pack->gameCode, pack->packNumber);
        writer.setPackMoney(Money::fromEuro(ClosedPackEuro));
        writer.setReceivedText(receivedOn);
        writer.setDays(1);
        writer.setGame(game->description, game->value);
    }
    ClosedPacksTable::clearMarks(closed);

    m_data.settings.setValue(SettingsRow::ClosedPackCounter,
                             QString::number(m_data.settings.number(SettingsRow::ClosedPackCounter) + 1));
    if (registryInUse)
        m_data.registry += entry;

    const StockTotals totals = StockComputation::withClosedPacks(m_counting.totals(), closed);
    const QString lastCount = (Money::parse(m_data.lastCount) + Money::fromEuro(ClosedPackEuro)).toString();

    const int historyAt = newRow<ReceptionRow>(m_data.receptionHistory);
    {
        ReceptionRowWriter writer(m_data.receptionHistory, historyAt);
        writer.setNumber(historyAt);
        writer.setWhen(receivedOn, timeText);
        writer.setPack(pack->gameCode, pack->packNumber);
        writer.setGame(game->description, game->value);
    }

    const QStringList mailBlock {
        u"ΠΡΟΣΘΗΚΗ ΝΕΟΥ ΠΑΚΕΤΟΥ"_s,
        u"ΗΜΕΡΟΜΗΝΙΑ:"_s + now.date().toString(formats.shortDate),
        u"ΩΡΑ:"_s + timeText,
        u"ΚΩΔΙΚΟΣ ΠΑΚΕΤΟΥ:"_s + pack->packNumber,
        u"ΠΕΡΙΓΡΑΦΗ:"_s + game->description,
        u"ΑΞΙΑ:"_s + game->value,
        QString(36, u'-'),
    };

    // The mail log is saved under its lock, so that the report job never sends or empties a
    // log that the file does not hold.
    QList<FileError> exchangeErrors;
    m_data.mailLog.withLines([&](QStringList &lines) {
        const qsizetype oldLines = lines.size();
        try {
            lines += mailBlock;
            Changeset changes;
            SettingsFile::addTo(changes, m_data, m_crypt1);
            changes.addText(RegistryFile::descriptor(), m_data.registry);
            changes.addLines(MailLogFile::descriptor(), lines);
            changes.addTable(ClosedPacksTable::descriptor(), closed);
            changes.addLines(CountFiles::lastCount(), { m_crypt1.encrypt(lastCount) });
            changes.addTable(ReceptionHistoryTable::descriptor(), m_data.receptionHistory);
            // The till's files follow the reception in the same save.
            m_exchange.addRaisedReceptionCounter(changes);
            m_exchange.addStockTotal(changes, totals.stockTotal);
            exchangeErrors = m_store.commit(changes);
            // The operator's changes to the settings went with it.
            m_data.unsavedSettingsEdits = false;
        } catch (const FileError &error) {
            lines.resize(oldLines);
            throw FileError(error.path(), error.reason() + u'\n' + notReceivedMessage(), error.detail());
        } catch (...) {
            lines.resize(oldLines);
            throw;
        }
    });
    transaction.commit();

    m_session.setDateFormats(formats);
    m_data.setLastCount(lastCount);
    m_counting.updateTotals(totals);
    outcome.status = Status::Received;
    outcome.row = row;

    // The till reads these on its own; the reception is saved whatever happens to them.
    for (const FileError &error : std::as_const(exchangeErrors))
        qWarning("%ls", qUtf16Printable(error.logText()));
    if (!exchangeErrors.isEmpty())
        outcome.exchangeError = exchangeErrors.first();
    return outcome;
}

std::optional<QList<int>> Receptions::check(const QString &text)
{
    const std::optional<TicketBarcode> pack = TicketBarcode::split(text);
    if (!pack)
        return std::nullopt;
    const QString orange = u"#ff8040"_s; // red 255, green 128, blue 64
    QList<int> marked;
    Table &closed = m_data.closedPacks;
    for (int r = 1; r < closed.rowCount(); ++r) {
        const ClosedPackRow row(closed, r);
        if (row.code() == pack->gameCode && row.pack() == pack->packNumber) {
            closed.setRowColour(r, orange);
            marked.append(r);
        }
    }
    return marked;
}

Receptions::BuildOutcome Receptions::buildRegistry()
{
    if (!OpenPackRow(m_data.openPacks, 1).isNumbered())
        return BuildOutcome::NothingCounted;
    const QString built = registryFrom(m_data.agencySnapshot, m_crypt2);
    AgencyTransaction transaction(m_data);
    m_data.settings.setValue(SettingsRow::Registry, u"1"_s);
    Changeset changes;
    changes.addText(RegistryFile::descriptor(), built);
    SettingsFile::addTo(changes, m_data, m_crypt1);
    m_store.commit(changes);
    m_data.unsavedSettingsEdits = false;
    transaction.commit();
    m_data.registry = built;
    emit registryBuilt();
    return BuildOutcome::Built;
}

Receptions::BuildOutcome Receptions::buildRegistryAndMarkDone()
{
    const BuildOutcome outcome = buildRegistry();
    // A marker after a refused build would keep the automatic build from ever running.
    if (outcome == BuildOutcome::Built)
        m_exchange.writeDoneMarker();
    return outcome;
}

QString Receptions::notReceivedMessage()
{
    return u"ΤΟ ΠΑΚΕΤΟ ΔΕΝ ΠΑΡΑΛΗΦΘΗΚΕ: ΚΑΝΕΝΑ ΑΡΧΕΙΟ ΔΕΝ ΑΛΛΑΞΕ. ΜΟΛΙΣ ΔΙΟΡΘΩΘΕΙ ΤΟ ΠΡΟΒΛΗΜΑ, "
           u"ΣΚΑΝΑΡΕΤΕ ΞΑΝΑ ΤΟ ΠΑΚΕΤΟ."_s;
}

QString Receptions::nothingCountedMessage()
{
    return u"ΠΡΕΠΕΙ ΝΑ ΕΧΕΤΕ ΚΑΤΑΧΩΡΗΣΕΙ ΟΛΑ ΤΑ ΣΚΡΑΤΣ ΣΤΑ ΚΛΕΙΣΤΑ ΚΑΙ ΣΤΑ ΑΝΟΙΧΤΑ ΓΙΑ ΝΑ ΕΚΤΕΛΕΣΕΤΕ ΑΥΤΗΝ "
           u"ΤΗΝ "
           u"ΔΙΑΔΙΚΑΣΙΑ."_s;
}

QString Receptions::registryPromptMessage()
{
    return u"ΜΕΤΑ ΑΠΟ ΕΠΙΤΥΧΗΜΕΝΗ ΚΑΤΑΜΕΤΡΗΣΗ ΣΚΡΑΤΣ\n\rΜΕΤΑΒΕΙΤΕ ΣΤΗΝ ΚΑΡΤΕΛΑ <ΡΥΘΜΙΣΕΙΣ>\n\rΚΑΙ ΠΑΤΗΣΤΕ ΤΟ "
           u"ΚΟΥΜΠΙ "
           u"ΔΗΜΙΟΥΡΓΙΑ ΒΑΣΗΣ."_s;
}

// Only an empty value asks: a "0" in that row already keeps the prompt away.
bool Receptions::registryPromptDue() const
{
    return m_data.settings.value(SettingsRow::Registry).isEmpty();
}
