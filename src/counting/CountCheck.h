#pragma once

#include <QList>
#include <QString>

class AgencyData;

/// The check of a count before its shift is closed. The shift sales are the stock of the last
/// closing less the stock of this count, so a pack left unscanned counts as sold out and a pack
/// scanned with more tickets than before lowers the sales: both are found here, against the
/// stock snapshot of the last closing, before they become a shortage in the till.
namespace CountCheck {

struct Finding
{
    enum class Kind {
        NotCounted, // in stock at the last closing, neither counted now nor gone a recorded way
        MoreTickets, // more tickets now than at the last closing
        SalesOverLimit, // the shift's sales above the limit the shop set
        SameAsLastClosing, // every open pack as the last closing counted it: nothing scanned anew
    };
    Kind kind = Kind::NotCounted;
    QString code;
    QString description;
    QString pack;
    QString ticketsThen; // at the last closing
    QString ticketsNow; // in this count; empty for a pack not counted
    /// NotCounted: the money its tickets would add to the sales; SalesOverLimit: the sales.
    QString money;
};

/// The findings, packs in the order of the last closing's snapshot, then a count the same as
/// the last closing's, the sales last.
/// @p shiftSales is the sales of this count as the bottom bar shows them and @p salesLimit the
/// limit as written in velkaro.ini, empty for none.
QList<Finding> run(const AgencyData &data, const QString &shiftSales, const QString &salesLimit);

/// The operator's words for a kind: "ΔΕΝ ΜΕΤΡΗΘΗΚΕ", "ΠΕΡΙΣΣΟΤΕΡΑ ΕΙΣΙΤΗΡΙΑ ΑΠΟ ΠΡΙΝ",
/// "ΠΩΛΗΣΕΙΣ ΠΑΝΩ ΑΠΟ ΤΟ ΟΡΙΟ", "Η ΜΕΤΡΗΣΗ ΕΙΝΑΙ ΙΔΙΑ ΜΕ ΤΗΝ ΠΡΟΗΓΟΥΜΕΝΗ ΚΑΤΑΧΩΡΗΣΗ".
QString kindCaption(Finding::Kind kind);

} // namespace CountCheck
