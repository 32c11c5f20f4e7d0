// Reading a watched agency's folder: what is read and how, a damaged or half-written file shown
// as missing and never touched, the last-count total deciphered when it is enciphered, and the
// manifest that keeps a mix of two states off the screen.

#include "TestSupport.h"
#include "agency/AgencyData.h"
#include "closed/tables/ClosedPacksTable.h"
#include "config/AppConfig.h"
#include "config/Settings.h"
#include "config/SettingsRows.h"
#include "counting/tables/OpenPacksTable.h"
#include "model/TextCipher.h"
#include "store/CloudManifest.h"
#include "store/DataStore.h"
#include "store/TableFile.h"
#include "sync/WatchedFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

/// A watched folder as an agency's cloud copies leave it: two closed packs, one open pack, a
/// last-count total and a selling direction.
QMap<QString, QByteArray> agencyFiles(const TextCipher &crypt1, const QString &lastCount = u"900"_s)
{
    AgencyData data;
    for (int r = 1; r <= 2; ++r) {
        // A new table already has its first row, so only the second pack needs one appended.
        if (r > 1)
            data.closedPacks.appendRow();
        data.closedPacks.setCell(ClosedPacksTable::Number, r, QString::number(r));
        data.closedPacks.setCell(ClosedPacksTable::Code, r, u"0123"_s);
        // Gives the seven-digit pack numbers 0000001 and 0000002, so a test can tell the rows
        // apart.
        data.closedPacks.setCell(ClosedPacksTable::Pack, r, u"000000%1"_s.arg(r));
    }
    data.openPacks.setCell(OpenPacksTable::Number, 1, u"1"_s);
    data.openPacks.setCell(OpenPacksTable::Code, 1, u"0123"_s);
    data.openPacks.setCell(OpenPacksTable::Pack, 1, u"0000009"_s);
    // Keyed by file name, so a test can swap, cut or remove one file before writeFolder() puts the
    // set on disk.
    return {
        { u"kleista.zel"_s, TableFile::toBytes(data.closedPacks) },
        { u"trexon.zel"_s, TableFile::toBytes(data.openPacks) },
        { u"settings.zel"_s, DataStore::linesToBytes({ crypt1.encrypt(lastCount) }) },
        { u"setbox.zel"_s, DataStore::linesToBytes({ u"2"_s }) },
    };
}

// The names are appended to the folder as they are, so it must end in a slash. A failing QVERIFY
// marks the test as failed but only leaves this helper; the caller goes on.
void writeFolder(const QString &folder, const QMap<QString, QByteArray> &files)
{
    QVERIFY(QDir().mkpath(folder));
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QVERIFY(writeFile(folder + it.key(), it.value()));
}

// Describes the bytes as they are at the time of the call. A file changed in the map afterwards no
// longer matches its entry, which is how manifestKeepsMixesOut() makes its mixes. readsTheAgency()
// expects the default generation 7 back.
QByteArray manifestOf(const QMap<QString, QByteArray> &files, qint64 generation = 7)
{
    CloudManifest::Manifest manifest { generation, {} };
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        manifest.files.append(CloudManifest::fileOf(it.key(), it.value()));
    return CloudManifest::toBytes(manifest);
}

} // namespace

// Runs WatchedFolder in its two steps: read() turns a folder into a Reading with a state, the
// readable contents and a list of unreadable files, and apply() carries that into an AgencyData.
// The tests build a small agency with agencyFiles(), alter it in the map or on disk, and check the
// state and what reaches the tables. Where a test takes a copy with filesIn() beforehand, it
// compares it at the end to show that reading left the folder alone.
class TestWatchedFolder : public QObject
{
    Q_OBJECT

private slots:
    void agenciesFromTheSettings();
    void readsTheAgency_data();
    void readsTheAgency();
    void unreadableFilesAreMissingAndUntouched_data();
    void unreadableFilesAreMissingAndUntouched();
    void manifestKeepsMixesOut_data();
    void manifestKeepsMixesOut();
    void applyEmptiesWhatIsMissing();

private:
    // One set of ciphers for writing and reading, so the enciphered total can be opened again.
    const Ciphers m_ciphers { AppConfig::defaults().cipherKey };
};

void TestWatchedFolder::agenciesFromTheSettings()
{
    Table table(u"grido"_s);
    SettingsRows::complete(table);
    Settings settings(table);
    // Folder and caption of an agency lie ten rows apart: 31 goes with 41 and 33 with 43. Row 42
    // gets a caption while no folder is set in 32, so that agency is left out and the list has two
    // entries in row order.
    settings.setValue(31, u"/agencies/athens/"_s);
    settings.setValue(33, u"/agencies/patras/"_s);
    settings.setValue(41, u"ΑΘΗΝΑ"_s);
    settings.setValue(43, u"ΠΑΤΡΑ"_s);
    settings.setValue(42, u"ΧΩΡΙΣ ΦΑΚΕΛΟ"_s);
    const QList<WatchedFolder::Agency> agencies = WatchedFolder::agencies(settings);
    QCOMPARE(agencies.size(), 2);
    QCOMPARE(agencies.at(0).folder, u"/agencies/athens/"_s);
    QCOMPARE(agencies.at(0).caption, u"ΑΘΗΝΑ"_s);
    QCOMPARE(agencies.at(1).folder, u"/agencies/patras/"_s);
    QCOMPARE(agencies.at(1).caption, u"ΠΑΤΡΑ"_s);
}

