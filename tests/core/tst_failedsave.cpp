#include "TestSupport.h"
#include "Tmpfs.h"
#include "agency/AgencyData.h"
#include "backup/Backups.h"
#include "catalogue/CatalogueDownload.h"
#include "catalogue/tables/CatalogueTable.h"
#include "closed/ClosedPackActions.h"
#include "closed/Receptions.h"
#include "closing/ShiftClosing.h"
#include "config/Settings.h"
#include "config/SettingsRows.h"
#include "counting/CountEditing.h"
#include "counting/Counting.h"
#include "counting/tables/OpenPacksTable.h"
#include "history/HistoryEditing.h"
#include "model/SessionState.h"
#include "model/TextCipher.h"
#include "online/HttpClient.h"
#include "packs/PackRegistry.h"
#include "seams/Printer.h"
#include "settings/SettingsEditing.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/FileError.h"
#include "store/TableDescriptor.h"
#include "till/ExchangeFiles.h"

#include <QDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// Every action that changes the agency's data saves its files in one commit; when the commit
// fails, memory must hold what the files hold, to the last cell, so that nothing the operator
// sees was never saved. One table of the actions, each against a read-only and a full disk.

namespace {

class SilentPrinter : public Printer
{
public:
    bool printLines(const QStringList &) override { return true; }
    bool printTable(const PrintedTable &) override { return true; }
};

void setRow(Table &table, int row, const QStringList &texts)
{
    while (table.rowCount() <= row)
        table.appendRow();
    for (int c = 0; c < texts.size(); ++c)
        table.setCell(c, row, texts[c]);
}

/// An agency on a small disk of its own, with every service of a run: three games, two open
/// packs, three closed ones (the last marked by a check), their receptions (one sold, one
/// gone), a baseline, 35 closed shifts and a mail log. The clock stands at 7 March 2026, 21:30.
class Agency
{
public:
    explicit Agency(const QString &dataDir)
        : ciphers(AppConfig::defaults().cipherKey)
        , store(dataDir, folders.exchangeDir())
        , clock(QDateTime(QDate(2026, 3, 7), QTime(21, 30)))
        , counting(data, store, ciphers.crypt2, session)
        , exchange(store, ciphers.crypt1)
        , receptions(data, store, ciphers.crypt1, ciphers.crypt2, session, clock, counting, exchange)
        , closing(data, store, ciphers.crypt1, session, clock, counting, exchange, receptions, printer)
        , closedActions(data, store, ciphers.crypt1, session, clock, counting)
        , history(data, store, session)
        , catalogueDownload(data, store, http, HttpClient::url(u"127.0.0.1"_s, 9, u"/list"_s))
        , config(configFor(folders, dataDir))
        , backups(config, store, ciphers.crypt1, clock)
        , settingsEditing(data, store, ciphers.crypt1, backups)
    {
        QDir().mkpath(folders.exchangeDir());
        SettingsRows::complete(data.settingsTable);
        data.settings.setValue(SettingsRow::OrderSuggestion, u"0"_s);
        data.settings.setValue(SettingsRow::AgencyNumber, u"123456"_s);
        data.settings.setValue(SettingsRow::ClosedPackCounter, u"3"_s);
        session.setToday(clock.now().date());

        data.catalogue.reset(CatalogueTable::descriptor().header, 0);
        setRow(data.catalogue, 1, { u"0200"_s, u"ΧΡΥΣΟ"_s, u"2"_s, u"0"_s });
        setRow(data.catalogue, 2, { u"0500"_s, u"ΑΣΤΕΡΙ"_s, u"5"_s, u"0"_s });
        setRow(data.catalogue, 3, { u"1000"_s, u"ΔΙΑΜΑΝΤΙ"_s, u"10"_s, u"0"_s });

        setRow(data.openPacks, 1,
               { u"1"_s, u"0200"_s, u"ΧΡΥΣΟ"_s, u"0000001"_s, u"2"_s, QString(), u"99"_s });
        setRow(data.openPacks, 2,
               { u"2"_s, u"0500"_s, u"ΑΣΤΕΡΙ"_s, u"0000002"_s, u"5"_s, QString(), u"19"_s });
        for (int r = 1; r <= 3; ++r)
            setRow(data.closedPacks, r,
                   { QString::number(r), u"1000"_s, u"ΔΙΑΜΑΝΤΙ"_s, u"000001%1"_s.arg(r), u"10"_s, u"300"_s,
                     u"0%1/03/2026"_s.arg(r), u"6"_s });
        data.closedPacks.setRowColour(3, u"#ff8040"_s);

        const QStringList states { u"ΚΛΕΙΣΤΟ"_s, u"ΠΟΥΛΗΜΕΝΟ"_s, u"0"_s, u"ΚΛΕΙΣΤΟ"_s };
        const QStringList packs { u"0000011"_s, u"0000009"_s, u"0000008"_s, u"0000012"_s };
        for (int r = 1; r <= 4; ++r)
            setRow(data.receptionHistory, r,
                   { QString::number(r), u"0%1/03/2026"_s.arg(r), u"10:00:00"_s, u"1000"_s, u"ΔΙΑΜΑΝΤΙ"_s,
                     packs[r - 1], u"10"_s, states[r - 1] });

        setRow(data.stockSnapshot, 1,
               { u"1"_s, u"0200"_s, u"ΧΡΥΣΟ"_s, u"0000001"_s, u"2"_s, QString(), QString(), u"100"_s });
        for (int r = 1; r <= 35; ++r)
            setRow(data.salesHistory, r,
                   { QString::number(r), u"%1/2/2026"_s.arg(r % 28 + 1), u"21:00:00"_s, u"2"_s, u"700"_s,
                     u"3"_s, u"900"_s, u"1600"_s, u"10"_s });
        data.setLastCount(u"1600"_s);
        data.mailLog.setLines({ u"ΠΑΛΙΑ ΓΡΑΜΜΗ"_s });
    }

