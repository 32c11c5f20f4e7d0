/*
 * Tests what DataLoader makes of a data folder that is empty, normally saved or damaged, and how
 * Upgrades brings older table layouts up to date. Loaded runs the loading steps on a temporary
 * folder, after which the tests look at the filled AgencyData and at the LoadReport. savedTables()
 * and savedTableFiles() pair tables with files by index, so that a folder can be written through a
 * Changeset and checked after loading. The tests hold two kinds of damage apart: a file that
 * cannot be read as a whole is moved aside, while a single value that cannot be deciphered stays
 * where it is, as stored.
 */
#include "TableCaptions.h"
#include "TestSupport.h"
#include "agency/AgencyData.h"
#include "agency/DataLoader.h"
#include "agency/ResetAll.h"
#include "agency/Upgrades.h"
#include "catalogue/tables/CatalogueTable.h"
#include "charts/tables/ChartTables.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/ReceptionHistoryTable.h"
#include "closed/tables/RegistryFile.h"
#include "config/Settings.h"
#include "config/SettingsRows.h"
#include "config/SettingsTable.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPacksTable.h"
#include "counting/tables/StockSnapshotTables.h"
#include "history/tables/SalesHistoryTable.h"
#include "mail/tables/MailLogFile.h"
#include "model/TextCipher.h"
#include "settings/SettingsFile.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/TableDescriptor.h"
#include "store/TableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Loads a folder on construction and keeps the result together with the store and loader that
// produced it. The TempFolders passed in must stay in scope meanwhile, since the store works on
// its data folder.
struct Loaded
{
    explicit Loaded(const TempFolders &folders)
        : ciphers(AppConfig::defaults().cipherKey)
        , store(folders.dataDir())
        , loader(data, store, ciphers.crypt1)
    {
        loader.loadTablesAndTexts();
        loader.loadSettingsTable();
        loader.loadRegistry();
        // Comes last because it works from data.settings, which loadSettingsTable() has to fill
        // first.
        SettingsRows::applyCloud(data.settings, store);
    }
    Ciphers ciphers;
    AgencyData data;
    DataStore store;
    // Declared after data and store, since it is built from both and members are constructed in
    // declaration order.
    DataLoader loader;
};

// The order must match savedTableFiles() entry for entry: the table at index i is saved in the
// file at index i. The pointers lead into d and are valid as long as it is.
QList<Table *> savedTables(AgencyData &d)
{
    return { &d.catalogue,        &d.closedPacks,   &d.openPacks,       &d.salesHistory,
             &d.receptionHistory, &d.stockSnapshot, &d.shiftStatistics, &d.agencySnapshot };
}

// A file added here needs its table at the same place in savedTables(); otherwise tests would save
// one table under another's file name.
QStringList savedTableFiles()
{
    return { CatalogueTable::descriptor().file,        ClosedPacksTable::descriptor().file,
             OpenPacksTable::descriptor().file,        SalesHistoryTable::descriptor().file,
             ReceptionHistoryTable::descriptor().file, StockSnapshotTables::stock().file,
             ShiftStatisticsTable::descriptor().file,  StockSnapshotTables::agency().file };
}

} // namespace

class TestDataLoader : public QObject
{
    Q_OBJECT

private slots:
    void tablesKeepTheirNamesAndFiles();
    void emptyFolderGivesDesignedTables();
    void everyTableSurvivesSaveAndLoad();
    void unreadableFileIsMovedAsideAndOthersLoad_data();
    void unreadableFileIsMovedAsideAndOthersLoad();
    void unreadableFilesAreReportedInLoadOrder();
    void lastCountNumberOrEnciphered_data();
    void lastCountNumberOrEnciphered();
    void settingsTableDecipheredAndUndecipherableKept();
    void sellingDirectionAndRegistry_data();
    void sellingDirectionAndRegistry();
    void registryReadAsItsLines_data();
    void registryReadAsItsLines();
    void closedPacksUpgrade_data();
    void closedPacksUpgrade();
    void catalogueWidenedOnlyFromThreeColumns();
};

