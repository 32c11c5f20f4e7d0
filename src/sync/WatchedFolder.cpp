#include "sync/WatchedFolder.h"

#include "agency/AgencyData.h"
#include "agency/DataLoader.h"
#include "catalogue/tables/CatalogueTable.h"
#include "charts/tables/ChartTables.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/ReceptionHistoryTable.h"
#include "closing/tables/ShiftTillTable.h"
#include "config/Settings.h"
#include "corrections/tables/CorrectionsTable.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPacksTable.h"
#include "counting/tables/StockSnapshotTables.h"
#include "history/tables/SalesHistoryTable.h"
#include "store/CloudManifest.h"
#include "store/DataStore.h"
#include "store/TableDescriptor.h"
#include "store/TableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace WatchedFolder {

namespace {

/// No file of an agency comes near this; anything larger is not read into memory.
constexpr qint64 MaxFileSize = 256LL * 1024 * 1024;

/// A table file or, without a table, a text file.
struct Watched
{
    // Exactly one of the two pointers is set; fileName() and the branches in read() rely on it.
    const TableDescriptor *table;
    const TextDescriptor *text;

    QString fileName() const { return table ? table->file : text->file; }
};

const QList<Watched> &watched()
{
    static const QList<Watched> files {
        { &CatalogueTable::descriptor(), nullptr },        { &ClosedPacksTable::descriptor(), nullptr },
        { &OpenPacksTable::descriptor(), nullptr },        { &SalesHistoryTable::descriptor(), nullptr },
        { &ReceptionHistoryTable::descriptor(), nullptr }, { &StockSnapshotTables::stock(), nullptr },
        { &ShiftStatisticsTable::descriptor(), nullptr },  { nullptr, &CountFiles::lastCount() },
        { &StockSnapshotTables::agency(), nullptr },       { nullptr, &CountFiles::sellingDirection() },
        { &ShiftTillTable::descriptor(), nullptr },        { &CorrectionsTable::descriptor(), nullptr },
    };
    return files;
}

// Each table listed in watched() must have a slot in AgencyData::tables(). Reaching the end is
// undefined behaviour, so a new entry there needs its slot too.
Table &tableOf(AgencyData &data, const TableDescriptor *descriptor)
{
    for (const AgencyData::TableSlot &slot : data.tables()) {
        if (slot.descriptor == descriptor)
            return *slot.table;
    }
    Q_UNREACHABLE();
}

// Trailing slashes are dropped before the name is added: "/data/a//" and "x" give "/data/a/x". The
// size test keeps a lone "/" from becoming empty.
QString joined(const QString &folder, const QString &name)
{
    QString f = QDir::fromNativeSeparators(folder);
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    return f + u'/' + name;
}

/// The whole file, read once; nothing when it is missing. A file that cannot be read or is too
/// large sets @p problem.
std::optional<QByteArray> readWhole(const QString &path, QString *problem)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = file.errorString();
        return std::nullopt;
    }
    if (file.size() > MaxFileSize) {
        *problem = u"%1 bytes, more than any agency's file"_s.arg(file.size());
        return std::nullopt;
    }
    // To its end, wherever another process writing it has moved that meanwhile, in steps sized
    // by what is there: one buffer of the cap's size for every file of every reading would cost
    // far more than the reading (a file that stays as it is takes one step, and one to see the end).
    QByteArray bytes;
    qint64 step = file.size() + 1;
    for (;;) {
        const qsizetype at = bytes.size();
        const qint64 room = std::min<qint64>(step, MaxFileSize + 1 - at);
        bytes.resize(at + qsizetype(room));
        const qint64 got = file.read(bytes.data() + at, room);
        bytes.resize(at + qsizetype(std::max<qint64>(got, 0)));
        if (got <= 0 || bytes.size() > MaxFileSize)
            break;
        step = std::max<qint64>(step, 64 * 1024);
    }
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxFileSize) {
        *problem = file.error() != QFileDevice::NoError ? file.errorString() : u"it grew while read"_s;
        return std::nullopt;
    }
    return bytes;
}

/// The tables that came after the first versions have one shape only, which a file from another
/// computer must have: a view that reads their columns by number then reads what they mean.
bool shapeRefused(const TableDescriptor &descriptor, const Table &table, QString *error)
{
    if (&descriptor != &ShiftTillTable::descriptor() && &descriptor != &CorrectionsTable::descriptor())
        return false;
    if (table.columnCount() == descriptor.header.size() && table.rowCount() >= 1)
        return false;
    *error = u"%1 columns, not the %2 of %3"_s.arg(
        QString::number(table.columnCount()), QString::number(descriptor.header.size()), descriptor.name);
    return true;
}

} // namespace

