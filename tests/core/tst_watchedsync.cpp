// A watched folder while a synchronisation is at work in it: a file rewritten in place, in
// pieces, by another process while it is read; and the files of each action arriving one by
// one, in any order, with the manifest first, last or between them. The view shows only what
// the agency really had: a table whole or missing, and a folder as one of the agency's states.

#include "TestSupport.h"
#include "agency/AgencyData.h"
#include "catalogue/tables/CatalogueTable.h"
#include "charts/tables/ChartTables.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closed/tables/ReceptionHistoryTable.h"
#include "counting/tables/CountFiles.h"
#include "counting/tables/OpenPacksTable.h"
#include "counting/tables/StockSnapshotTables.h"
#include "history/tables/SalesHistoryTable.h"
#include "model/TextCipher.h"
#include "store/Changeset.h"
#include "store/CloudManifest.h"
#include "store/DataStore.h"
#include "store/TableFile.h"
#include "sync/WatchedFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

using Reading = WatchedFolder::Reading;

const QString ClosedPacksFile = u"kleista.zel"_s;

/// Closed packs of game "0123" with the pack numbers @p packs, as the program keeps them.
QByteArray closedPacksFile(const QStringList &packs)
{
    AgencyData data;
    QList<QStringList> rows;
    // The number is taken from the rows collected so far, so the first pack gets 1.
    for (const QString &pack : packs)
        rows << QStringList { QString::number(rows.size() + 1), u"0123"_s, u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, pack };
    data.closedPacks.replaceDataRows(rows);
    return TableFile::toBytes(data.closedPacks);
}

Table::Content contentOf(const QByteArray &tableFile)
{
    // The bytes take the same way through TableFile as in a reading, so the two contents can be
    // compared directly. The function returns a value, which rules out QVERIFY here, and a fixture
    // that does not read back ends the program.
    Table table(u"read"_s);
    if (!TableFile::fromBytes(table, tableFile, nullptr))
        qFatal("a table of the test does not read back");
    return table.content();
}

std::optional<Table::Content> tableRead(const Reading &reading, const QString &file)
{
    // The result is empty in two cases: the reading has no entry for the file, or it has one
    // without content because the file could not be shown.
    for (const Reading::TableFile &table : reading.tables) {
        if (table.descriptor->file == file)
            return table.content;
    }
    return std::nullopt;
}

/// What the operator would see of @p reading, in one text for a failure message.
QString describe(const Reading &reading)
{
    QStringList shown;
    for (const Reading::TableFile &table : reading.tables)
        shown << table.descriptor->file + (table.content ? u" %1 rows"_s.arg(table.content->rows) : u" -"_s);
    // The last arg() takes its three texts at once, so a "%" inside a file name or a total is not
    // mistaken for a further placeholder.
    return u"state %1, generation %2, last count %3, unreadable [%4], tables [%5]"_s.arg(int(reading.state))
        .arg(reading.generation)
        .arg(reading.lastCount.value_or(u"-"_s), reading.unreadable.join(u", "_s), shown.join(u", "_s));
}

/// Whether two readings would show the operator the same view.
bool sameView(const Reading &a, const Reading &b)
{
    if (a.state != b.state || a.generation != b.generation || a.lastCount != b.lastCount
        || a.sellingDirection != b.sellingDirection || a.unreadable != b.unreadable
        || a.tables.size() != b.tables.size())
        return false;
    for (qsizetype i = 0; i < a.tables.size(); ++i) {
        if (a.tables[i].descriptor != b.tables[i].descriptor || a.tables[i].content != b.tables[i].content)
            return false;
    }
    return true;
}

/// Writes @p bytes to @p path as a folder synchronisation does: into its own dot-file beside
/// the target, then renamed over it. With @p pause, something runs while half of it is there.
bool copyAsSynchronised(const QString &folder, const QString &name, const QByteArray &bytes,
                        const std::function<void()> &pause = {})
{
    const QString partial = folder + u".syncthing."_s + name + u".tmp"_s;
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (pause) {
        file.write(bytes.left(bytes.size() / 2));
        file.flush();
        pause();
    }
    file.write(pause ? bytes.mid(bytes.size() / 2) : bytes);
    file.close();
    if (file.error() != QFileDevice::NoError)
        return false;
        // Put in place over the older file, as synchronisation programs do; Windows' rename() refuses
        // a target that exists.
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(partial).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(folder + name).utf16()),
                       MOVEFILE_REPLACE_EXISTING);