void TestDataLoader::tablesKeepTheirNamesAndFiles()
{
    // The files of every version carry these names: a descriptor that changed one would lose
    // the agency's data at the next start.
    const QMap<QString, QString> files {
        { u"DATAGRID"_s, u"skratscode.zel"_s },
        { u"kleistagrid"_s, u"kleista.zel"_s },
        { u"skratsgrid"_s, u"trexon.zel"_s },
        { u"istorikogrid"_s, u"istoriko.zel"_s },
        { u"paralavigrid"_s, u"paralavi.zel"_s },
        { u"skratsback"_s, u"skratsback.zel"_s },
        { u"statistikagrid"_s, u"polisismeras.zel"_s },
        { u"olagrid"_s, u"ola.zel"_s },
        { u"grido"_s, u"gridoset.zel"_s },
        { u"skratsbacknew"_s, QString() },
        { u"STORIGRID"_s, QString() },
        { u"diathesimagrid"_s, QString() },
        { u"printgrid"_s, QString() },
        { u"tameiogrid"_s, u"tameio.zel"_s },
        { u"allagesgrid"_s, u"allages.zel"_s },
    };
    AgencyData data;
    QMap<QString, QString> found;
    // The map is keyed by name, so the comparison below catches a missing, extra or renamed table
    // whatever the order of the slots.
    for (const AgencyData::TableSlot &slot : data.tables()) {
        QCOMPARE(slot.table->name(), slot.descriptor->name);
        found.insert(slot.descriptor->name, slot.descriptor->file);
    }
    QCOMPARE(found, files);

    QStringList texts;
    for (const TextDescriptor *text : AgencyData::textDescriptors())
        texts << text->file;
    // Sorted so that the test fixes which files there are and not the order in which they are
    // listed.
    texts.sort();
    QCOMPARE(texts, (QStringList { u"mail.zel"_s, u"olaa.zel"_s, u"setbox.zel"_s, u"settings.zel"_s }));

    // Neither the catalogue (skratscode.zel) nor the settings table (gridoset.zel) is among the
    // files of a reset, though the text file settings.zel is.
    QStringList reset = ResetAll::files();
    reset.sort();
    QCOMPARE(
        reset,
        (QStringList { u"istoriko.zel"_s, u"kleista.zel"_s, u"ola.zel"_s, u"paralavi.zel"_s,
                       u"polisismeras.zel"_s, u"settings.zel"_s, u"skratsback.zel"_s, u"trexon.zel"_s }));
    // The backup has no slot in AgencyData::tables(), so its file name is checked separately.
    QCOMPARE(OpenPacksTable::backup().file, u"trexonbackup.zel"_s);
}

// A first start: missing files are not problems to report, and the tables keep their designed
// header with one blank row under it.
void TestDataLoader::emptyFolderGivesDesignedTables()
{
    TempFolders folders;
    Loaded l(folders);
    QVERIFY(l.loader.report().isEmpty());
    const QList<QPair<Table *, QStringList>> tables {
        { &l.data.openPacks, TableCaptions::openPacks },
        { &l.data.closedPacks, TableCaptions::closedPacks },
        { &l.data.salesHistory, TableCaptions::salesHistory },
        { &l.data.receptionHistory, TableCaptions::receptionHistory },
        { &l.data.agencySnapshot, TableCaptions::openPacks },
        { &l.data.shiftStatistics, TableCaptions::shiftStatistics },
    };
    for (const auto &[table, header] : tables) {
        QCOMPARE(table->rowTexts(0), header);
        QCOMPARE(table->rowCount(), 2);
        QVERIFY(!table->isPresent(1));
    }
    // Three columns is the designed width; Upgrades::widenCatalogue() is what takes the catalogue
    // to four.
    QCOMPARE(l.data.catalogue.columnCount(), 3);
    QCOMPARE(l.data.catalogue.rowCount(), 10);
    QCOMPARE(l.data.settingsTable.rowCount(), 30);
    QCOMPARE(l.data.lastCount, u"0"_s);
    QCOMPARE(l.data.sellingDirection(), 0);
    QVERIFY(!l.store.cloudFlag());
    QCOMPARE(l.data.receptionHistory.cell(0, 0), u"A.\u0391"_s); // Latin A, point, Greek Alpha
}

