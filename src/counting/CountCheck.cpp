#include "counting/CountCheck.h"

#include "agency/AgencyData.h"
#include "closed/tables/ClosedPackRow.h"
#include "closed/tables/ReceptionRow.h"
#include "counting/tables/OpenPackRow.h"
#include "model/Money.h"

#include <QHash>
#include <QSet>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace CountCheck {

namespace {

QString packKey(const PackKey &key)
{
    QString text;
    text.reserve(key.code.size() + 1 + key.pack.size());
    text += key.code;
    text += u'\x1f';
    text += key.pack;
    return text;
}

/// The snapshot the last closing saved: the one this run's closing built, or else the one read
/// at start (saved by the closing before this run).
const Table &lastClosingSnapshot(const AgencyData &data)
{
    const Table &built = data.newStockSnapshot;
    for (int row = 1; row < built.rowCount(); ++row) {
        if (OpenPackRow(built, row).isPack())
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
        const OpenPackRow pack(open, row);
        if (pack.isPack())
            counted.insert(packKey(pack.key()), pack.tickets().toString());
    }
    QSet<QString> closed;
    const Table &closedPacks = data.closedPacks;
    for (int row = 1; row < closedPacks.rowCount(); ++row) {
        const ClosedPackRow pack(closedPacks, row);
        if (pack.isPack())
            closed.insert(packKey(pack.key()));
    }
    // Sold whole, returned or put in the vending machine since the last closing: the closing
    // rewrites every state, so these words mark what left after it.
    QSet<QString> leftOnRecord;
    const Table &received = data.receptionHistory;
    for (int row = 1; row < received.rowCount(); ++row) {
        const ReceptionRow reception(received, row);
        if (reception.state() == u"ΠΟΥΛΗΜΕΝΟ" || reception.state() == u"ΕΠΙΣΤΡΟΦΗ")
            leftOnRecord.insert(packKey(reception.key()));
    }

    QList<Finding> findings;
    const Table &snapshot = lastClosingSnapshot(data);
    // The open packs of the last closing, numbered in its snapshot (the closed ones follow
    // unnumbered), each with the tickets then: a count that matches them all scanned nothing
    // anew (the count of yesterday pressed again, nothing scanned since a restart).
    QHash<QString, QString> countedThen;
    for (int row = 1; row < snapshot.rowCount(); ++row) {
        const OpenPackRow then(snapshot, row);
        if (then.isPack() && then.isNumbered())
            countedThen.insert(packKey(then.key()), then.tickets().toString());
    }
    for (int row = 1; row < snapshot.rowCount(); ++row) {
        const OpenPackRow then(snapshot, row);
        if (!then.isPack())
            continue;
        const QString key = packKey(then.key());
        Finding finding;
        finding.code = then.code().toString();
        finding.description = then.description().toString();
        finding.pack = then.pack().toString();
        finding.ticketsThen = then.tickets().toString();
        if (const auto now = counted.constFind(key); now != counted.cend()) {
            const std::optional<double> before = then.ticketsLeft();
            const std::optional<double> after = Cells::quantity(*now);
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
        const std::optional<double> before = then.ticketsLeft();
        if (before && *before <= 1)
            continue;
        finding.kind = Finding::Kind::NotCounted;
        finding.money = then.moneyLeft().toString();
        findings << finding;
    }

    if (!counted.isEmpty() && counted == countedThen) {
        Finding finding;
        finding.kind = Finding::Kind::SameAsLastClosing;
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
    case Finding::Kind::SameAsLastClosing:
        return u"Η ΜΕΤΡΗΣΗ ΕΙΝΑΙ ΙΔΙΑ ΜΕ ΤΗΝ ΠΡΟΗΓΟΥΜΕΝΗ ΚΑΤΑΧΩΡΗΣΗ"_s;
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace CountCheck
