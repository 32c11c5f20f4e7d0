/*
 * Builds the entries of the corrections record and reads them back. append() turns an entry into
 * the eight texts of the columns Date to At, with the rows before and after packed into one cell
 * each by rowsText(); rowsOf() unpacks such a cell. addMissing() takes the same eight texts as the
 * identity of an entry and copies those not yet held. Both add through appendTexts(), which
 * numbers the row by its place in this table, so a copied entry does not keep its old number.
 */
#include "corrections/tables/CorrectionsTable.h"

#include "model/Cells.h"
#include "model/SessionState.h"
#include "model/Table.h"

#include <QHash>
#include <QLocale>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace CorrectionsTable {

namespace {

const QString CellSeparator = u" | "_s;
/// One row of one empty cell, which the empty text cannot tell from no rows.
const QString OneEmptyCell = u"\\0"_s;

QString escaped(const QString &cell)
{
    QString text;
    text.reserve(cell.size());
    for (const QChar c : cell) {
        if (c == u'\\')
            text += u"\\\\"_s;
        else if (c == u'|')
            text += u"\\|"_s;
        else if (c == u'\n')
            text += u"\\n"_s;
        else if (c == u'\r')
            text += u"\\r"_s;
        else
            text += c;
    }
    return text;
}

// Undoes escaped() and the joining in one pass. The cells "a|b" and "c" are written a\|b | c: the
// first bar follows a backslash and stays in its cell, the second stands between blanks and ends
// it.
QStringList cellsOf(QStringView line)
{
    // escaped() doubles every backslash, so a cell that itself holds a backslash and a 0 is not
    // taken for this mark.
    if (line == OneEmptyCell)
        return { QString() };
    QStringList cells;
    QString cell;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'\\' && i + 1 < line.size()) {
            const QChar next = line.at(++i);
            // Any other escaped character stands for itself, which covers the bar and the
            // backslash.
            cell += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
        } else if (c == u'|' && cell.endsWith(u' ') && i + 1 < line.size() && line.at(i + 1) == u' ') {
            // " | ": the blanks around belong to the separator.
            cell.chop(1);
            // Only one blank was cut, so a cell that ends in a blank keeps its own.
            cells << cell;
            cell.clear();
            ++i;
        } else {
            cell += c;
        }
    }
    cells << cell;
    return cells;
}

/// Every text of an entry but its running number.
QStringList entryKey(const Table &table, int row)
{
    // The texts stand in the order in which appendTexts() writes them, so a key can be added as a
    // row unchanged.
    QStringList key;
    for (int c = Date; c <= At; ++c)
        key << (c < table.columnCount() ? table.cell(c, row) : QString());
    return key;
}

int appendTexts(Table &record, const QStringList &texts)
{
    // Only an unnumbered last row is filled. With rows 0 to 3 and row 3 numbered, the entry goes
    // into a new row 4 and gets the number 4. The table must have at least one row, since the last
    // one is read first.
    if (!record.cell(Number, record.rowCount() - 1).isEmpty())
        record.appendRow();
    const int r = record.rowCount() - 1;
    record.setCell(Number, r, QString::number(r));
    for (int c = 0; c < texts.size(); ++c)
        record.setCell(Date + c, r, texts[c]);
    return r;
}

} // namespace

const TableDescriptor &descriptor()
{
    static const TableDescriptor d {
        .name = u"allagesgrid"_s,
        .file = u"allages.zel"_s,
        .header = { u"Α.Α"_s, u"ΗΜΕΡΟΜΗΝΙΑ"_s, u"ΩΡΑ"_s, u"ΧΕΙΡΙΣΤΗΣ"_s, u"ΕΝΕΡΓΕΙΑ"_s, u"ΠΙΝΑΚΑΣ"_s,
                    u"ΠΡΙΝ"_s, u"ΜΕΤΑ"_s, u"ΚΑΤΑΧΩΡΗΣΗ"_s },
        .widths = { 50, 100, 80, 120, 220, 110, 300, 300, 170 },
        // Kept by the reset of everything, which adds its own entry.
        .removedByReset = false,
    };
    return d;
}

QList<TableExport::CellType> exportTypes()
{
    using Type = TableExport::CellType;
    return TableExport::types(int(descriptor().header.size()),
                              { { Number, Type::Count }, { Date, Type::Date }, { Time, Type::Time } });
}