void TestWatchedFolder::readsTheAgency_data()
{
    QTest::addColumn<bool>("enciphered");
    QTest::addColumn<bool>("withManifest");

    QTest::newRow("enciphered total, no manifest") << true << false;
    QTest::newRow("plain total, no manifest") << false << false;
    QTest::newRow("with its manifest") << true << true;
}

void TestWatchedFolder::readsTheAgency()
{
    QFETCH(bool, enciphered);
    QFETCH(bool, withManifest);
    TempFolders folders;
    const QString folder = folders.cloudDir();
    QMap<QString, QByteArray> files = agencyFiles(m_ciphers.crypt1);
    // A total other than the usual 900 shows that the plain text was really read. It is replaced
    // before the manifest is made, so the two would agree.
    if (!enciphered)
        files[u"settings.zel"_s] = DataStore::linesToBytes({ u"1250"_s });
    writeFolder(folder, files);
    if (withManifest)
        QVERIFY(writeFile(folder + CloudManifest::FileName, manifestOf(files)));
    // The agency's own settings, mail and registry are never read.
    QVERIFY(writeFile(folder + u"gridoset.zel"_s, "not for the owner"));
    // Taken after the last write, so a difference at the end can only come from read() or apply().
    // The extra gridoset.zel is not in the manifest, yet the reading must still be Whole, unlike
    // with an unlisted setbox.zel.
    const QMap<QString, QByteArray> before = filesIn(folder);

    const WatchedFolder::Reading reading = WatchedFolder::read(folder, m_ciphers.crypt1);
    QCOMPARE(reading.state, WatchedFolder::Reading::State::Whole);
    // -1 is the generation of a folder without a manifest.
    QCOMPARE(reading.generation, withManifest ? 7 : -1);
    QCOMPARE(reading.unreadable, QStringList());
    QCOMPARE(reading.lastCount, std::optional<QString>(enciphered ? u"900"_s : u"1250"_s));
    // The reading holds the file's lines as text; only AgencyData turns "2" into the number 2.
    QCOMPARE(reading.sellingDirection, std::optional<QStringList>(QStringList { u"2"_s }));

    AgencyData data;
    WatchedFolder::apply(reading, data);
    // The second pack is checked because it also proves that more than the first row arrived.
    QCOMPARE(data.closedPacks.cell(ClosedPacksTable::Pack, 2), u"0000002"_s);
    QCOMPARE(data.openPacks.cell(OpenPacksTable::Pack, 1), u"0000009"_s);
    QCOMPARE(data.lastCount, enciphered ? u"900"_s : u"1250"_s);
    QCOMPARE(data.sellingDirection(), 2);
    QCOMPARE(filesIn(folder), before);
}

void TestWatchedFolder::unreadableFilesAreMissingAndUntouched_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");

    // The length counts three raw bytes and the twelve characters of text after them.
    QTest::newRow("damaged table") << u"kleista.zel"_s << QByteArray("\xd9\xd9\xf7 not a table", 15);
    QTest::newRow("half-written table") << u"trexon.zel"_s << QByteArray(); // cut below
    // Not every total that is not enciphered is unreadable: plain digits such as 1250 are
    // accepted, but this text is neither a number nor something the cipher can open.
    QTest::newRow("total not deciphered") << u"settings.zel"_s << QByteArray("ABCDEF0123\r\n");
}

