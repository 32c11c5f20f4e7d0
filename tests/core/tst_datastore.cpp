/*
 * Checks how a store writes tables and line files into a data folder and mirrors them into an
 * optional cloud folder. The commit tests gather a Changeset, commit it and then call
 * waitForCloudCopies before judging the cloud side, because copies may still be under way when
 * commit returns. The cloud switch is set either directly with setCloud or from two settings rows
 * through SettingsRows, and it has to reach the store before the commit it should affect. Further
 * tests make the data write or the cloud copy fail, and turn lines into bytes and back.
 */
#include "TestSupport.h"
#include "agency/AgencyData.h"
#include "config/Settings.h"
#include "config/SettingsRows.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/FileError.h"
#include "store/TableFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The slots that touch the disk each build their own TempFolders and DataStore, so neither files
// nor the cloud flag carry over from one slot or data row to the next.
class TestDataStore : public QObject
{
    Q_OBJECT

private slots:
    void saveRuleCloudCopy_data();
    void saveRuleCloudCopy();
    void tabChangeRefreshKeepsFlagWhenOff();
    void refreshCreatesMissingCloudFolder();
    void cloudFolderWithoutTrailingSeparator();
    void failedWriteThrowsAndSkipsCloud();
    void failedCloudCopyLeavesNoTemporaryFiles();
    void linesRoundTrip_data();
    void linesRoundTrip();
};

void TestDataStore::saveRuleCloudCopy_data()
{
    // Raw text for the CloudSave setting, kept as a string because its exact spelling counts: "1"
    // switches the copy on, while "1 " with a trailing blank does not.
    QTest::addColumn<QString>("row24");
    QTest::addColumn<bool>("folderNamed");
    QTest::addColumn<bool>("skipCloud");
    QTest::addColumn<bool>("expectCloud");

    QTest::newRow("cloud on, folder named") << u"1"_s << true << false << true;
    // Cloud::Skip on the change wins over a cloud that is switched on, so these files reach the
    // data folder only.
    QTest::newRow("cloud on, save without cloud copy") << u"1"_s << true << true << false;
    QTest::newRow("cloud on, folder empty") << u"1"_s << false << false << false;
    QTest::newRow("cloud off") << u"0"_s << true << false << false;
    QTest::newRow("cloud not exactly 1") << u"1 "_s << true << false << false;
}

void TestDataStore::saveRuleCloudCopy()
{
    QFETCH(QString, row24);
    QFETCH(bool, folderNamed);
    QFETCH(bool, skipCloud);
    QFETCH(bool, expectCloud);

    TempFolders folders;
    AgencyData data;
    data.settings.setValue(SettingsRow::CloudSave, row24);
    data.settings.setValue(SettingsRow::CloudFolder, folderNamed ? folders.cloudDir() : QString());
    DataStore store(folders.dataDir());
    // The commit below receives no settings, so the two rows set above count only once they are
    // handed to the store here.
    SettingsRows::applyCloud(data.settings, store);

    data.closedPacks.setCell(1, 1, u"0123"_s);
    const DataStore::Cloud cloud = skipCloud ? DataStore::Cloud::Skip : DataStore::Cloud::Copy;
    Changeset changes;
    // A table and a plain line file go into the same commit, so the rule is checked for both kinds
    // of content.
    changes.addTable(u"kleista.zel"_s, data.closedPacks, cloud);
    changes.addLines(u"setbox.zel"_s, { u"2"_s }, cloud);
    store.commit(changes);
    store.waitForCloudCopies();

    QVERIFY(QFileInfo::exists(folders.dataPath(u"kleista.zel"_s)));
    // cloudDir() ends in a separator, so the file name is appended to it directly.
    QCOMPARE(QFileInfo::exists(folders.cloudDir() + u"kleista.zel"_s), expectCloud);
    QCOMPARE(QFileInfo::exists(folders.cloudDir() + u"setbox.zel"_s), expectCloud);
    if (expectCloud)
        QCOMPARE(readFile(folders.cloudDir() + u"kleista.zel"_s),
                 readFile(folders.dataPath(u"kleista.zel"_s)));
}