QList<Agency> agencies(const Settings &settings)
{
    QList<Agency> list;
    for (int row = SettingsRow::FirstWatchedFolder; row <= SettingsRow::LastWatchedFolder; ++row) {
        const QString folder = settings.value(row);
        if (!folder.isEmpty())
            list.append(
                { folder,
                  settings.value(row + (SettingsRow::FirstWatchedName - SettingsRow::FirstWatchedFolder)) });
    }
    return list;
}

QStringList fileNames()
{
    QStringList names;
    for (const Watched &w : watched())
        names << w.fileName();
    return names;
}

Reading read(const QString &folder, const TextCipher &crypt1)
{
    Reading reading;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return reading;
    reading.state = Reading::State::Whole;

    std::optional<CloudManifest::Manifest> manifest;
    QString problem;
    if (const std::optional<QByteArray> bytes
        = readWhole(joined(folder, CloudManifest::FileName), &problem)) {
        manifest = CloudManifest::fromBytes(*bytes);
        // A manifest being written, or damaged: the state of the folder cannot be told yet.
        if (!manifest) {
            reading.state = Reading::State::Arriving;
            reading.details << CloudManifest::FileName + u": not a whole manifest"_s;
            return reading;
        }
        reading.generation = manifest->generation;
    } else if (!problem.isEmpty()) {
        reading.state = Reading::State::Arriving;
        reading.details << CloudManifest::FileName + u": "_s + problem;
        return reading;
    }

    for (const Watched &w : watched()) {
        const QString name = w.fileName();
        problem.clear();
        const std::optional<QByteArray> bytes = readWhole(joined(folder, name), &problem);
        if (manifest) {
            // The file as the agency's last action left it, or none when it wrote none.
            const bool listed = manifest->find(name).has_value();
            if (bytes ? !manifest->matches(name, *bytes) : (listed || !problem.isEmpty())) {
                reading.state = Reading::State::Arriving;
                reading.details << name + u": not yet as the manifest lists it"_s;
                return reading;
            }
        }
        if (!problem.isEmpty()) {
            reading.unreadable << name;
            reading.details << name + u": "_s + problem;
        }
        if (w.table) {
            Reading::TableFile file { w.table, std::nullopt };
            if (bytes) {
                Table table(w.table->name);
                QString error;
                if (TableFile::fromBytes(table, *bytes, &error) && !shapeRefused(*w.table, table, &error)) {
                    file.content = table.content();
                } else {
                    reading.unreadable << name;
                    reading.details << name + u": "_s + error;
                }
            }
            reading.tables.append(file);
            continue;
        }
        if (!bytes)
            continue;
        const QStringList lines = DataStore::bytesToLines(*bytes);
        if (w.text == &CountFiles::lastCount()) {
            bool failed = false;
            const QString shown
                = DataLoader::lastCountFromFile(lines.isEmpty() ? QString() : lines.first(), crypt1, &failed);
            if (failed) {
                reading.unreadable << name;
                reading.details << name + u": the last-count total cannot be deciphered"_s;
            } else {
                reading.lastCount = shown;
            }
        } else {
            reading.sellingDirection = lines.mid(0, 1);
        }
    }
    return reading;
}

// Goes through the watched list and not through the reading, so a table the reading lacks is
// emptied instead of keeping another agency's rows. Tables outside the list are left alone.
void apply(const Reading &reading, AgencyData &data)
{
    for (const Watched &w : watched()) {
        if (!w.table)
            continue;
        Table &table = tableOf(data, w.table);
        const auto file = std::find_if(reading.tables.cbegin(), reading.tables.cend(),
                                       [&](const Reading::TableFile &f) { return f.descriptor == w.table; });
        // An unreadable file has an entry without content and is treated below like a missing one.
        if (file != reading.tables.cend() && file->content) {
            table.setContent(*file->content);
            continue;
        }
        // A file the agency does not have (yet): its table empty, the catalogue as it was.
        if (w.table == &CatalogueTable::descriptor())
            continue;
        // Blanks the cells but keeps the header, the number of rows and the width of each row. In
        // a table of 200 rows, rows 1 to 199 lose their texts and colours and row 0 stays.
        Table::Content emptied = table.content();
        for (int r = 1; r < emptied.texts.size(); ++r)
            emptied.texts[r] = RowTexts(emptied.texts[r].size());
        for (int r = 1; r < emptied.colours.size(); ++r) {
            for (QString &colour : emptied.colours[r])
                colour.clear();
        }
        for (int r = 1; r < emptied.rowColours.size(); ++r)
            emptied.rowColours[r].clear();
        table.setContent(emptied);
    }
    // Values the reading lacks are overwritten with empty ones, so nothing remains from what the
    // data held before.
    data.setLastCount(reading.lastCount.value_or(QString()));
    data.sellingDirectionLines = reading.sellingDirection.value_or(QStringList());
}

} // namespace WatchedFolder
