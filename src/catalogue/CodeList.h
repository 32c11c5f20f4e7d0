#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Table;

/// The vendor's code list: records that follow each other with nothing between,
/// each of four fields ended by "@": game code, description, ticket value, bag flag. Read here
/// into catalogue rows, every record checked before any of them reaches the catalogue.
namespace CodeList {

/// Where the server keeps the list and its count.
inline constexpr auto ListPath = "/velkaro/skratscode.txt";
inline constexpr auto CountPath = "/velkaro/skratsposotita.txt";
/// The largest list and count the program takes in.
inline constexpr qint64 MaxListBytes = 1024 * 1024;
inline constexpr qint64 MaxCountBytes = 1024;

/// One game as the list gives it: code, description, value, bag flag, untrimmed.
using Record = QStringList;

struct Parsed
{
    /// The complete records, in the list's order.
    QList<Record> records;
    /// Fields of a last record cut short (fewer than four fields ended by "@"); never used.
    QStringList truncated;
};

/// Splits @p text into records. Fields are taken as they stand; the text after the last "@"
/// (a final line break, or what is left of a record cut short) is ignored, and so is a last
/// record with fewer than four fields.
Parsed parse(const QString &text);

/// Why @p record cannot go into the catalogue, for the log; empty when it can. A record has
/// a game code of four Latin letters or digits (as the first four characters of a ticket
/// barcode), a description with no control character and not blank, a ticket value that is a
/// whole number from 1 to 300 written plainly (a pack is 300 euro), and a bag flag "0" or "1".
QString problemOf(const Record &record);

/// What a code list comes to.
struct Checked
{
    enum class Verdict {
        Accepted, // rows holds the games
        NoRecord, // not one complete record: an empty body, an error page
        BadRecord, // a record that fails problemOf(): the list is refused whole
    };
    Verdict verdict = Verdict::NoRecord;
    QList<QStringList> rows;
    /// For the log: the record refused (its number from 1 and its fields) and why, or the
    /// record cut short that was dropped.
    QString detail;
};

/// Parses and checks the whole list: accepted only when it holds at least one complete record
/// and every complete record passes problemOf(); a record cut short at the end is dropped.
Checked check(const QString &text);

/// Puts @p rows in place of the catalogue's data rows; the header and columns stay.
void replaceCatalogue(Table &catalogue, const QList<QStringList> &rows);

/// Status panel 1 after the code count: "Kωδικοί Σκρατς στο Σέρβερ: " (a Latin K), the
/// server's count, " -- Κωδικοί Σκρατς στο πρόγραμμα: ", the program's count.
QString countStatus(const QString &serverCount, int programCount);

} // namespace CodeList
