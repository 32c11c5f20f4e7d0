#include "counting/CountCheck.h"

#include "agency/AgencyData.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/ReceptionHistoryTable.h"
#include "counting/tables/OpenPacksTable.h"
#include "store/Money.h"

#include <QHash>
#include <QSet>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace CountCheck {

namespace {

QString packKey(const QString &code, const QString &pack)
{
    return code + u'\x1f' + pack;
}

/// A ticket count as the tables write it ("37", or bags of a bag game such as "2,5").
std::optional<double> tickets(const QString &text)
{
    bool ok = false;
    const double value = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

/// The snapshot the last closing saved: the one this run's closing built, or else the one read
/// at start (saved by the closing before this run).
const Table &lastClosingSnapshot(const AgencyData &data)
{
    const Table &built = data.newStockSnapshot;
    for (int row = 1; row < built.rowCount(); ++row) {
        if (!built.cell(OpenPacksTable::Code, row).isEmpty())
            return built;
    }
    return data.stockSnapshot;
}

} // namespace

QList<Finding> run(const AgencyData &data, const QString &shiftSales, const QString &salesLimit)
{
    QHash<QString, QString> counted; // the tickets of every pack of this count
    const Table &open = data.openPacks;
    for (int row = 1; row < open.rowCount(); ++row) {
        const QString code = open.cell(OpenPacksTable::Code, row);
        if (!code.isEmpty())
            counted.insert(packKey(code, open.cell(OpenPacksTable::Pack, row)), open.cell(OpenPacksTable::Tickets, row));
    }
    QSet<QString> closed;
    const Table &closedPacks = data.closedPacks;
    for (int row = 1; row < closedPacks.rowCount(); ++row) {
        const QString code = closedPacks.cell(ClosedPacksTable::Code, row);
        if (!code.isEmpty())
            closed.insert(packKey(code, closedPacks.cell(ClosedPacksTable::Pack, row)));
    }
    // Sold whole, returned or put in the vending machine since the last closing: the closing
    // rewrites every state, so these words mark what left after it.
    QSet<QString> leftOnRecord;
    const Table &received = data.receptionHistory;
    for (int row = 1; row < received.rowCount(); ++row) {
        const QStringView state = received.cellView(ReceptionHistoryTable::State, row);
        if (state == u"ΠΟΥΛΗΜΕΝΟ" || state == u"ΕΠΙΣΤΡΟΦΗ")
            leftOnRecord.insert(packKey(received.cell(ReceptionHistoryTable::Code, row),
                                        received.cell(ReceptionHistoryTable::Pack, row)));
    }

    QList<Finding> findings;
    const Table &snapshot = lastClosingSnapshot(data);
    for (int row = 1; row < snapshot.rowCount(); ++row) {
        const QString code = snapshot.cell(OpenPacksTable::Code, row);
        if (code.isEmpty())
            continue;
        const QString pack = snapshot.cell(OpenPacksTable::Pack, row);
        const QString key = packKey(code, pack);
        const QString then = snapshot.cell(OpenPacksTable::Tickets, row);
        Finding finding;
        finding.code = code;
        finding.description = snapshot.cell(OpenPacksTable::Description, row);
        finding.pack = pack;
        finding.ticketsThen = then;
        if (const auto now = counted.constFind(key); now != counted.cend()) {
            const std::optional<double> before = tickets(then);
            const std::optional<double> after = tickets(*now);
            if (before && after && *after > *before) {
                finding.kind = Finding::Kind::MoreTickets;
                finding.ticketsNow = *now;
                findings << finding;
            }
            continue;
        }
        if (closed.contains(key) || leftOnRecord.contains(key))
            continue;
        // At its last ticket (or none) then: its going means it sold out.
        const std::optional<double> before = tickets(then);
        if (before && *before <= 1)
            continue;
        finding.kind = Finding::Kind::NotCounted;
        finding.money = snapshot.cell(OpenPacksTable::MoneyLeft, row);
        findings << finding;
    }

    if (!salesLimit.trimmed().isEmpty()) {
        bool limitOk = false;
        bool salesOk = false;
        const Money limit = Money::parseEitherSeparator(salesLimit.trimmed(), &limitOk);
        const Money sales = Money::parseEitherSeparator(shiftSales, &salesOk);
        if (limitOk && salesOk && sales > limit) {
            Finding finding;
            finding.kind = Finding::Kind::SalesOverLimit;
            finding.money = shiftSales;
            findings << finding;
        }
    }
    return findings;
}

QString kindCaption(Finding::Kind kind)
{
    switch (kind) {
    case Finding::Kind::NotCounted:
        return u"ΔΕΝ ΜΕΤΡΗΘΗΚΕ"_s;
    case Finding::Kind::MoreTickets:
        return u"ΠΕΡΙΣΣΟΤΕΡΑ ΕΙΣΙΤΗΡΙΑ ΑΠΟ ΠΡΙΝ"_s;
    case Finding::Kind::SalesOverLimit:
        return u"ΠΩΛΗΣΕΙΣ ΠΑΝΩ ΑΠΟ ΤΟ ΟΡΙΟ"_s;
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace CountCheck