#else
    return std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(folder + name).constData())
        == 0;
#endif
}

void putState(const QString &folder, const QMap<QString, QByteArray> &files)
{
    // The folder is removed first, so that neither partial files nor files of an earlier state
    // remain beside the new ones.
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QDir().mkpath(folder));
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QVERIFY(writeFile(folder + it.key(), it.value()));
}

// Where the manifest stands in the order of arrival. Between means at least one changed file
// before it and at least one after it.
enum class ManifestArrives { First, Last, Between };

} // namespace

Q_DECLARE_METATYPE(ManifestArrives)

class TestWatchedSync : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the others. It fills m_states and m_views, which share
    // their index: m_views[k] is the reading of m_states[k]. The test of arriving files replays
    // these states, while the test of rewriting in place makes its own files.
    void initTestCase();
    void fileRewrittenInPlace_data();
    void fileRewrittenInPlace();
    void actionArrivesFileByFile_data();
    void actionArrivesFileByFile();

private:
    const Ciphers m_ciphers { AppConfig::defaults().cipherKey };
    /// The agency's cloud folder after each of its actions, file by file.
    QList<QMap<QString, QByteArray>> m_states;
    /// Each state as the watched view reads it.
    QList<Reading> m_views;
    TempFolders m_agency;
};

void TestWatchedSync::initTestCase()
{
    // A real agency's store with its cloud copies on, four actions, each of several files.
    QVERIFY(QDir().mkpath(m_agency.cloudDir()));
    DataStore store(m_agency.dataDir());
    store.setCloud(true, m_agency.cloudDir());
    QStringList cloudErrors;
    store.setCloudErrorHandler([&](const FileError &error) { cloudErrors << error.message(); });
    AgencyData data;
    const auto closedRow = [](int n, const QString &pack) {
        return QStringList { QString::number(n), u"0123"_s, u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, pack, u"2"_s, u"300"_s };
    };
    const auto receptionRow = [](int n, const QString &pack) {
        return QStringList { QString::number(n), u"0123"_s, u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, pack, u"6/3/2026"_s };
    };
    const auto commit = [&](const std::function<void(Changeset &)> &action) {
        Changeset changes;
        action(changes);
        store.commit(changes);
        store.waitForCloudCopies();
        m_states << filesIn(m_agency.cloudDir());
    };

    // Three packs received.
    commit([&](Changeset &changes) {
        data.catalogue.reset(CatalogueTable::descriptor().header, 0);
        data.catalogue.replaceDataRows({ { u"0123"_s, u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, u"2"_s, u"0"_s } });
        data.closedPacks.replaceDataRows(
            { closedRow(1, u"0000001"_s), closedRow(2, u"0000002"_s), closedRow(3, u"0000003"_s) });
        data.receptionHistory.replaceDataRows(
            { receptionRow(1, u"0000001"_s), receptionRow(2, u"0000002"_s), receptionRow(3, u"0000003"_s) });
        changes.addTable(CatalogueTable::descriptor(), data.catalogue);
        changes.addTable(ClosedPacksTable::descriptor(), data.closedPacks);
        changes.addTable(ReceptionHistoryTable::descriptor(), data.receptionHistory);
        changes.addLines(CountFiles::lastCount(), { m_ciphers.crypt1.encrypt(u"900"_s) });
        changes.addLines(CountFiles::sellingDirection(), { u"0"_s });
    });
    // Pack 3 opened on the counter, the selling direction changed.
    commit([&](Changeset &changes) {
        data.closedPacks.removeRow(3);
        data.openPacks.replaceDataRows({ { u"1"_s, u"0123"_s, u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, u"0000003"_s, u"2"_s,
                                           u"149"_s, u"140"_s, u"140"_s, u"280"_s } });
        changes.addTable(ClosedPacksTable::descriptor(), data.closedPacks);
        changes.addTable(OpenPacksTable::descriptor(), data.openPacks);
        changes.addLines(CountFiles::sellingDirection(), { u"1"_s });
    });
    // The shift closed: history, snapshots, statistics and a new last-count total.
    commit([&](Changeset &changes) {
        data.salesHistory.replaceDataRows({ { u"1"_s, u"20"_s }, { u"2"_s, u"880"_s } });
        data.stockSnapshot.setContent(data.openPacks.content());
        data.shiftStatistics.replaceDataRows({ { u"1"_s, u"0123"_s, u"10"_s } });
        data.agencySnapshot.replaceDataRows({ { u"1"_s, u"0123"_s, u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, u"3"_s } });
        changes.addTable(SalesHistoryTable::descriptor(), data.salesHistory);
        changes.addTable(StockSnapshotTables::stock(), data.stockSnapshot);
        changes.addTable(ShiftStatisticsTable::descriptor(), data.shiftStatistics);
        changes.addTable(StockSnapshotTables::agency(), data.agencySnapshot);
        changes.addLines(CountFiles::lastCount(), { m_ciphers.crypt1.encrypt(u"880"_s) });
    });
    // Two more packs received.
    commit([&](Changeset &changes) {
        data.closedPacks.replaceDataRows({ closedRow(1, u"0000001"_s), closedRow(2, u"0000002"_s),
                                           closedRow(3, u"0000004"_s), closedRow(4, u"0000005"_s) });
        data.receptionHistory.replaceDataRows({ receptionRow(1, u"0000001"_s), receptionRow(2, u"0000002"_s),
                                                receptionRow(3, u"0000003"_s), receptionRow(4, u"0000004"_s),
                                                receptionRow(5, u"0000005"_s) });
        changes.addTable(ClosedPacksTable::descriptor(), data.closedPacks);
        changes.addTable(ReceptionHistoryTable::descriptor(), data.receptionHistory);
        changes.addLines(CountFiles::lastCount(), { m_ciphers.crypt1.encrypt(u"1480"_s) });
    });
    QVERIFY2(cloudErrors.isEmpty(), qPrintable(cloudErrors.join(u"; "_s)));

    // Each state as the view reads it, from a folder of its own: every one whole, and every
    // one different from the one before.
    for (qsizetype k = 0; k < m_states.size(); ++k) {
        const QString folder = m_agency.exchangeDir() + u"state%1/"_s.arg(k);
        putState(folder, m_states[k]);
        m_views << WatchedFolder::read(folder, m_ciphers.crypt1);
        QVERIFY2(m_states[k].contains(CloudManifest::FileName), qPrintable(QString::number(k)));
        QCOMPARE(m_views[k].state, Reading::State::Whole);
        QCOMPARE(m_views[k].unreadable, QStringList());
        QVERIFY(k == 0 || !sameView(m_views[k], m_views[k - 1]));
    }
    QCOMPARE(m_views.last().lastCount, std::optional<QString>(u"1480"_s));
}

