/*
 * Cuts the downloaded code list into records, checks them and puts them into the catalogue table.
 * The text is a run of fields, each ended by "@", four to a record. check() calls parse(), then
 * problemOf() on one record after another, and refuses the whole list at the first bad one; only
 * an incomplete record at the end is dropped and noted instead. The rows it accepts are meant for
 * replaceCatalogue(), which does no checking of its own.
 */
#include "catalogue/CodeList.h"

#include "catalogue/tables/CatalogueRow.h"
#include "catalogue/tables/CatalogueTable.h"
#include "model/Cells.h"
#include "model/Table.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace CodeList {

namespace {

// Also the least number of columns replaceCatalogue() gives the table.
constexpr int FieldsPerRecord = 4;
constexpr int CodeLength = 4;
constexpr int HighestValue = 300;

bool isLatinLetterOrDigit(QChar c)
{
    // Spelled out as ranges because QChar's own letter test accepts other alphabets: a Greek
    // capital alpha looks like the Latin A but would make a different code.
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool hasControlCharacter(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        // Format characters, such as a zero-width space, are refused as well, since they cannot be
        // seen in the table yet make two texts differ.
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

/// A field as the log shows it: quoted, with control characters made visible.
QString shown(const QString &field)
{
    QString text;
    for (const QChar c : field) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            text += u"\\u%1"_s.arg(int(c.unicode()), 4, 16, QChar(u'0'));
        else
            text += c;
    }
    return u'"' + text + u'"';
}

QString shownRecord(const QStringList &fields)
{
    QStringList parts;
    for (const QString &field : fields)
        parts << shown(field);
    return parts.join(u", "_s);
}

} // namespace

Parsed parse(const QString &text)
{
    Parsed parsed;
    // split() gives at least one part even for an empty text, so there is always a last one to
    // remove.
    QStringList fields = text.split(u'@');
    // What follows the last "@" ends no field.
    fields.removeLast();
    // The integer division rounds down to whole records: 10 fields give 10 / 4 * 4 = 8, so two
    // records are built and two fields are left over.
    const qsizetype complete = fields.size() / FieldsPerRecord * FieldsPerRecord;
    parsed.records.reserve(complete / FieldsPerRecord);
    for (qsizetype at = 0; at < complete; at += FieldsPerRecord)
        parsed.records.append(fields.mid(at, FieldsPerRecord));
    // Holds only fields that were ended by "@". Text after the last "@" is already gone, so a list
    // cut in the middle of its first field leaves this empty.
    parsed.truncated = fields.mid(complete);
    return parsed;
}

QString problemOf(const Record &record)
{
    // The count comes first because the checks below read all four fields by position.
    if (record.size() != FieldsPerRecord)
        return u"it has %1 fields, not 4"_s.arg(record.size());

    // A record is a row of the catalogue to be.
    const RowTexts texts(record);
    const CatalogueRow game(texts);
    const QStringView code = game.code();
    if (code.size() != CodeLength || !std::all_of(code.cbegin(), code.cend(), isLatinLetterOrDigit))
        return u"the game code is not 4 Latin letters or digits"_s;

    const QStringView description = game.description();
    if (description.trimmed().isEmpty())
        return u"the description is empty"_s;
    if (hasControlCharacter(description))
        return u"the description holds a control character"_s;

    const QStringView value = game.value();
    const bool digitsOnly = !value.isEmpty() && value.size() <= 3
        && std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const qint64 number = digitsOnly ? Cells::wholeOrZero(value) : 0;
    // The three-digit limit above keeps the number small; this line refuses "0" and "007" for the
    // leading zero and "301" for being over the limit, while "5.00" has already failed as not only
    // digits.
    if (!digitsOnly || value.startsWith(u'0') || number < 1 || number > HighestValue)
        return u"the ticket value is not a whole number from 1 to %1 written plainly"_s.arg(HighestValue);

    const QStringView bag = game.bag();
    if (bag != u"0" && bag != u"1")
        return u"the bag flag is neither \"0\" nor \"1\""_s;
    return {};
}

Checked check(const QString &text)
{
    Checked checked;
    const Parsed parsed = parse(text);
    QStringList notes;
    if (!parsed.truncated.isEmpty())
        notes << u"the last record was cut short and is left out: %1"_s.arg(shownRecord(parsed.truncated));
    if (parsed.records.isEmpty()) {
        checked.verdict = Checked::Verdict::NoRecord;
        // Put in front, so that the reason for the refusal is read before the note on the fields
        // left over.
        notes.prepend(u"the list holds no complete record"_s);
        checked.detail = notes.join(u"; "_s);
        return checked;
    }
    for (qsizetype i = 0; i < parsed.records.size(); ++i) {
        const QString problem = problemOf(parsed.records[i]);
        if (!problem.isEmpty()) {
            // The first bad record ends the check. Its detail counts records from 1 and leaves out
            // the note on a record cut short.
            checked.verdict = Checked::Verdict::BadRecord;
            checked.detail = u"record %1 of %2 (%3): %4"_s.arg(QString::number(i + 1),
                                                               QString::number(parsed.records.size()),
                                                               shownRecord(parsed.records[i]), problem);
            return checked;
        }
    }
    checked.verdict = Checked::Verdict::Accepted;
    checked.rows = parsed.records;
    checked.detail = notes.join(u"; "_s);
    return checked;
}

void replaceCatalogue(Table &catalogue, const QList<QStringList> &rows)
{
    // An old catalogue is widened at start before it is downloaded; a list is never narrowed.
    if (catalogue.columnCount() < FieldsPerRecord) {
        // Only the added columns get a heading: a table of three columns has column 3 named and
        // keeps its first three headings as they are.
        const int before = catalogue.columnCount();
        catalogue.setColumnCount(FieldsPerRecord);
        for (int c = before; c < FieldsPerRecord; ++c)
            catalogue.setCell(c, 0, CatalogueTable::descriptor().header.value(c));
    }
    catalogue.replaceDataRows(rows);
}

// The server's count is text and goes in as received; when it is empty its place simply stays
// blank.
QString countStatus(const QString &serverCount, int programCount)
{
    // The first letter is a Latin capital K, as the status bar has always shown it.
    return u"Kωδικοί Σκρατς στο Σέρβερ: "_s + serverCount + u" -- Κωδικοί Σκρατς στο πρόγραμμα: "_s
        + QString::number(programCount);
}

} // namespace CodeList