// Saves the eight tables in one commit and loads them into a fresh AgencyData, so the values
// compared can have come only from the files.
void TestDataLoader::everyTableSurvivesSaveAndLoad()
{
    TempFolders folders;
    AgencyData source;
    DataStore store(folders.dataDir());
    const QList<Table *> tables = savedTables(source);
    const QStringList files = savedTableFiles();
    Changeset changes;
    for (int i = 0; i < tables.size(); ++i) {
        Table *t = tables[i];
        // A designed table may end at row 1, so row 2 has to be added before a cell in it is set.
        t->appendRow();
        t->setCell(1, 1, u"0123"_s);
        // The index goes into this text and into the width below, so tables loaded from each
        // other's files would show. The last table has number 7 and width 130.
        t->setCell(2, 2, u"ΧΡΥΣΟ ΤΡΙΦΥΛΛΙ %1"_s.arg(i));
        t->setCellColour(1, 2, u"#ffff00"_s);
        t->setColumnWidth(2, 123 + i);
        changes.addTable(files[i], *t, DataStore::Cloud::Copy);
    }
    store.commit(changes);

    Loaded l(folders);
    QVERIFY(l.loader.report().isEmpty());
    const QList<Table *> loaded = savedTables(l.data);
    for (int i = 0; i < tables.size(); ++i) {
        QCOMPARE(loaded[i]->rowCount(), tables[i]->rowCount());
        QCOMPARE(loaded[i]->columnCount(), tables[i]->columnCount());
        QCOMPARE(loaded[i]->cell(2, 2), u"ΧΡΥΣΟ ΤΡΙΦΥΛΛΙ %1"_s.arg(i));
        QCOMPARE(loaded[i]->cellColour(1, 2), u"#ffff00"_s);
        QCOMPARE(loaded[i]->columnWidth(2), 123 + i);
    }
}

// The eight tables and the settings table, damaged in two ways, make 18 rows. Two more put a
// folder in the place of a table file and of the selling direction, for a path that exists but
// cannot be read as a file.
void TestDataLoader::unreadableFileIsMovedAsideAndOthersLoad_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("damage"); // "truncated", "garbage" or "folder" (one in its place)
    const QStringList files = savedTableFiles() << SettingsTable::descriptor().file;
    for (const QString &file : files) {
        QTest::addRow("%s truncated", qPrintable(file)) << file << u"truncated"_s;
        QTest::addRow("%s garbage", qPrintable(file)) << file << u"garbage"_s;
    }
    for (const QString &file : { ClosedPacksTable::descriptor().file, CountFiles::sellingDirection().file })
        QTest::addRow("%s cannot be read", qPrintable(file)) << file << u"folder"_s;
}