// Tells apart the two ways the settings reach the store. applyCloud takes the rows as they stand,
// on or off, whereas the tab change leaves the flag alone while the CloudSave row says "0".
void TestDataStore::tabChangeRefreshKeepsFlagWhenOff()
{
    TempFolders folders;
    AgencyData data;
    DataStore store(folders.dataDir());
    data.settings.setValue(SettingsRow::CloudSave, u"1"_s);
    data.settings.setValue(SettingsRow::CloudFolder, folders.cloudDir());
    SettingsRows::applyCloud(data.settings, store);
    QVERIFY(store.cloudFlag());

    // Switching the copy off in the table takes effect only at the next settings save.
    data.settings.setValue(SettingsRow::CloudSave, u"0"_s);
    SettingsRows::applyCloudOnTabChange(data.settings, store);
    QVERIFY(store.cloudFlag());
    SettingsRows::applyCloud(data.settings, store);
    QVERIFY(!store.cloudFlag());

    // Switching it on takes effect at the next tab change.
    data.settings.setValue(SettingsRow::CloudSave, u"1"_s);
    SettingsRows::applyCloudOnTabChange(data.settings, store);
    QVERIFY(store.cloudFlag());
    // With the row still at "1" the tab change does look at the folder again, so an emptied folder
    // name switches the flag off, unlike the "0" case above.
    data.settings.setValue(SettingsRow::CloudFolder, QString());
    SettingsRows::applyCloudOnTabChange(data.settings, store);
    QVERIFY(!store.cloudFlag());
}

void TestDataStore::refreshCreatesMissingCloudFolder()
{
    TempFolders folders;
    AgencyData data;
    DataStore store(folders.dataDir());
    // Neither of the two levels exists yet, so the parent has to be created along with the folder
    // itself.
    const QString nested = folders.cloudDir() + u"agency/one/"_s;
    data.settings.setValue(SettingsRow::CloudSave, u"1"_s);
    data.settings.setValue(SettingsRow::CloudFolder, nested);
    // Were the folder already there, the last check would pass without applyCloud having created
    // anything.
    QVERIFY(!QFileInfo::exists(nested));
    SettingsRows::applyCloud(data.settings, store);
    QVERIFY(QFileInfo(nested).isDir());
}

void TestDataStore::cloudFolderWithoutTrailingSeparator()
{
    TempFolders folders;
    DataStore store(folders.dataDir());
    QString folder = folders.cloudDir();
    // Cuts the closing separator. If the store then joined folder and name without adding one, the
    // file would land beside the folder under a run-together name.
    folder.chop(1);
    QDir().mkpath(folder);
    store.setCloud(true, folder);
    Changeset changes;
    changes.addLines(u"setbox.zel"_s, { u"x"_s }, DataStore::Cloud::Copy);
    store.commit(changes);
    store.waitForCloudCopies();
    QVERIFY(QFileInfo::exists(folder + u"/setbox.zel"_s));

    // A closing backslash counts as a separator too: it is replaced by one forward slash, neither
    // kept nor doubled.
    store.setCloud(true, folder + u"\\"_s);
    QCOMPARE(store.cloudPath(u"a.zel"_s), folder + u"/a.zel"_s);
}

void TestDataStore::failedWriteThrowsAndSkipsCloud()
{
    TempFolders folders;
    // The data "folder" is a file: nothing can be written into it.
    const QString blocked = folders.dataDir() + u"blocked"_s;
    QVERIFY(writeFile(blocked, "x"));
    // The path runs through a plain file as if it were a folder, so the write fails whatever
    // rights the user running the test has.
    DataStore store(blocked + u'/');
    QDir().mkpath(folders.cloudDir());
    // The cloud folder exists and is switched on, so a missing copy at the end comes from the
    // failed data write and not from an unusable cloud.
    store.setCloud(true, folders.cloudDir());

    AgencyData data;
    Changeset changes;
    changes.addTable(u"kleista.zel"_s, data.closedPacks, DataStore::Cloud::Copy);
    // A commit that returned normally would pass over the catch block and its checks, so the flag
    // has to prove that the exception came.
    bool thrown = false;
    try {
        store.commit(changes);
    } catch (const FileError &e) {
        thrown = true;
        QVERIFY(e.path().endsWith(u"kleista.zel"_s));
        QVERIFY(!e.reason().isEmpty());
        QVERIFY(e.message().contains(u"kleista.zel"_s));
    }
    QVERIFY(thrown);
    store.waitForCloudCopies();
    QVERIFY(!QFileInfo::exists(folders.cloudDir() + u"kleista.zel"_s));
}

