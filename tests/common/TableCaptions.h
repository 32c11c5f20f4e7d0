#pragma once

#include <QStringList>

/// The column captions an operator reads over each table, written out as they must read, so a
/// caption changed in the program fails the tests that check what a table shows.
namespace TableCaptions {

using namespace Qt::Literals::StringLiterals;

/// The open packs, the agency snapshot and the printed agency report.
inline const QStringList openPacks { u"Α.Α"_s, u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΠΑΚΕΤΟ"_s, u"ΑΞΙΑ"_s,
                                     u"ΑΠΟ"_s, u"ΕΩΣ"_s,     u"ΤΕΜΑΧΙΑ"_s,   u"ΧΡΗΜΑΤΑ"_s };
inline const QStringList closedPacks { u"Α.Α"_s,  u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΠΑΚΕΤΟ"_s,
                                       u"ΑΞΙΑ"_s, u"ΧΡΗΜΑΤΑ"_s, u"ΠΑΡΑΛΑΒΗ"_s,  u"ΜΕΡΕΣ"_s };
inline const QStringList salesHistory { u"Α.Α"_s,
                                        u"ΗΜΕΡΟΜΗΝΙΑ"_s,
                                        u"ΩΡΑ"_s,
                                        u"ΠΑΚΕΤΑ ΑΝΟΙΧΤΑ"_s,
                                        u"ΧΡΗΜΑΤΑ ΑΝΟΙΧΤΑ"_s,
                                        u"ΠΑΚΕΤΑ ΚΛΕΙΣΤΑ"_s,
                                        u"ΧΡΗΜΑΤΑ ΚΛΕΙΣΤΑ"_s,
                                        u"ΣΥΝΟΛΟ"_s,
                                        u"ΠΩΛΗΣΕΙΣ"_s };
/// Its first caption starts with a Latin A, as the files of every installation have it.
inline const QStringList receptionHistory { u"A.\u0391"_s,  u"ΗΜΕΡΟΜΗΝΙΑ"_s, u"ΩΡΑ"_s,  u"ΚΩΔΙΚΟΣ"_s,
                                            u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΠΑΚΕΤΟ"_s,     u"ΑΞΙΑ"_s, u"ΚΑΤΑΣΤΑΣΗ"_s };
/// The catalogue once widened to its fourth column.
inline const QStringList catalogue { u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΑΞΙΑ"_s, u"ΣΑΚΟΥΛΕΣ"_s };
inline const QStringList shiftStatistics { u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΑΞΙΑ"_s, u"ΤΕΜΑΧΙΑ"_s };

} // namespace TableCaptions