// Follows one bad file through a load: it is reported, moved out of the way, explained to the
// operator and logged, while the others load as usual. A second round checks that nothing kept
// from the first is lost.
void TestDataLoader::unreadableFileIsMovedAsideAndOthersLoad()
{
    QFETCH(QString, fileName);
    QFETCH(QString, damage);

    TempFolders folders;
    {
        AgencyData source;
        DataStore store(folders.dataDir());
        Ciphers ciphers(AppConfig::defaults().cipherKey);
        // The 1 in the first data row is a marker: a table that fell back to its designed state
        // would have a blank row there.
        for (Table *t : savedTables(source))
            t->setCell(0, 1, u"1"_s);
        const QStringList files = savedTableFiles();
        Changeset changes;
        for (int i = 0; i < files.size(); ++i)
            changes.addTable(files[i], *savedTables(source)[i], DataStore::Cloud::Copy);
        store.commit(changes);
        source.settings.setValue(SettingsRow::AgencyNumber, u"123456"_s);
        // The settings go through SettingsFile::save() and not into the changeset, because their
        // cells are stored enciphered.
        SettingsFile::save(source, store, ciphers.crypt1);
    }
    const QString path = folders.dataPath(fileName);
    const bool folderInPlace = damage == "folder"_L1;
    // Taken before spoil() deletes the file, because the truncated copy is the first 40 bytes of
    // the good one. The length 9 has to be given: the garbage begins with a zero byte, where a
    // plain C string would end.
    const QByteArray bad
        = damage == "truncated"_L1 ? readFile(path).left(40) : QByteArray("\x00\x01garbage", 9);
    // Removing first clears the way for mkpath(), which cannot create a folder where a file
    // stands. On the second use the load has already moved the path away, and the removal has
    // nothing to do.
    const auto spoil = [&] {
        QFile::remove(path);
        return folderInPlace ? QDir().mkpath(path) : writeFile(path, bad);
    };
    QVERIFY(spoil());

    Loaded l(folders);
    const LoadReport &report = l.loader.report();
    QCOMPARE(report.unreadable.size(), 1);
    const LoadReport::Problem problem = report.unreadable.first();
    QCOMPARE(problem.fileName, fileName);
    // Bad contents count as damaged; a path that cannot be read at all does not. The operator's
    // message words the two cases differently, as checked below.
    QCOMPARE(problem.damaged, !folderInPlace);
    QVERIFY(!problem.reason.isEmpty());
    // The damaged file is kept as it was, out of the way of the next save.
    QVERIFY(!QFileInfo::exists(path));
    if (folderInPlace)
        QVERIFY(QFileInfo(problem.movedTo).isDir());
    else
        QCOMPARE(readFile(problem.movedTo), bad);

    // The operator reads, in Greek, which file, what is wrong with it and where it was kept.
    const QString message = report.message();
    const QString keptAs = QDir::toNativeSeparators(problem.movedTo);
    QVERIFY2(message.contains(fileName), qPrintable(message));
    QVERIFY2(message.contains(keptAs), qPrintable(message));
    QVERIFY2(message.contains(folderInPlace ? u"δεν ήταν δυνατό να διαβαστεί"_s : u"κατεστραμμένο"_s),
             qPrintable(message));
    // The file name, the path and the name of the log are let through as Latin text. Any other
    // Latin word would mean that a technical reason had reached the operator.
    QCOMPARE(latinWords(message, { fileName, keptAs, u"velkaro.log"_s }), QStringList());
    // The technical reason goes to the log of the data folder instead.
    const QString log = QString::fromUtf8(readFile(folders.dataPath(u"velkaro.log"_s)));
    QVERIFY2(log.contains(problem.reason), qPrintable(log));
    QVERIFY2(log.contains(QDir::toNativeSeparators(path)), qPrintable(log));
    QVERIFY2(log.contains(keptAs), qPrintable(log));

    // Everything else loaded.
    const QStringList files = savedTableFiles();
    for (int i = 0; i < files.size(); ++i) {
        // The table of the spoiled file is left out, as it cannot be expected to hold the marker.
        // The selling direction is not in this list, so with that file spoiled the eight tables
        // are all compared.
        if (files[i] != fileName)
            QCOMPARE(savedTables(l.data)[i]->cell(0, 1), u"1"_s);
    }
    if (fileName != SettingsTable::descriptor().file)
        QCOMPARE(l.data.settings.value(SettingsRow::AgencyNumber), u"123456"_s);

    // A second damaged copy does not overwrite the first one set aside, and the log keeps both.
    QVERIFY(spoil());
    Loaded again(folders);
    QCOMPARE(again.loader.report().unreadable.size(), 1);
    const QString secondKeptAs = again.loader.report().unreadable.first().movedTo;
    QVERIFY(secondKeptAs != problem.movedTo);
    if (!folderInPlace)
        QCOMPARE(readFile(problem.movedTo), bad);
    const QString bothLogs = QString::fromUtf8(readFile(folders.dataPath(u"velkaro.log"_s)));
    // The log has to grow by appending: the earlier text is its beginning, and the new location is
    // looked for only in what follows, where the first entry cannot satisfy the check.
    QVERIFY(bothLogs.startsWith(log));
    QVERIFY2(bothLogs.mid(log.size()).contains(QDir::toNativeSeparators(secondKeptAs)), qPrintable(bothLogs));
}