    TempFolders folders;
    AgencyData data;
    Ciphers ciphers;
    DataStore store;
    SessionState session;
    FixedClock clock;
    SilentPrinter printer;
    Counting counting;
    ExchangeFiles exchange;
    Receptions receptions;
    ShiftClosing closing;
    ClosedPackActions closedActions;
    HistoryEditing history;
    HttpClient http;
    CatalogueDownload catalogueDownload;
    AppConfig config;
    Backups backups;
    SettingsEditing settingsEditing;
    RecordingMessenger messenger;

private:
    static AppConfig configFor(const TempFolders &folders, const QString &dataDir)
    {
        AppConfig config = folders.config();
        config.dataDir = dataDir;
        return config;
    }
};

/// Everything of the agency in memory that an action may change.
struct State
{
    QList<Table::Content> tables; // in the order of AgencyData::tables()
    QString lastCount;
    QString registry;
    QStringList sellingDirection;
    QStringList mailLog;
    bool unsavedSettingsEdits = false;
    QString shortDate;
    bool firstRegistrationPending = false;

    explicit State(const Agency &a)
        : lastCount(a.data.lastCount)
        , registry(a.data.registry)
        , sellingDirection(a.data.sellingDirectionLines)
        , mailLog(a.data.mailLog.lines())
        , unsavedSettingsEdits(a.data.unsavedSettingsEdits)
        , shortDate(a.session.dateFormats().shortDate)
        , firstRegistrationPending(a.session.firstRegistrationPending())
    {
        for (const AgencyData::TableSlot &slot : a.data.tables())
            tables.append(slot.table->content());
    }
};

/// Saves every table that has a file, as the actions do, so that each row keeps its encoding.
void saveEveryTable(Agency &a)
{
    Changeset changes;
    for (const AgencyData::TableSlot &slot : a.data.tables()) {
        if (!slot.descriptor->file.isEmpty())
            changes.addTable(*slot.descriptor, *slot.table);
    }
    a.store.commit(changes);
}

/// The tables whose file does not hold the texts the table holds in memory.
QStringList tablesUnlikeTheirFiles(const Agency &a)
{
    QStringList unlike;
    for (const AgencyData::TableSlot &slot : a.data.tables()) {
        if (slot.descriptor->file.isEmpty())
            continue;
        const std::unique_ptr<Table> stored = storedTable(a.store.dataPath(slot.descriptor->file));
        bool same = stored && stored->rowCount() == slot.table->rowCount();
        for (int r = 0; same && r < slot.table->rowCount(); ++r)
            same = stored->rowTexts(r) == slot.table->rowTexts(r);
        if (!same)
            unlike.append(slot.table->name());
    }
    return unlike;
}

using Action = std::function<void(Agency &)>;
using Preparation = std::function<void(Agency &)>;

QString barcode(const QString &code, const QString &pack)
{
    return code + pack + u"00042"_s;
}

struct Case
{
    const char *name;
    Preparation prepare;
    Action action;
};

/// Saves every table, then fills the disk or makes its folder read-only.
bool saveThenBreak(Tmpfs &disk, Agency &a, bool fullDisk)
{
    saveEveryTable(a);
    return fullDisk ? disk.fillLeaving(0) : disk.remountReadOnly();
}

/// Once there is room again, the tables that the next save still leaves unlike their files.
QString unlikeOnceThereIsRoom(Tmpfs &disk, Agency &a)
{
    if (!disk.removeFiller())
        return u"(no room made)"_s;
    saveEveryTable(a);
    return tablesUnlikeTheirFiles(a).join(u", "_s);
}

/// Each case against a read-only folder and against a full disk.
void addRows(const char *prepareColumn, const char *actionColumn, std::initializer_list<Case> cases)
{
    QTest::addColumn<Preparation>(prepareColumn);
    QTest::addColumn<Action>(actionColumn);
    QTest::addColumn<bool>("fullDisk"); // a read-only folder otherwise
    for (const Case &c : cases) {
        QTest::addRow("%s, read-only folder", c.name) << c.prepare << c.action << false;
        QTest::addRow("%s, full disk", c.name) << c.prepare << c.action << true;
    }
}

/// The names of the tables whose content differs between @p from and @p to.
QString tablesChanged(const Agency &a, const State &from, const State &to)
{
    QStringList changed;
    const QList<AgencyData::TableSlot> &tables = a.data.tables();
    for (qsizetype i = 0; i < tables.size(); ++i) {
        if (to.tables[i] != from.tables[i])
            changed.append(tables[i].table->name());
    }
    return changed.join(u", "_s);
}

} // namespace

