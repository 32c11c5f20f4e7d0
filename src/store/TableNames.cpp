/*
 * Each function builds a fresh list of captions in column order, so a caption's index is the table
 * column it heads. Code elsewhere depends on those positions: Upgrades takes index 7 of the closed
 * packs list and index 3 of the catalogue list.
 */
#include "store/TableNames.h"

using namespace Qt::Literals::StringLiterals;

namespace Tables {

QStringList openPacksHeader()
{
    return {u"Α.Α"_s, u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΠΑΚΕΤΟ"_s, u"ΑΞΙΑ"_s,
            u"ΑΠΟ"_s, u"ΕΩΣ"_s, u"ΤΕΜΑΧΙΑ"_s, u"ΧΡΗΜΑΤΑ"_s};
}

QStringList closedPacksHeader()
{
    return {u"Α.Α"_s, u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΠΑΚΕΤΟ"_s,
            u"ΑΞΙΑ"_s, u"ΧΡΗΜΑΤΑ"_s, u"ΠΑΡΑΛΑΒΗ"_s, u"ΜΕΡΕΣ"_s};
}

QStringList historyHeader()
{
    return {u"Α.Α"_s, u"ΗΜΕΡΟΜΗΝΙΑ"_s, u"ΩΡΑ"_s, u"ΠΑΚΕΤΑ ΑΝΟΙΧΤΑ"_s, u"ΧΡΗΜΑΤΑ ΑΝΟΙΧΤΑ"_s,
            u"ΠΑΚΕΤΑ ΚΛΕΙΣΤΑ"_s, u"ΧΡΗΜΑΤΑ ΚΛΕΙΣΤΑ"_s, u"ΣΥΝΟΛΟ"_s, u"ΠΩΛΗΣΕΙΣ"_s};
}

QStringList receptionHeader()
{
    // The first caption starts with a Latin A: files of every version carry it so.
    return {u"A.Α"_s, u"ΗΜΕΡΟΜΗΝΙΑ"_s, u"ΩΡΑ"_s, u"ΚΩΔΙΚΟΣ"_s,
            u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΠΑΚΕΤΟ"_s, u"ΑΞΙΑ"_s, u"ΚΑΤΑΣΤΑΣΗ"_s};
}

QStringList catalogueHeader()
{
    // The designed captions fill indexes 0 to 2, so the appended one lands at 3, the column
    // widenCatalogue() adds.
    return catalogueDesignedHeader() << u"ΣΑΚΟΥΛΕΣ"_s;
}

QStringList catalogueDesignedHeader()
{
    return {u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΑΞΙΑ"_s};
}

QStringList statisticsHeader()
{
    return {u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΑΞΙΑ"_s, u"ΤΕΜΑΧΙΑ"_s};
}

} // namespace Tables