void TestDataLoader::unreadableFilesAreReportedInLoadOrder()
{
    TempFolders folders;
    // The largest file is read beside the others; damaged, it is still named in its place.
    const QString closed = ClosedPacksTable::descriptor().file;
    const QString receptions = ReceptionHistoryTable::descriptor().file;
    const QString statistics = ShiftStatisticsTable::descriptor().file;
    QVERIFY(writeFile(folders.dataPath(closed), QByteArray("\x00\x01garbage", 9)));
    // At 200 000 bytes the middle one of the three is by far the largest, so a report made in
    // order of completion could put it in the wrong place.
    QVERIFY(writeFile(folders.dataPath(receptions), QByteArray(200'000, '\x01')));
    QVERIFY(writeFile(folders.dataPath(statistics), QByteArray("\x00\x02garbage", 9)));

    Loaded l(folders);
    QStringList named;
    for (const LoadReport::Problem &problem : l.loader.report().unreadable)
        named << problem.fileName;
    // The list holds just the three bad files; the files missing from the folder are not in it.
    QCOMPARE(named, (QStringList { closed, receptions, statistics }));
    const QString message = l.loader.report().message();
    QVERIFY2(message.indexOf(closed) < message.indexOf(receptions), qPrintable(message));
    QVERIFY2(message.indexOf(receptions) < message.indexOf(statistics), qPrintable(message));
}

// The stored count can be a plain number in the notation of the current locale, an enciphered text
// or neither, and the five cases run under both locales.
void TestDataLoader::lastCountNumberOrEnciphered_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("stored"); // "enc:" prefix: stored enciphered
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("reported");

    for (const QString &locale : { u"el_GR"_s, u"en_US"_s }) {
        // A comma for el_GR and a point for en_US, so the half is written 1250,5 or 1250.5.
        const QString sep = QLocale(locale).decimalPoint();
        QTest::addRow("%s plain whole", qPrintable(locale)) << locale << u"1250"_s << u"1250"_s << false;
        QTest::addRow("%s plain half", qPrintable(locale))
            << locale << (u"1250"_s + sep + u"5"_s) << (u"1250"_s + sep + u"5"_s) << false;
        QTest::addRow("%s negative", qPrintable(locale)) << locale << u"-300"_s << u"-300"_s << false;
        // The deciphered text is taken as it stands: 1250,75 keeps its comma under en_US as well.
        QTest::addRow("%s enciphered", qPrintable(locale))
            << locale << u"enc:1250,75"_s << u"1250,75"_s << false;
        // Neither a number nor ciphertext, so it is shown as stored and reported.
        QTest::addRow("%s garbage", qPrintable(locale)) << locale << u"ABCD"_s << u"ABCD"_s << true;
    }
}

void TestDataLoader::lastCountNumberOrEnciphered()
{
    QFETCH(QString, locale);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(bool, reported);

    // A default-constructed QLocale is the current default, so it must be taken before
    // setDefault() changes that for the whole process.
    const QLocale previous;
    QLocale::setDefault(QLocale(locale));
    TempFolders folders;
    Ciphers ciphers(AppConfig::defaults().cipherKey);
    // The mark is four characters long: enc:1250,75 becomes the ciphertext of 1250,75. Enciphering
    // here leaves the data rows readable.
    if (stored.startsWith(u"enc:"_s))
        stored = ciphers.crypt1.encrypt(stored.mid(4));
    QVERIFY(writeFile(folders.dataPath(CountFiles::lastCount().file), stored.toUtf8() + "\r\n"));

    Loaded l(folders);
    // Restored before the comparisons, because a failed QCOMPARE returns at once and would leave
    // the locale changed for the tests that follow.
    QLocale::setDefault(previous);
    QCOMPARE(l.data.lastCount, shown);
    QCOMPARE(!l.loader.report().undeciphered.isEmpty(), reported);
    // A value that cannot be deciphered is left in its file.
    QVERIFY(QFileInfo::exists(folders.dataPath(CountFiles::lastCount().file)));
}

// Cells are deciphered singly, so a damaged cell costs just its own value: it is shown and saved
// back as stored, while its neighbours still decipher.
void TestDataLoader::settingsTableDecipheredAndUndecipherableKept()
{
    TempFolders folders;
    Ciphers ciphers(AppConfig::defaults().cipherKey);
    DataStore store(folders.dataDir());
    {
        AgencyData source;
        source.settings.setValue(SettingsRow::AgencyNumber, u"123456"_s);
        source.settings.setValue(SettingsRow::MailUser, u"πρακτορείο@example.com"_s);
        SettingsFile::save(source, store, ciphers.crypt1);
    }
    // Every stored cell is ciphertext that deciphers to the plain value.
    Table stored(u"grido"_s);
    // Read with TableFile directly, past the loader, to see the cells as they lie in the file.
    QVERIFY(
        TableFile::fromBytes(stored, readFile(folders.dataPath(SettingsTable::descriptor().file)), nullptr));
    QCOMPARE(stored.rowCount(), 30);
    // SettingsRow values count from 1 and table rows from 0, hence the - 1. If decrypt() gives no
    // value, the empty text put in its place fails the comparison.
    QCOMPARE(ciphers.crypt1.decrypt(stored.cell(1, SettingsRow::AgencyNumber - 1)).value_or(QString()),
             u"123456"_s);
    QCOMPARE(stored.cell(1, 0).size(), 64); // the empty text enciphers too

    // One cell damaged by hand.
    stored.setCell(1, SettingsRow::ReminderDays - 1, u"NOT-CIPHER"_s);
    QVERIFY(writeFile(folders.dataPath(SettingsTable::descriptor().file), TableFile::toBytes(stored)));

    Loaded l(folders);
    QCOMPARE(l.data.settings.value(SettingsRow::AgencyNumber), u"123456"_s);
    QCOMPARE(l.data.settings.value(SettingsRow::MailUser), u"πρακτορείο@example.com"_s);
    QCOMPARE(l.data.settings.value(SettingsRow::ReminderDays), u"NOT-CIPHER"_s);
    QCOMPARE(l.loader.report().undeciphered.size(), 1);
    QVERIFY(l.loader.report().message().contains(u"gridoset.zel"_s));

    // Saving again writes the damaged cell back as it was, not enciphered a second time.
    SettingsFile::save(l.data, l.store, l.ciphers.crypt1);
    Table resaved(u"grido"_s);
    QVERIFY(
        TableFile::fromBytes(resaved, readFile(folders.dataPath(SettingsTable::descriptor().file)), nullptr));
    // Enciphering this text would hide the damage: the next load would decipher it back to
    // NOT-CIPHER and have nothing to report.
    QCOMPARE(resaved.cell(1, SettingsRow::ReminderDays - 1), u"NOT-CIPHER"_s);
    QCOMPARE(ciphers.crypt1.decrypt(resaved.cell(1, SettingsRow::AgencyNumber - 1)).value_or(QString()),
             u"123456"_s);
}

// Text that is not a number and an empty file both give 0, the same direction as in a folder
// without the file.
void TestDataLoader::sellingDirectionAndRegistry_data()
{
    QTest::addColumn<QByteArray>("sellingDirectionLines");
    QTest::addColumn<int>("direction");
    QTest::newRow("loose tickets") << QByteArray("2\r\n") << 2;
    QTest::newRow("from 000") << QByteArray("1\r\n") << 1;
    QTest::newRow("not a number") << QByteArray("x\r\n") << 0;
    QTest::newRow("empty file") << QByteArray() << 0;
}

void TestDataLoader::sellingDirectionAndRegistry()
{
    QFETCH(QByteArray, sellingDirectionLines);
    QFETCH(int, direction);
    TempFolders folders;
    QVERIFY(writeFile(folders.dataPath(CountFiles::sellingDirection().file), sellingDirectionLines));
    QVERIFY(writeFile(folders.dataPath(RegistryFile::descriptor().file), "#A1B2C3"));
    QVERIFY(writeFile(folders.dataPath(MailLogFile::descriptor().file), "ΠΑΡΑΛΑΒΗ\r\n0123\r\n"));
    Loaded l(folders);
    QCOMPARE(l.data.sellingDirection(), direction);
    QCOMPARE(l.data.registry, u"#A1B2C3"_s);
    // The line endings are dropped, the last one adds no empty line, and 0123 stays text with its
    // leading zero.
    QCOMPARE(l.data.mailLog.lines(), (QStringList { u"ΠΑΡΑΛΑΒΗ"_s, u"0123"_s }));
}

// The registry is held as one text whose lines are joined by CR LF, whatever ended them in the
// file, and with no ending after the last line.
void TestDataLoader::registryReadAsItsLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("registry");
    QTest::newRow("one line") << QByteArray("#A1B2C3D4") << u"#A1B2C3D4"_s;
    QTest::newRow("one line ended") << QByteArray("#A1B2\r\n") << u"#A1B2"_s;
    QTest::newRow("lines of either ending") << QByteArray("#A1\r\nB2\nC3\r\n") << u"#A1\r\nB2\r\nC3"_s;
    // The file has three lines, #A1 and two empty ones; joined by CR LF they give #A1 followed by
    // two line endings.
    QTest::newRow("empty lines kept, the last ending dropped")
        << QByteArray("#A1\r\n\r\n\n") << u"#A1\r\n\r\n"_s;
    QTest::newRow("a carriage return alone stays") << QByteArray("#A1\rB2") << u"#A1\rB2"_s;
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf#A1\r\n") << u"#A1"_s;
    QTest::newRow("Greek") << QByteArray("#ΑΒΓ\r\nΔ") << u"#ΑΒΓ\r\nΔ"_s;
    QTest::newRow("empty file") << QByteArray() << QString();
}

void TestDataLoader::registryReadAsItsLines()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, registry);
    TempFolders folders;
    const QString path = folders.dataPath(RegistryFile::descriptor().file);
    QVERIFY(writeFile(path, file));
    Loaded l(folders);
    QCOMPARE(l.data.registry, registry);
    // The same text as the file's lines joined again.
    LoadReport report;
    // loadRegistry() and loadLines() have to agree on what a line is. Calling value() also
    // requires that the file could be read.
    QCOMPARE(l.data.registry, DataLoader::loadLines(path, report).value().join(u"\r\n"_s));
    QVERIFY(report.isEmpty());
}

