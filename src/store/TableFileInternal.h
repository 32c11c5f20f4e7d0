#pragma once

// Shared by the reader of the current format (TableFile.cpp) and the reader of the first, JSON,
// version (TableFileJson.cpp); no other code includes it.

#include "model/Table.h"
#include "store/TableFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QVector>

#include <array>
#include <optional>

namespace TableFile::Internal {

// Members of the document in the order they are written; one list so that readers and writer
// cannot drift apart.
enum Member { Format, Version, Rows, Columns, ColumnWidths, RowHeights, Cells, CellColours, RowColours };
inline constexpr std::array<QLatin1StringView, 9> memberNames {
    QLatin1StringView("format"),  QLatin1StringView("version"),      QLatin1StringView("rows"),
    QLatin1StringView("columns"), QLatin1StringView("columnWidths"), QLatin1StringView("rowHeights"),
    QLatin1StringView("cells"),   QLatin1StringView("cellColours"),  QLatin1StringView("rowColours"),
};

/// Version 1 files are JSON; from version 2 on the files are CBOR.
inline constexpr int JsonVersion = 1;
inline constexpr int FirstCborVersion = 2;

void setError(QString *error, const QString &text);
QString numberedError(const QString &what, qsizetype index, const QString &problem);

/// "cellColours" entries are [row, column, colour], "rowColours" entries [row, colour].
enum class ColourList { Cells, Rows };

struct ColourEntry
{
    qsizetype index; // position in the list, for the error text
    int row;
    int column; // not used for row colours
    QString colour;
};

/// The member name, the longest list a reader accepts, the number of items in an entry and
/// the words the errors use, per list.
QLatin1StringView memberName(ColourList list);
qsizetype maxEntries(ColourList list);
qsizetype entrySize(ColourList list);
QString entryError(ColourList list, qsizetype index, const QString &problem);
QString entryShapeProblem(ColourList list);

/// Checks decoded entries against the table's row and column counts (set in @p content) and
/// against each other, then puts them into @p content. The same rules for both formats:
/// inside the table, a colour text that is not empty, every cell or row at most once.
bool placeColours(ColourList list, QVector<ColourEntry> &entries, Table::Content &content, QString *error);

/// Reads a file of the JSON version.
std::optional<Table::Content> parseJson(const QByteArray &bytes, QString *error);

/// The two readers of the CBOR versions, which TableFile::fromBytes uses in turn. The direct
/// decoder reads the forms the program's writer emits, and declines anything else (nothing,
/// without a reason); the stream reader reads every valid file and words every error.
std::optional<Table::Content> decodeDirect(QByteArrayView bytes);
/// decodeDirect() that makes no texts: true when it would have read the file.
bool checkDirect(QByteArrayView bytes);
std::optional<Table::Content> parseWithStreamReader(const QByteArray &bytes, QString *error);

} // namespace TableFile::Internal