void TestWatchedSync::fileRewrittenInPlace_data()
{
    QTest::addColumn<bool>("truncate");
    QTest::addColumn<bool>("inSteps");
    QTest::addColumn<bool>("withManifest");

    for (const bool withManifest : { false, true }) {
        for (const bool truncate : { true, false }) {
            for (const bool inSteps : { true, false }) {
                QTest::addRow("%s, %s%s", truncate ? "emptied first" : "written over",
                              inSteps ? "piece by piece" : "running free",
                              withManifest ? ", manifest lists one" : "")
                    << truncate << inSteps << withManifest;
            }
        }
    }
}

void TestWatchedSync::fileRewrittenInPlace()
{
    QFETCH(bool, truncate);
    QFETCH(bool, inSteps);
    QFETCH(bool, withManifest);
    TempFolders folders;
    const QString folder = folders.cloudDir();
    // Two states of the closed packs that differ in their number of rows.
    const QByteArray first = closedPacksFile({ u"0000001"_s, u"0000002"_s, u"0000003"_s });
    const QByteArray second = closedPacksFile({ u"0000004"_s, u"0000005"_s, u"0000006"_s, u"0000007"_s });
    const QList<Table::Content> contents { contentOf(first), contentOf(second) };
    QVERIFY(writeFile(folders.dataPath(u"first"_s), first));
    QVERIFY(writeFile(folders.dataPath(u"second"_s), second));
    QVERIFY(writeFile(folder + ClosedPacksFile, first));
    if (withManifest) {
        const CloudManifest::Manifest manifest { 7, { CloudManifest::fileOf(ClosedPacksFile, first) } };
        QVERIFY(writeFile(folder + CloudManifest::FileName, CloudManifest::toBytes(manifest)));
    }

    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(QStringLiteral(VELKARO_WATCHED_WRITER),
                 { truncate ? u"truncate"_s : u"overwrite"_s, inSteps ? u"steps"_s : u"free"_s,
                   folder + ClosedPacksFile, folders.dataPath(u"first"_s), folders.dataPath(u"second"_s) });
    QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
    const auto nextLine = [&writer]() -> QByteArray {
        while (!writer.canReadLine()) {
            if (!writer.waitForReadyRead(30'000))
                return {};
        }
        return writer.readLine().trimmed();
    };

    // Which table a reading shows: 0 or 1 for the two states, -1 for the file shown as missing.
    const auto shown = [&](const Reading &reading, QString *problem) -> int {
        const std::optional<Table::Content> closed = tableRead(reading, ClosedPacksFile);
        if (withManifest) {
            if (reading.state == Reading::State::Arriving)
                return -1;
            if (reading.state != Reading::State::Whole || reading.generation != 7 || closed != contents[0]
                || !reading.unreadable.isEmpty())
                *problem = u"neither the manifest's state nor arriving: "_s + describe(reading);
            return 0;
        }
        if (reading.state != Reading::State::Whole || reading.generation != -1) {
            *problem = u"without a manifest the folder is whole: "_s + describe(reading);
            return -1;
        }
        if (!closed) {
            if (reading.unreadable != QStringList { ClosedPacksFile })
                *problem = u"a torn file not named: "_s + describe(reading);
            return -1;
        }
        if (!reading.unreadable.isEmpty())
            *problem = u"a file named as unreadable was shown: "_s + describe(reading);
        const int index = int(contents.indexOf(*closed));
        if (index < 0)
            *problem = u"shown a table of neither state, %1 rows: "_s.arg(closed->rows) + describe(reading);
        return index;
    };

    QList<int> seen;
    if (inSteps) {
        // Every state the file passes through, read while the writer holds it there.
        for (int step = 0; step < 60; ++step) {
            writer.write("\n");
            const QByteArray line = nextLine();
            QVERIFY2(line.startsWith("step "), line.constData());
            const QString path = folder + ClosedPacksFile;
            const QByteArray bytes = readFile(path);
            const int whole = bytes == first ? 0 : bytes == second ? 1 : -1;
            QString problem;
            const int index = shown(WatchedFolder::read(folder, m_ciphers.crypt1), &problem);
            QVERIFY2(problem.isEmpty(), qPrintable(u"step %1: "_s.arg(step) + problem));
            // A whole file is shown as it is, unless the manifest lists another.
            if (whole >= 0)
                QCOMPARE(index, withManifest && whole != 0 ? -1 : whole);
            seen << index;
        }
        writer.closeWriteChannel();
        QVERIFY(writer.waitForFinished());
        QCOMPARE(writer.exitCode(), 0);
        // The file was there to be read torn and whole.
        QVERIFY(seen.contains(-1) && seen.contains(0));
        if (!withManifest)
            QVERIFY(seen.contains(1));
    } else {
        QCOMPARE(nextLine(), QByteArray("ready"));
        for (int i = 0; i < 600; ++i) {
            QString problem;
            seen << shown(WatchedFolder::read(folder, m_ciphers.crypt1), &problem);
            QVERIFY2(problem.isEmpty(), qPrintable(u"read %1: "_s.arg(i) + problem));
            QThread::usleep(100);
        }
        writer.kill();
        writer.waitForFinished();
    }
}

void TestWatchedSync::actionArrivesFileByFile_data()
{
    QTest::addColumn<ManifestArrives>("manifestArrives");

    QTest::newRow("manifest first") << ManifestArrives::First;
    QTest::newRow("manifest last") << ManifestArrives::Last;
    QTest::newRow("manifest between the files") << ManifestArrives::Between;
}

void TestWatchedSync::actionArrivesFileByFile()
{
    QFETCH(ManifestArrives, manifestArrives);
    TempFolders owner;
    const QString folder = owner.cloudDir();
    for (quint32 seed = 1; seed <= 30; ++seed) {
        QRandomGenerator random(seed);
        putState(folder, m_states[0]);
        for (qsizetype k = 0; k + 1 < m_states.size(); ++k) {
            const QMap<QString, QByteArray> &from = m_states[k];
            const QMap<QString, QByteArray> &to = m_states[k + 1];
            QStringList arriving;
            for (auto it = to.cbegin(); it != to.cend(); ++it) {
                if (it.key() != CloudManifest::FileName && from.value(it.key()) != it.value())
                    arriving << it.key();
            }
            QVERIFY(arriving.size() >= 2);
            std::shuffle(arriving.begin(), arriving.end(), random);
            const qsizetype at = manifestArrives == ManifestArrives::First ? 0
                : manifestArrives == ManifestArrives::Last                 ? arriving.size()
                                                           : 1 + random.bounded(int(arriving.size()) - 1);
            arriving.insert(at, CloudManifest::FileName);

            const QString context
                = u"seed %1, state %2 to %3, arriving in the order %4"_s.arg(seed).arg(k).arg(k + 1).arg(
                    arriving.join(u", "_s));
            // Whatever the folder holds at any moment, the view is one of the two states.
            const auto check = [&](const QString &moment) {
                const Reading reading = WatchedFolder::read(folder, m_ciphers.crypt1);
                if (reading.state == Reading::State::Arriving)
                    return;
                QVERIFY2(sameView(reading, m_views[k]) || sameView(reading, m_views[k + 1]),
                         qPrintable(context + u", "_s + moment + u": shown "_s + describe(reading)));
            };
            for (qsizetype i = 0; i < arriving.size(); ++i) {
                const QString &name = arriving[i];
                const QString moment = u"after %1 files"_s.arg(i + 1);
                switch (random.bounded(3)) {
                case 0:
                    QVERIFY2(copyAsSynchronised(folder, name, to[name]), qPrintable(context));
                    break;
                case 1:
                    // Read while half of the file is in the synchronisation's partial file.
                    QVERIFY2(copyAsSynchronised(folder, name, to[name],
                                                [&] { check(u"with "_s + name + u" half there"_s); }),
                             qPrintable(context));
                    break;
                default:
                    // A partial file the synchronisation left behind, which stays.
                    QVERIFY(writeFile(folder + u".syncthing."_s + name + u".tmp"_s,
                                      to[name].left(to[name].size() / 3)));
                    QVERIFY2(copyAsSynchronised(folder, name, to[name]), qPrintable(context));
                    QVERIFY(writeFile(folder + u".syncthing."_s + name + u".tmp"_s,
                                      to[name].left(to[name].size() / 3)));
                    break;
                }
                if (QTest::currentTestFailed())
                    return;
                check(moment);
                if (QTest::currentTestFailed())
                    return;
            }
            // The whole action is there: the view is the agency's new state.
            const Reading reading = WatchedFolder::read(folder, m_ciphers.crypt1);
            QVERIFY2(sameView(reading, m_views[k + 1]),
                     qPrintable(context + u", at the end: shown "_s + describe(reading)));
        }
    }
}

QTEST_GUILESS_MAIN(TestWatchedSync)
#include "tst_watchedsync.moc"