void TestDataLoader::closedPacksUpgrade_data()
{
    QTest::addColumn<int>("columns");
    QTest::newRow("older file with seven columns") << 7;
    QTest::newRow("current file with eight columns") << 8;
}

// The header is rewritten for both layouts, but column widths are set only where the eighth column
// had to be added; a file that already has it keeps the operator's widths.
void TestDataLoader::closedPacksUpgrade()
{
    QFETCH(int, columns);
    AgencyData data;
    Table &k = data.closedPacks;
    k.setColumnCount(columns);
    // 33 differs from the 70 and 60 expected after widening, so a width that was set anew cannot
    // be mistaken for one that was kept.
    k.setColumnWidth(4, 33);
    k.setColumnWidth(5, 33);
    for (int c = 0; c < columns; ++c)
        k.setCell(c, 0, u"old"_s);
    k.setCell(0, 1, u"1"_s);
    k.setCell(6, 1, u"01/02/2026"_s);
    k.appendRow();
    // A colour other than the default shows that the upgrade overwrites the colours of the data
    // rows; the header row is left without one.
    k.setRowColour(2, u"#00ff00"_s);
    data.receptionHistory.setCell(0, 0, u"Α.Α"_s);

    Upgrades::rewriteHeaders(data);

    QCOMPARE(k.columnCount(), 8);
    QCOMPARE(k.rowTexts(0), TableCaptions::closedPacks);
    QCOMPARE(data.receptionHistory.rowTexts(0), TableCaptions::receptionHistory);
    // The date sits in the last of the seven old columns and must stay there, so the new column
    // has to go after it.
    QCOMPARE(k.cell(6, 1), u"01/02/2026"_s);
    QCOMPARE(k.rowColour(1), Table::WindowColour);
    QCOMPARE(k.rowColour(2), Table::WindowColour);
    QCOMPARE(k.rowColour(0), QString());
    if (columns == 7) {
        QCOMPARE(k.columnWidth(4), 70);
        QCOMPARE(k.columnWidth(5), 60);
        QCOMPARE(k.columnWidth(7), 70);
    } else {
        QCOMPARE(k.columnWidth(4), 33);
    }
}

// The column count decides: the designed three become four and the call returns true, while a
// second call finds four, returns false and adds nothing.
void TestDataLoader::catalogueWidenedOnlyFromThreeColumns()
{
    AgencyData data;
    QVERIFY(Upgrades::widenCatalogue(data.catalogue));
    QCOMPARE(data.catalogue.rowTexts(0), TableCaptions::catalogue);
    QVERIFY(!Upgrades::widenCatalogue(data.catalogue));
    QCOMPARE(data.catalogue.columnCount(), 4);
}

// Runs on QCoreApplication, without a GUI. The moc output is included below because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDataLoader)
#include "tst_dataloader.moc"