void TestDataStore::failedCloudCopyLeavesNoTemporaryFiles()
{
    TempFolders folders;
    DataStore store(folders.dataDir());
    QStringList cloudErrors;
    // A failed cloud copy is reported through this handler and not thrown out of commit, since the
    // data file has already been written by then.
    store.setCloudErrorHandler([&](const FileError &error) { cloudErrors << error.path(); });
    AgencyData data;
    data.closedPacks.setCell(1, 1, u"old"_s);
    const auto save = [&] {
        Changeset changes;
        changes.addTable(u"kleista.zel"_s, data.closedPacks, DataStore::Cloud::Copy);
        store.commit(changes);
        store.waitForCloudCopies();
    };
    // Runs before setCloud is called, and gives the data folder an older version to compare with.
    save();
    const QByteArray before = readFile(folders.dataPath(u"kleista.zel"_s));

    // The cloud copy fails after the data folder got the new file; neither folder keeps a
    // half-written temporary file.
    QVERIFY(writeFile(folders.cloudDir() + u"file"_s, "x"));
    // A plain file stands where the cloud path needs a folder, so the copy fails while the data
    // folder stays writable.
    store.setCloud(true, folders.cloudDir() + u"file/"_s);
    data.closedPacks.setCell(1, 1, u"new"_s);
    // No error so far, so the single one counted below belongs to the second save.
    QCOMPARE(cloudErrors, QStringList());
    save();
    QCOMPARE(cloudErrors.size(), 1);
    QVERIFY2(cloudErrors.first().endsWith(u"kleista.zel"_s), qPrintable(cloudErrors.first()));
    const QByteArray after = readFile(folders.dataPath(u"kleista.zel"_s));
    QVERIFY(after != before);
    Table loaded(u"kleistagrid"_s);
    // Reading the bytes back as a table shows that the file is complete and holds the new cell,
    // not merely that it differs from the old one.
    QVERIFY(TableFile::fromBytes(loaded, after, nullptr));
    QCOMPARE(loaded.cell(1, 1), u"new"_s);
    // No temporary files are left behind.
    QCOMPARE(QDir(folders.dataDir()).entryList(QDir::Files), QStringList { u"kleista.zel"_s });
}

void TestDataStore::linesRoundTrip_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one number") << QStringList { u"1250,5"_s };
    // The blank line in the middle must come back as a line of its own.
    QTest::newRow("greek lines") << QStringList { u"ΠΑΡΑΛΑΒΗ 0123 ΛΑΧΕΙΟ"_s, QString(), u"ΤΕΛΟΣ"_s };
    QTest::newRow("empty") << QStringList();
}

void TestDataStore::linesRoundTrip()
{
    QFETCH(QStringList, lines);
    const QByteArray bytes = DataStore::linesToBytes(lines);
    // Each line carries its own CR LF, the last one included: three lines give three breaks, and
    // an empty list gives none.
    QCOMPARE(bytes.count("\r\n"), lines.size());
    QCOMPARE(DataStore::bytesToLines(bytes), lines);
    // Files edited elsewhere may end lines with LF only.
    QByteArray lf = bytes;
    lf.replace("\r\n", "\n");
    QCOMPARE(DataStore::bytesToLines(lf), lines);
}

QTEST_GUILESS_MAIN(TestDataStore)
#include "tst_datastore.moc"