void TestWatchedFolder::unreadableFilesAreMissingAndUntouched()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    TempFolders folders;
    const QString folder = folders.cloudDir();
    QMap<QString, QByteArray> files = agencyFiles(m_ciphers.crypt1);
    // Half of the real bytes, so the file starts like a proper table and breaks off.
    if (content.isEmpty())
        content = files.value(file).left(files.value(file).size() / 2);
    files[file] = content;
    writeFolder(folder, files);
    const QMap<QString, QByteArray> before = filesIn(folder);

    const WatchedFolder::Reading reading = WatchedFolder::read(folder, m_ciphers.crypt1);
    // With no manifest there is nothing to wait for, so one bad file does not hold up the rest:
    // the state is Whole and the file is named in unreadable.
    QCOMPARE(reading.state, WatchedFolder::Reading::State::Whole);
    QCOMPARE(reading.unreadable, QStringList { file });
    QVERIFY(!reading.details.isEmpty());
    AgencyData data;
    // New tables are empty anyway; only with an old value in place does an empty cell afterwards
    // show that apply() cleared it.
    data.closedPacks.setCell(ClosedPacksTable::Pack, 1, u"ΠΡΟΗΓΟΥΜΕΝΟ"_s);
    data.openPacks.setCell(OpenPacksTable::Pack, 1, u"ΠΡΟΗΓΟΥΜΕΝΟ"_s);
    WatchedFolder::apply(reading, data);
    // Shown as missing: its table empty; the others as they are.
    if (file == u"kleista.zel"_s)
        QCOMPARE(data.closedPacks.cell(ClosedPacksTable::Pack, 1), QString());
    if (file == u"trexon.zel"_s)
        QCOMPARE(data.openPacks.cell(OpenPacksTable::Pack, 1), QString());
    if (file == u"settings.zel"_s)
        QCOMPARE(data.lastCount, QString());
    else
        QCOMPARE(data.lastCount, u"900"_s);
    // Nothing renamed, nothing written.
    QCOMPARE(filesIn(folder), before);
}

void TestWatchedFolder::manifestKeepsMixesOut_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("whole");

    QTest::newRow("a file of the next action arrived first") << u"newer file"_s << false;
    QTest::newRow("a listed file not there yet") << u"file missing"_s << false;
    QTest::newRow("a file the manifest does not list") << u"unlisted file"_s << false;
    QTest::newRow("the manifest half-written") << u"half manifest"_s << false;
    QTest::newRow("the synchronisation's own partial files") << u"dot files"_s << true;
}

void TestWatchedFolder::manifestKeepsMixesOut()
{
    QFETCH(QString, state);
    QFETCH(bool, whole);
    TempFolders folders;
    const QString folder = folders.cloudDir();
    QMap<QString, QByteArray> files = agencyFiles(m_ciphers.crypt1);
    QByteArray manifest = manifestOf(files);
    // Left out before the manifest in use is made, so the folder is whole without it and the
    // "unlisted file" row can add it as the one file too many.
    files.remove(u"setbox.zel"_s);
    manifest = manifestOf(files);
    // From here on the files change while the manifest stays: it still describes the bytes of the
    // total 900 when the folder holds 1200.
    if (state == u"newer file")
        files[u"settings.zel"_s] = DataStore::linesToBytes({ m_ciphers.crypt1.encrypt(u"1200"_s) });
    if (state == u"file missing")
        files.remove(u"trexon.zel"_s);
    if (state == u"unlisted file")
        files[u"setbox.zel"_s] = DataStore::linesToBytes({ u"1"_s });
    if (state == u"half manifest")
        manifest.chop(5);
    writeFolder(folder, files);
    QVERIFY(writeFile(folder + CloudManifest::FileName, manifest));
    // Neither name is in the manifest, but both are leftovers of a copy in progress, so they must
    // not make the folder count as a mix.
    if (state == u"dot files") {
        QVERIFY(writeFile(folder + u".syncthing.kleista.zel.tmp"_s, "partial"));
        QVERIFY(writeFile(folder + u"kleista.zel.1f.new"_s, "partial"));
    }

    const WatchedFolder::Reading reading = WatchedFolder::read(folder, m_ciphers.crypt1);
    QCOMPARE(reading.state,
             whole ? WatchedFolder::Reading::State::Whole : WatchedFolder::Reading::State::Arriving);
    // Checked only for a whole folder, as a reading that is still arriving is not meant for the
    // screen.
    if (whole)
        QCOMPARE(reading.lastCount, std::optional<QString>(u"900"_s));
}

void TestWatchedFolder::applyEmptiesWhatIsMissing()
{
    // An agency whose folder is not there yet: every watched table emptied, the rows kept, the
    // catalogue as it was.
    AgencyData data;
    data.catalogue.setCell(0, 1, u"0123"_s);
    // Four rows with a value in the third: after apply() the value must be gone and the count
    // still 4, so clearing cannot be done by dropping rows.
    data.closedPacks.setRowCount(4);
    data.closedPacks.setCell(ClosedPacksTable::Pack, 3, u"0000003"_s);
    data.setLastCount(u"600"_s);
    // A missing folder is a state of its own, and its reading can be applied like any other.
    const WatchedFolder::Reading nothing = WatchedFolder::read(u"/no/such/folder/"_s, m_ciphers.crypt1);
    QCOMPARE(nothing.state, WatchedFolder::Reading::State::NoFolder);
    WatchedFolder::apply(nothing, data);
    QCOMPARE(data.catalogue.cell(0, 1), u"0123"_s);
    QCOMPARE(data.closedPacks.rowCount(), 4);
    QCOMPARE(data.closedPacks.cell(ClosedPacksTable::Pack, 3), QString());
    QCOMPARE(data.lastCount, QString());
}

QTEST_GUILESS_MAIN(TestWatchedFolder)
#include "tst_watchedfolder.moc"
