#include "agency/DataLoader.h"

#include "agency/AgencyData.h"
#include "closed/tables/RegistryFile.h"
#include "config/SettingsTable.h"
#include "counting/tables/CountFiles.h"
#include "mail/tables/MailLogFile.h"
#include "model/Money.h"
#include "model/Table.h"
#include "model/TextCipher.h"
#include "seams/Log.h"
#include "store/DataStore.h"
#include "store/TableDescriptor.h"
#include "store/TableFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

/// Moves an unreadable file out of the way under a name that says so, keeping every earlier
/// one. Returns the new path, or empty when the file could not be moved.
QString moveAside(const QString &path)
{
    const QString base = path + DataLoader::unreadableSuffix();
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + u'.' + QString::number(n);
    return QFile::rename(path, target) ? target : QString();
}

enum class Unreadable { ReadError, Damaged };

/// Moves the file aside, records it for the operator's message and writes the technical
/// reason, which the message leaves out, to the log of the data folder the file is in.
void reportUnreadable(LoadReport &report, const QString &path, const QString &reason, Unreadable kind)
{
    const QString movedTo = moveAside(path);
    const bool damaged = kind == Unreadable::Damaged;
    report.unreadable.append({ QFileInfo(path).fileName(), reason, movedTo, damaged });
    Log(QFileInfo(path).absolutePath())
        .write(u"Data file %1 %2: %3; %4"_s.arg(
            QDir::toNativeSeparators(path), damaged ? u"is damaged"_s : u"cannot be read"_s, reason,
            movedTo.isEmpty() ? u"could not be moved aside"_s
                              : u"moved aside as "_s + QDir::toNativeSeparators(movedTo)));
}

} // namespace

QString LoadReport::message() const
{
    QStringList lines;
    if (!unreadable.isEmpty()) {
        lines << u"Τα παρακάτω αρχεία δεν μπόρεσαν να διαβαστούν. Φυλάχτηκαν όπως ήταν και το πρόγραμμα "
                 u"ξεκίνησε χωρίς αυτά:"_s;
        for (const Problem &p : unreadable) {
            lines << u"• "_s + p.fileName
                    + (p.damaged ? u": είναι κατεστραμμένο."_s
                                 : u": δεν ήταν δυνατό να διαβαστεί από τον δίσκο."_s);
            lines << (p.movedTo.isEmpty() ? u"   Δεν ήταν δυνατό να μετονομαστεί και έμεινε στη θέση του."_s
                                          : u"   Φυλάχτηκε ως "_s + QDir::toNativeSeparators(p.movedTo));
        }
        lines << u"Τεχνικές λεπτομέρειες για την υποστήριξη: αρχείο %1 στον φάκελο δεδομένων."_s.arg(
            Log::fileName());
    }
    if (!undeciphered.isEmpty()) {
        if (!lines.isEmpty())
            lines << QString();
        lines << u"Οι παρακάτω τιμές δεν μπόρεσαν να αποκρυπτογραφηθούν και έμειναν όπως ήταν "
                 u"αποθηκευμένες:"_s;
        for (const QString &u : undeciphered)
            lines << u"• "_s + u;
    }
    return lines.join(u'\n');
}

DataLoader::DataLoader(AgencyData &data, DataStore &store, const TextCipher &crypt1)
    : m_data(data)
    , m_store(store)
    , m_crypt1(crypt1)
{ }

QString DataLoader::path(const QString &fileName) const
{
    return m_store.dataPath(fileName);
}

namespace {

/// One table file read and decoded, not yet put into its table.
struct ReadTable
{
    enum class State { Missing, ReadError, Damaged, Read };
    State state = State::Missing;
    QString reason;
    std::optional<Table::Content> content;
};

/// Touches nothing but the file: safe on any thread.
ReadTable readTable(const QString &filePath)
{
    ReadTable read;
    QFile file(filePath);
    if (!file.exists())
        return read;
    if (!file.open(QIODevice::ReadOnly)) {
        read.state = ReadTable::State::ReadError;
        read.reason = file.errorString();
        return read;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        read.state = ReadTable::State::ReadError;
        read.reason = file.errorString();
        return read;
    }
    file.close();
    read.content = TableFile::contentFromBytes(bytes, &read.reason);
    read.state = read.content ? ReadTable::State::Read : ReadTable::State::Damaged;
    return read;
}

/// Puts a file read into its table, or reports it as loadTable() does.
bool placeTable(Table &table, const QString &filePath, ReadTable &read, LoadReport &report)
{
    switch (read.state) {
    case ReadTable::State::Missing:
        return false;
    case ReadTable::State::ReadError:
        reportUnreadable(report, filePath, read.reason, Unreadable::ReadError);
        return false;
    case ReadTable::State::Damaged:
        reportUnreadable(report, filePath, read.reason, Unreadable::Damaged);
        return false;
    case ReadTable::State::Read:
        break;
    }
    table.setContent(*read.content);
    read.content.reset();
    return true;
}

} // namespace

bool DataLoader::loadTable(Table &table, const QString &filePath, LoadReport &report)
{
    ReadTable read = readTable(filePath);
    return placeTable(table, filePath, read, report);
}