class TestFailedSave : public QObject
{
    Q_OBJECT

private slots:
    void everythingAsBefore_data();
    void everythingAsBefore();
    void typingKept_data();
    void typingKept();
};

void TestFailedSave::everythingAsBefore_data()
{
    const Preparation nothing = [](Agency &) {};
    const Preparation registryInUse = [](Agency &a) {
        a.data.settings.setValue(SettingsRow::Registry, u"1"_s);
        a.data.registry = PackRegistry::entry(a.ciphers.crypt2, u"1000"_s, u"0000011"_s);
    };
    const Preparation firstRegistration = [](Agency &a) { a.session.setFirstRegistrationPending(true); };
    const Preparation unsavedSettings = [](Agency &a) {
        a.data.settings.setValue(SettingsRow::AgencyNumber, u"654321"_s);
        a.data.unsavedSettingsEdits = true;
    };
    // An open pack that is still among the closed packs: the computation takes it out of them.
    const Preparation closedPackOpened = [](Agency &a) {
        setRow(a.data.openPacks, 3,
               { u"3"_s, u"1000"_s, u"ΔΙΑΜΑΝΤΙ"_s, u"0000012"_s, u"10"_s, QString(), u"29"_s });
    };
    // A count cleared earlier, whose backup the undo reads back into the open packs; it holds a
    // pack still among the closed packs, so that the computation has something to save.
    const Preparation clearedCount = [](Agency &a) {
        Table earlier(u"skratsgrid"_s);
        earlier.reset(OpenPacksTable::descriptor().header, 0);
        setRow(earlier, 1, { u"1"_s, u"1000"_s, u"ΔΙΑΜΑΝΤΙ"_s, u"0000012"_s, u"10"_s, QString(), u"29"_s });
        Changeset changes;
        changes.addTable(OpenPacksTable::backup(), earlier);
        a.store.commit(changes);
    };
    // So many rows move up when the third pack leaves that the table is put back at once.
    const Preparation manyClosedPacks = [](Agency &a) {
        for (int i = 0; i < 1500; ++i)
            setRow(a.data.closedPacks, a.data.closedPacks.rowCount(),
                   { QString::number(a.data.closedPacks.rowCount()), u"0500"_s, u"ΑΣΤΕΡΙ"_s,
                     QString::number(100000 + i).rightJustified(7, u'0'), u"5"_s, u"300"_s, u"01/03/2026"_s,
                     u"6"_s });
    };
    const auto leaving = [](ClosedPackActions::Leaving how) {
        return Action([how](Agency &a) { a.closedActions.leave(3, how); });
    };
    addRows(
        "prepare", "action",
        {
            { "reception", registryInUse,
              [](Agency &a) { a.receptions.receive(barcode(u"0500"_s, u"0000021"_s)); } },
            { "reception with unsaved settings", unsavedSettings,
              [](Agency &a) { a.receptions.receive(barcode(u"0200"_s, u"0000022"_s)); } },
            { "registry build", nothing, [](Agency &a) { a.receptions.buildRegistry(); } },
            { "whole pack sold", nothing, leaving(ClosedPackActions::Leaving::SellWhole) },
            { "pack returned", nothing, leaving(ClosedPackActions::Leaving::Return) },
            { "pack to the vending machine", nothing, leaving(ClosedPackActions::Leaving::VendingMachine) },
            { "pack sold from a long list", manyClosedPacks, leaving(ClosedPackActions::Leaving::SellWhole) },
            { "reception date changed", nothing,
              [](Agency &a) { a.closedActions.changeReceptionDate(3, QDate(2026, 2, 20)); } },
            { "finished receptions cleared", nothing,
              [](Agency &a) { a.closedActions.clearFinishedReceptions(); } },
            { "shift closing", nothing, [](Agency &a) { a.closing.close(); } },
            { "first registration", firstRegistration, [](Agency &a) { a.closing.registerFirstStock(); } },
            { "new count", nothing, [](Agency &a) { CountEditing::newCount(a.data, a.store, false); } },
            { "history trimmed", nothing, [](Agency &a) { a.history.trim(); } },
            { "open pack scanned", nothing,
              [](Agency &a) { a.counting.scan(barcode(u"0200"_s, u"0000001"_s)); } },
            { "new pack scanned", nothing,
              [](Agency &a) { a.counting.scan(barcode(u"0500"_s, u"0000031"_s)); } },
            { "closed pack scanned open", nothing,
              [](Agency &a) { a.counting.scan(barcode(u"1000"_s, u"0000012"_s)); } },
            { "stock recomputed", closedPackOpened, [](Agency &a) { a.counting.recompute(); } },
            { "clearing undone without a backup", closedPackOpened,
              [](Agency &a) { a.counting.undoClearing(); } },
            { "clearing undone from its backup", clearedCount, [](Agency &a) { a.counting.undoClearing(); } },
            { "catalogue downloaded", nothing,
              [](Agency &a) {
                  a.catalogueDownload.apply({ { u"0300"_s, u"ΤΡΙΦΥΛΛΙ"_s, u"3"_s, u"0"_s },
                                              { u"0500"_s, u"ΑΣΤΕΡΙ"_s, u"5"_s, u"0"_s } });
              } },
        });
}