QString actionText(Kind kind)
{
    // There is no default: a kind added without a case here runs into Q_UNREACHABLE(), which is
    // undefined behaviour in a release build.
    switch (kind) {
    case Kind::CountEdit:
        return u"ΔΙΟΡΘΩΣΗ ΜΕΤΡΗΣΗΣ"_s;
    case Kind::CountRowDeleted:
        return u"ΔΙΑΓΡΑΦΗ ΓΡΑΜΜΗΣ ΜΕΤΡΗΣΗΣ"_s;
    case Kind::HistoryEdit:
        return u"ΔΙΟΡΘΩΣΗ ΙΣΤΟΡΙΚΟΥ ΠΩΛΗΣΕΩΝ"_s;
    case Kind::HistorySaved:
        return u"ΑΠΟΘΗΚΕΥΣΗ ΙΣΤΟΡΙΚΟΥ ΠΩΛΗΣΕΩΝ"_s;
    case Kind::HistoryTrimmed:
        return u"ΔΙΑΓΡΑΦΗ ΙΣΤΟΡΙΚΟΥ"_s;
    case Kind::SoldPacksDeleted:
        return u"ΔΙΑΓΡΑΦΗ ΠΟΥΛΗΜΕΝΑ ΠΑΚΕΤΑ"_s;
    case Kind::ReceptionDateChanged:
        return u"ΑΛΛΑΓΗ ΗΜΕΡΟΜΗΝΙΑΣ ΠΑΡΑΛΑΒΗΣ"_s;
    case Kind::SoldWhole:
        return u"ΠΩΛΗΣΗ ΟΛΟΚΛΗΡΟ ΠΑΚΕΤΟ"_s;
    case Kind::Returned:
        return u"ΕΠΙΣΤΡΟΦΗ ΠΑΚΕΤΟ ΟΠΑΠ"_s;
    case Kind::VendingMachine:
        return u"ΠΑΚΕΤΟ ΣΤΟΝ ΑΥΤΟΜΑΤΟ ΠΩΛΗΤΗ"_s;
    case Kind::PackConfirmedSoldOutFoundOpen:
        return u"ΠΑΚΕΤΟ ΕΠΙΒΕΒΑΙΩΜΕΝΟ ΠΟΥΛΗΜΕΝΟ ΒΡΕΘΗΚΕ ΑΝΟΙΧΤΟ"_s;
    case Kind::CatalogueRemoval:
        return u"ΔΙΑΓΡΑΦΗ ΑΠΟ ΤΟΝ ΚΑΤΑΛΟΓΟ"_s;
    case Kind::ResetAll:
        return u"ΜΗΔΕΝΙΣΜΟΣ ΟΛΩΝ"_s;
    case Kind::Restore:
        return u"ΕΠΑΝΑΦΟΡΑ ΑΝΤΙΓΡΑΦΟΥ"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QString rowsText(const QList<QStringList> &rows)
{
    QStringList lines;
    for (const QStringList &row : rows) {
        if (row.size() == 1 && row.first().isEmpty()) {
            lines << OneEmptyCell;
            continue;
        }
        QStringList cells;
        for (const QString &cell : row)
            cells << escaped(cell);
        lines << cells.join(CellSeparator);
    }
    return lines.join(u'\n');
}

QList<QStringList> rowsOf(QStringView text)
{
    QList<QStringList> rows;
    // Splitting an empty text would give one empty line, and so a row of one empty cell instead of
    // no rows.
    if (text.isEmpty())
        return rows;
    // escaped() leaves no raw line feed inside a cell, so each one found here ends a row.
    for (QStringView line : text.split(u'\n'))
        rows << cellsOf(line);
    return rows;
}

int append(Table &record, const Entry &entry, const DateFormats &formats)
{
    const QDateTime local = entry.at.toLocalTime();
    // The time in the system's own words for the half of the day ("π.μ."), as the other tables.
    return appendTexts(record,
                       { local.date().toString(formats.shortDate),
                         QLocale::system().toString(local.time(), formats.longTime), entry.operatorName,
                         entry.action, entry.tableName, rowsText(entry.before), rowsText(entry.after),
                         Cells::momentText(entry.at) });
}

int addMissing(Table &record, const Table &other)
{
    QSet<QStringList> held;
    for (int r = 1; r < record.rowCount(); ++r) {
        if (record.isPresent(r))
            held.insert(entryKey(record, r));
    }
    int added = 0;
    for (int r = 1; r < other.rowCount(); ++r) {
        if (!other.isPresent(r))
            continue;
        const QStringList key = entryKey(other, r);
        if (held.contains(key))
            continue;
        // An entry that stands twice in @p other is added once.
        held.insert(key);
        appendTexts(record, key);
        ++added;
    }
    return added;
}

bool hasShape(const Table &table)
{
    return table.columnCount() == descriptor().header.size() && table.rowCount() >= 1;
}

QString tableCaption(const QString &name)
{
    static const QHash<QString, QString> captions {
        { u"skratsgrid"_s, u"ΑΝΟΙΧΤΑ ΠΑΚΕΤΑ"_s },      { u"kleistagrid"_s, u"ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ"_s },
        { u"istorikogrid"_s, u"ΙΣΤΟΡΙΚΟ ΠΩΛΗΣΕΩΝ"_s }, { u"paralavigrid"_s, u"ΙΣΤΟΡΙΚΟ ΠΑΡΑΛΑΒΗΣ"_s },
        { u"DATAGRID"_s, u"ΚΑΤΑΛΟΓΟΣ ΠΑΙΧΝΙΔΙΩΝ"_s },  { u"tameiogrid"_s, u"ΤΑΜΕΙΟ ΚΑΙ ΔΙΑΦΟΡΕΣ"_s },
    };
    return captions.value(name, name);
}

QDateTime momentOf(const Table &record, int row)
{
    // Read from At, because the texts in Date and Time depend on the formats given to append().
    return Cells::moment(record.cellView(At, row));
}

} // namespace CorrectionsTable