void DataLoader::loadTables(const QList<std::pair<Table *, QString>> &tables, LoadReport &report)
{
    // The largest file (the reception history) is decoded on a thread of its own while this
    // one goes through the others, each put into its table as soon as it is read, so that no
    // more than two decoded files are held at once. The largest is put in place last, when
    // its thread has had the longest to finish; its report still comes in its place in the
    // order.
    qsizetype largest = -1;
    qint64 largestSize = 0;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const qint64 size = QFileInfo(tables[i].second).size();
        if (size > largestSize) {
            largest = i;
            largestSize = size;
        }
    }
    ReadTable aside;
    std::jthread helper;
    if (largest >= 0)
        helper = std::jthread([&aside, path = tables[largest].second] {
            aside = readTable(path);
            // The last count and the settings are deciphered next, on this thread.
            TextCipher::prepare();
        });
    qsizetype problemsBeforeLargest = 0;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        if (i == largest) {
            problemsBeforeLargest = report.unreadable.size();
            continue;
        }
        ReadTable read = readTable(tables[i].second);
        placeTable(*tables[i].first, tables[i].second, read, report);
    }
    if (largest < 0)
        return;
    helper.join();
    LoadReport largestReport;
    placeTable(*tables[largest].first, tables[largest].second, aside, largestReport);
    for (qsizetype p = 0; p < largestReport.unreadable.size(); ++p)
        report.unreadable.insert(problemsBeforeLargest + p, largestReport.unreadable[p]);
}

namespace {

/// The bytes of a text file; std::nullopt when missing or unreadable (reported).
std::optional<QByteArray> readTextFile(const QString &filePath, LoadReport &report)
{
    QFile file(filePath);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        reportUnreadable(report, filePath, file.errorString(), Unreadable::ReadError);
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.close();
        reportUnreadable(report, filePath, reason, Unreadable::ReadError);
        return std::nullopt;
    }
    return bytes;
}

} // namespace

std::optional<QStringList> DataLoader::loadLines(const QString &filePath, LoadReport &report)
{
    if (const std::optional<QByteArray> bytes = readTextFile(filePath, report))
        return DataStore::bytesToLines(*bytes);
    return std::nullopt;
}

std::optional<QString> DataLoader::loadText(const QString &filePath, LoadReport &report)
{
    const std::optional<QByteArray> bytes = readTextFile(filePath, report);
    if (!bytes)
        return std::nullopt;
    // The lines as loadLines() reads them, joined with CR LF, made in place in one text: the
    // registry is one line of many thousand entries, which a list of lines would copy twice.
    QString text = QString::fromUtf8(*bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // The registry as the program writes it has no line break; a search for one through the
    // whole text took milliseconds at every start.
    if (!bytes->contains('\n'))
        return text;
    text.replace(u"\r\n"_s, u"\n"_s);
    if (text.endsWith(u'\n'))
        text.chop(1);
    text.replace(u"\n"_s, u"\r\n"_s);
    return text;
}

void DataLoader::loadTablesAndTexts()
{
    if (auto lines = loadLines(path(MailLogFile::descriptor().file), m_report))
        m_data.mailLog.setLines(*lines);
    // The settings table is deciphered as it loads, after the rest.
    QList<std::pair<Table *, QString>> tables;
    for (const AgencyData::TableSlot &slot : m_data.tables()) {
        if (!slot.descriptor->file.isEmpty() && slot.table != &m_data.settingsTable)
            tables.append({ slot.table, path(slot.descriptor->file) });
    }
    loadTables(tables, m_report);
    const QString lastCountFile = CountFiles::lastCount().file;
    if (auto lines = loadLines(path(lastCountFile), m_report)) {
        const QString stored = lines->isEmpty() ? QString() : lines->first();
        bool failed = false;
        const QString shown = lastCountFromFile(stored, m_crypt1, &failed);
        if (failed)
            m_report.undeciphered << u"%1: Τ.ΜΕΤΡΗΣΗ"_s.arg(lastCountFile);
        m_data.setLastCount(shown);
    }
    if (auto lines = loadLines(path(CountFiles::sellingDirection().file), m_report))
        m_data.sellingDirectionLines = *lines;
}

void DataLoader::loadSettingsTable()
{
    const QString fileName = SettingsTable::descriptor().file;
    if (!loadTable(m_data.settingsTable, path(fileName), m_report))
        return;
    const QStringList failed = decipherSettings(m_data.settingsTable, m_crypt1);
    for (const QString &cell : failed) {
        m_data.undecipheredSettings.insert(cell);
    }
    // Name the rows, not the ciphertexts.
    for (int r = 0; r < m_data.settingsTable.rowCount(); ++r) {
        for (int c = 0; c < m_data.settingsTable.columnCount(); ++c) {
            const QString text = m_data.settingsTable.cell(c, r);
            if (!text.isEmpty() && m_data.undecipheredSettings.contains(text))
                m_report.undeciphered << u"%1: γραμμή %2, στήλη %3"_s.arg(fileName).arg(r + 1).arg(c + 1);
        }
    }
}

void DataLoader::loadRegistry()
{
    if (auto text = loadText(path(RegistryFile::descriptor().file), m_report))
        m_data.registry = std::move(*text);
}

QStringList DataLoader::decipherSettings(Table &settingsTable, const TextCipher &crypt1)
{
    QStringList failed;
    for (int r = 0; r < settingsTable.rowCount(); ++r) {
        for (int c = 0; c < settingsTable.columnCount(); ++c) {
            const QString stored = settingsTable.cell(c, r);
            if (const auto plain = crypt1.decrypt(stored))
                settingsTable.setCell(c, r, *plain);
            else
                failed << stored;
        }
    }
    return failed;
}

QString DataLoader::lastCountFromFile(const QString &stored, const TextCipher &crypt1, bool *failed)
{
    if (failed)
        *failed = false;
    // The stored total is money: plain when it reads as a number, enciphered otherwise.
    bool number = false;
    Money::parse(stored, &number);
    if (number)
        return stored;
    if (const auto plain = crypt1.decrypt(stored))
        return *plain;
    if (failed)
        *failed = true;
    return stored;
}