void TestFailedSave::everythingAsBefore()
{
    QFETCH(Preparation, prepare);
    QFETCH(Action, action);
    QFETCH(bool, fullDisk);
    Tmpfs disk(1 << 20);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.problem()));
    Agency a(disk.path());
    prepare(a);
    QVERIFY(saveThenBreak(disk, a, fullDisk));
    const QMap<QString, QByteArray> files = filesIn(disk.path());
    const State before(a);

    QVERIFY_THROWS_EXCEPTION(FileError, action(a));

    const State after(a);
    QCOMPARE(tablesChanged(a, before, after), QString());
    QCOMPARE(after.lastCount, before.lastCount);
    QCOMPARE(after.registry, before.registry);
    QCOMPARE(after.sellingDirection, before.sellingDirection);
    QCOMPARE(after.mailLog, before.mailLog);
    QCOMPARE(after.unsavedSettingsEdits, before.unsavedSettingsEdits);
    QCOMPARE(after.shortDate, before.shortDate);
    QCOMPARE(after.firstRegistrationPending, before.firstRegistrationPending);
    QCOMPARE(filesIn(disk.path()), files);

    if (fullDisk)
        QCOMPARE(unlikeOnceThereIsRoom(disk, a), QString());
}

// A save of what the operator typed into a grid keeps the typing when it fails: memory holds
// nothing else, and the operator saves again once there is room.
void TestFailedSave::typingKept_data()
{
    // The save fails, by a FileError or through the error box.
    addRows(
        "type", "save",
        {
            { "settings",
              [](Agency &a) {
                  a.data.settings.setValue(SettingsRow::AgencyNumber, u"654321"_s);
                  a.settingsEditing.noteEdited();
              },
              [](Agency &a) {
                  QVERIFY(!a.settingsEditing.save(a.messenger));
                  QCOMPARE(a.messenger.errors.size(), 1);
              } },
            { "reception history", [](Agency &a) { a.data.receptionHistory.setCell(7, 1, u"ΕΠΙΣΤΡΟΦΗ"_s); },
              [](Agency &a) {
                  QVERIFY_THROWS_EXCEPTION(FileError, a.closedActions.saveReceptionHistory());
              } },
        });
}

void TestFailedSave::typingKept()
{
    QFETCH(bool, fullDisk);
    Tmpfs disk(1 << 20);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.problem()));
    Agency a(disk.path());
    QVERIFY(saveThenBreak(disk, a, fullDisk));
    const QMap<QString, QByteArray> files = filesIn(disk.path());
    // Typed after the last save, into memory only.
    QFETCH(Preparation, type);
    type(a);
    QFETCH(Action, save);
    const State typed(a);

    save(a);
    if (QTest::currentTestFailed())
        return;

    const State after(a);
    QCOMPARE(tablesChanged(a, typed, after), QString());
    QCOMPARE(after.unsavedSettingsEdits, typed.unsavedSettingsEdits);
    QCOMPARE(filesIn(disk.path()), files);

    if (fullDisk)
        QCOMPARE(unlikeOnceThereIsRoom(disk, a), QString());
}

QTEST_GUILESS_MAIN(TestFailedSave)
#include "tst_failedsave.moc"
