// The manifest of the cloud folder: written after the cloud copies of every action, listing
// every data file the folder really holds with its size and SHA-256 (checked with the
// sha256sum command), its generation one more at every action and carried on from the
// manifest already there; and the reader's refusal of a manifest that is not whole.

#include "HostTools.h"
#include "TestSupport.h"
#include "model/Table.h"
#include "store/Changeset.h"
#include "store/CloudManifest.h"
#include "store/DataStore.h"
#include "store/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The order is deliberately not alphabetical. Error lists are compared with it as it stands, so
// failures have to arrive in the order in which the files were added, while manifest listings are
// compared in sorted order.
const QStringList threeFiles { u"trexon.zel"_s, u"kleista.zel"_s, u"setbox.zel"_s };

// Builds bytes that differ by name and version. Version 1 of trexon.zel is "trexon.zel 1 "
// followed by 2000 times 'b', 2013 bytes in all. Versions 0 to 9 of one name have the same length,
// so a test can change a file's content without changing its size.
QByteArray contentOf(const QString &name, int version, qsizetype size = 2000)
{
    QByteArray bytes = name.toUtf8() + ' ' + QByteArray::number(version) + ' ';
    return bytes + QByteArray(size, char('a' + version % 26));
}

// One Changeset is one action, however many files it carries: committing three files raises the
// generation by one, not by three.
Changeset changesetOf(const QStringList &names, int version, DataStore::Cloud cloud = DataStore::Cloud::Copy)
{
    Changeset changes;
    for (const QString &name : names)
        changes.addBytes(name, contentOf(name, version), cloud);
    return changes;
}

/// A save of the one text file setbox.zel holding @p line.
Changeset selectionOf(const QString &line, DataStore::Cloud cloud = DataStore::Cloud::Copy)
{
    Changeset changes;
    changes.addLines(u"setbox.zel"_s, { line }, cloud);
    return changes;
}

// @p folder must end with a slash, because the file name is appended directly. The result is empty
// when the reader refuses the bytes, so check it before dereferencing it.
std::optional<CloudManifest::Manifest> manifestIn(const QString &folder)
{
    return CloudManifest::fromBytes(readFile(folder + CloudManifest::FileName));
}

/// "SIZE SHA256 NAME" for every file of @p folder except the manifest and @p notData, sorted by
/// name, the checksum from the sha256sum command.
QStringList folderListing(const QString &folder, const QStringList &notData = {})
{
    // Hidden files are included so that an unexpected dot-file shows up as a difference.
    // Subfolders are left out even when their name ends in .zel.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    names.removeAll(CloudManifest::FileName);
    for (const QString &name : notData)
        names.removeAll(name);
    // QString's own ordering goes by code unit, which puts Greek names after Latin ones whatever
    // the locale. The manifest has to use the same order, since the two lists are compared entry
    // by entry.
    std::sort(names.begin(), names.end());
    QStringList listing;
    for (const QString &name : std::as_const(names)) {
        // The "--" ends the options, so a name that begins with a dash is still taken as a file.
        // The bare name is resolved against the folder given as the last argument.
        const HostRun sum = hostRun(u"sha256sum"_s, { u"--"_s, name }, folder);
        // A failed run gives a list of one message, which cannot equal a manifest's listing, so
        // the comparison in the calling test fails and shows the file's name.
        if (!sum.succeeded())
            return { u"sha256sum failed for "_s + name };
        const QString hex = QString::fromLatin1(sum.output).section(u' ', 0, 0);
        // The last two values go in with a single arg() call, so a file name that itself contains
        // something like %1 is not substituted again.
        listing << u"%1 %2 %3"_s.arg(QFileInfo(folder + name).size()).arg(hex, name);
    }
    return listing;
}

// Gives the manifest's entries in the text form of folderListing(), so that QCOMPARE can set the
// two side by side. The entries keep the manifest's order and are not sorted here, so a wrong
// order fails the test too.
QStringList listingOf(const CloudManifest::Manifest &manifest)
{
    QStringList listing;
    for (const CloudManifest::File &file : manifest.files)
        listing << u"%1 %2 %3"_s.arg(file.size).arg(QString::fromLatin1(file.sha256.toHex()), file.name);
    return listing;
}

/// A manifest of @p generation as the program writes it, for a folder prepared by a test.
QByteArray manifestBytes(qint64 generation)
{
    // The single entry describes a kleista.zel holding "old". A test that commits its own
    // kleista.zel afterwards therefore also shows that only the generation is taken over from the
    // earlier manifest, not its entries.
    CloudManifest::Manifest manifest;
    manifest.generation = generation;
    manifest.files << CloudManifest::fileOf(u"kleista.zel"_s, "old");
    return CloudManifest::toBytes(manifest);
}

/// A store with its cloud copies on, in a cloud folder of its own; failures collected by name.
struct CloudAgency
{
    // With @p createCloudFolder false the folder's place stays empty, so a test can first put a
    // file or a folder in the way.
    explicit CloudAgency(bool createCloudFolder = true)
    {
        if (createCloudFolder)
            QDir().mkpath(folders.cloudDir());
        store.setCloud(true, folders.cloudDir());
        // The handler keeps a pointer to this object, so the object must stay where it was built.
        // Tests read the collected errors after waitForCloudCopies(), when the reports of the
        // commits so far have come in.
        store.setCloudErrorHandler(
            [this](const FileError &error) { errors << QFileInfo(error.path()).fileName(); });
    }

    // Without a name this is the cloud folder itself, with the trailing slash that manifestIn()
    // and folderListing() need.
    QString cloud(const QString &name = QString()) const { return folders.cloudDir() + name; }

    // Must stay declared before the store: members are initialised in this order and the store
    // takes its data folder from here. Destruction runs the other way, so the store is gone before
    // the folders are.
    TempFolders folders;
    DataStore store { folders.dataDir() };
    QStringList errors;
};

} // namespace

// Qt Test runs the private slots in the order of declaration, and a slot with a _data namesake
// once for each row of that table. The first group commits changes through a DataStore, waits for
// the cloud copies and compares the manifest with a fresh listing of the folder. The second group,
// from exactFormat() on, feeds CloudManifest's own functions with bytes and names and touches no
// folder.
class TestCloudManifest : public QObject
{
    Q_OBJECT

private slots:
    void listsEveryDataFileOfTheFolder();
    void followsTheFolderFromActionToAction();
    void generationCarriesOn_data();
    void generationCarriesOn();
    void generationFollowsTheCloudFolder();
    void actionWithoutCloudCopyLeavesTheManifest();
    void oneFileSavesWriteTheManifest();
    void failedCopyListsWhatTheFolderHolds();
    void unwritableFolderReportsOnce_data();
    void unwritableFolderReportsOnce();
    void noManifestWithoutCloudFolderOfItsOwn_data();
    void noManifestWithoutCloudFolderOfItsOwn();

    void exactFormat();
    void roundTrip();
    void refused_data();
    void refused();
    void listedNames_data();
    void listedNames();
};

void TestCloudManifest::listsEveryDataFileOfTheFolder()
{
    CloudAgency agency;
    // Put there before this run, and a synchronisation's partial files and leftovers that are
    // not data.
    QVERIFY(writeFile(agency.cloud(u"ola.zel"_s), contentOf(u"ola.zel"_s, 0, 100'000)));
    QVERIFY(writeFile(agency.cloud(u"Ιστορικό παλιό.zel"_s), "older copy"));
    const QStringList notData { u".syncthing.kleista.zel.tmp"_s, u".hidden"_s, u"kleista.zel.abc123.new"_s,
                                u"~syncthing~trexon.zel.tmp"_s };
    for (const QString &name : notData)
        QVERIFY(writeFile(agency.cloud(name), "partial"));
    // A folder named like a data file must not become an entry.
    QVERIFY(QDir().mkpath(agency.cloud(u"subfolder.zel"_s)));

    agency.store.commit(changesetOf(threeFiles, 1));
    // The copies and the manifest are finished only after this wait, so reading the cloud folder
    // earlier could find the state before the commit.
    agency.store.waitForCloudCopies();

    const std::optional<CloudManifest::Manifest> manifest = manifestIn(agency.cloud());
    QVERIFY(manifest);
    QCOMPARE(manifest->generation, 1);
    const QStringList listing = folderListing(agency.cloud(), notData);
    // Five entries: the three copies and the two files put there beforehand. The count also
    // catches a listing that is only the message of a failed sha256sum.
    QCOMPARE(listing.size(), threeFiles.size() + 2);
    QCOMPARE(listingOf(*manifest), listing);
    for (const QString &name : threeFiles)
        QVERIFY(manifest->matches(name, contentOf(name, 1)));
    QCOMPARE(agency.errors, QStringList());
    // Nothing else whose name begins with manifest.zel may remain, such as a temporary file from
    // writing it.
    QCOMPARE(QDir(agency.cloud()).entryList({ u"manifest.zel*"_s }, QDir::Files | QDir::Hidden),
             QStringList { CloudManifest::FileName });
}

void TestCloudManifest::followsTheFolderFromActionToAction()
{
    CloudAgency agency;
    const QString outside = agency.cloud(u"ola.zel"_s);
    QVERIFY(writeFile(outside, contentOf(u"ola.zel"_s, 0)));
    agency.store.commit(changesetOf(threeFiles, 1));
    agency.store.waitForCloudCopies();
    QCOMPARE(listingOf(*manifestIn(agency.cloud())), folderListing(agency.cloud()));

    // Changed from outside the program with the same size but another time, and a file removed:
    // the manifest says what is there now, not what the copier remembers.
    QVERIFY(writeFile(outside, contentOf(u"ola.zel"_s, 1)));
    // Opened for reading and writing so that the content is kept, since setFileTime() needs an
    // open file. An hour back is a clear difference even where file times are coarse. Both
    // versions of ola.zel are 2010 bytes long, so the size gives no hint of the change.
    QFile touched(outside);
    QVERIFY(touched.open(QIODevice::ReadWrite));
    QVERIFY(
        touched.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    touched.close();
    QVERIFY(QFile::remove(agency.cloud(u"setbox.zel"_s)));
    // Only trexon.zel is saved, so nothing brings setbox.zel back and its entry has to disappear.
    agency.store.commit(changesetOf({ u"trexon.zel"_s }, 2));
    agency.store.waitForCloudCopies();

    const std::optional<CloudManifest::Manifest> manifest = manifestIn(agency.cloud());
    QVERIFY(manifest);
    QCOMPARE(manifest->generation, 2);
    QCOMPARE(listingOf(*manifest), folderListing(agency.cloud()));
    QVERIFY(manifest->matches(u"ola.zel"_s, contentOf(u"ola.zel"_s, 1)));
    QVERIFY(manifest->matches(u"trexon.zel"_s, contentOf(u"trexon.zel"_s, 2)));
    QVERIFY(!manifest->find(u"setbox.zel"_s));
}

void TestCloudManifest::generationCarriesOn_data()
{
    QTest::addColumn<QByteArray>("existing"); // the manifest.zel there before the run, if any
    QTest::addColumn<qint64>("first");

    // Generation 41 makes the cases easy to tell apart: a manifest that is accepted leads to 42,
    // one that is refused starts again at 1.
    const QByteArray whole = manifestBytes(41);
    QTest::newRow("no manifest") << QByteArray() << qint64(1);
    QTest::newRow("from the last run") << whole << qint64(42);
    // Without its last three bytes the text stops at "en", so the closing line is missing.
    QTest::newRow("half-written") << whole.left(whole.size() - 3) << qint64(1);
    QTest::newRow("damaged") << QByteArray(whole).replace("generation 41", "generation 4x") << qint64(1);
    QTest::newRow("not a manifest") << QByteArray("\xd9\xd9\xf7\xa9 binary") << qint64(1);
}

void TestCloudManifest::generationCarriesOn()
{
    QFETCH(QByteArray, existing);
    QFETCH(qint64, first);

    CloudAgency agency;
    if (!existing.isEmpty())
        QVERIFY(writeFile(agency.cloud(CloudManifest::FileName), existing));
    // With the row "from the last run" the three actions give 42, 43 and 44, and the store created
    // after the loop gives 45.
    for (int action = 0; action < 3; ++action) {
        agency.store.commit(changesetOf(threeFiles, action));
        agency.store.waitForCloudCopies();
        const std::optional<CloudManifest::Manifest> manifest = manifestIn(agency.cloud());
        QVERIFY(manifest);
        QCOMPARE(manifest->generation, first + action);
        QCOMPARE(listingOf(*manifest), folderListing(agency.cloud()));
    }

    // The next run carries on from the manifest this one left.
    DataStore nextRun(agency.folders.dataDir());
    nextRun.setCloud(true, agency.cloud());
    nextRun.commit(selectionOf(u"1"_s));
    nextRun.waitForCloudCopies();
    QCOMPARE(manifestIn(agency.cloud())->generation, first + 3);
    QCOMPARE(agency.errors, QStringList());
}

void TestCloudManifest::generationFollowsTheCloudFolder()
{
    // A settings save may point the copies at another folder during the run: each folder's
    // generations carry on from its own manifest.
    CloudAgency agency;
    const QString other = agency.folders.dataDir() + u"../Other/"_s;
    QVERIFY(writeFile(other + CloudManifest::FileName, manifestBytes(7)));
    // There is no wait between these commits, so each one must go to the folder that was set when
    // it was made. The first folder gets generations 1, 2 and 3 from the first, second and fourth
    // commit, and the other goes from 7 to 8 with the third.
    agency.store.commit(changesetOf(threeFiles, 1));
    agency.store.commit(changesetOf(threeFiles, 2));
    agency.store.setCloud(true, other);
    agency.store.commit(changesetOf(threeFiles, 3));
    agency.store.setCloud(true, agency.cloud());
    agency.store.commit(changesetOf(threeFiles, 4));
    agency.store.waitForCloudCopies();
    QCOMPARE(manifestIn(agency.cloud())->generation, 3);
    QCOMPARE(manifestIn(other)->generation, 8);
    QCOMPARE(listingOf(*manifestIn(other)), folderListing(other));
    QCOMPARE(listingOf(*manifestIn(agency.cloud())), folderListing(agency.cloud()));
}

void TestCloudManifest::actionWithoutCloudCopyLeavesTheManifest()
{
    // A scanned ticket saves the open packs without a cloud copy: the folder does not change,
    // and neither does its manifest.
    CloudAgency agency;
    agency.store.commit(changesetOf(threeFiles, 1));
    agency.store.waitForCloudCopies();
    // Compared byte for byte, so even a rewrite with the same entries would show through its
    // higher generation.
    const QByteArray before = readFile(agency.cloud(CloudManifest::FileName));
    agency.store.commit(changesetOf({ u"trexon.zel"_s }, 2, DataStore::Cloud::Skip));
    agency.store.commit(selectionOf(u"2"_s, DataStore::Cloud::Skip));
    agency.store.waitForCloudCopies();
    QCOMPARE(readFile(agency.cloud(CloudManifest::FileName)), before);
}

void TestCloudManifest::oneFileSavesWriteTheManifest()
{
    CloudAgency agency;
    Table table(u"kleistagrid"_s);
    table.reset({ u"ΚΩΔΙΚΟΣ"_s, u"ΠΑΚΕΤΟ"_s }, 3);
    table.setCell(1, 1, u"0123456"_s);
    Changeset tableChange;
    tableChange.addTable(u"kleista.zel"_s, table, DataStore::Cloud::Copy);
    // Two commits of one file each, one built from a table and one from lines, so the generation
    // ends at 2.
    agency.store.commit(tableChange);
    agency.store.commit(selectionOf(u"2"_s));
    agency.store.waitForCloudCopies();

    const std::optional<CloudManifest::Manifest> manifest = manifestIn(agency.cloud());
    QVERIFY(manifest);
    QCOMPARE(manifest->generation, 2);
    QCOMPARE(listingOf(*manifest), folderListing(agency.cloud()));
    // The test does not build the table's bytes itself. It takes the file saved in the data folder
    // as the reference, which the cloud copy must equal.
    QVERIFY(manifest->matches(u"kleista.zel"_s, readFile(agency.folders.dataPath(u"kleista.zel"_s))));
    // Each saved line is followed by CR LF, so the line "2" becomes three bytes.
    QVERIFY(manifest->matches(u"setbox.zel"_s, "2\r\n"));
    QCOMPARE(agency.errors, QStringList());
}

void TestCloudManifest::failedCopyListsWhatTheFolderHolds()
{
    CloudAgency agency;
    agency.store.commit(changesetOf(threeFiles, 1));
    agency.store.waitForCloudCopies();
    // A folder in the way of one copy: that copy fails, the others are made.
    QVERIFY(QFile::remove(agency.cloud(u"kleista.zel"_s)));
    // The inner folder keeps kleista.zel from being empty, so it cannot be cleared away by a
    // simple removal of an empty folder.
    QVERIFY(QDir().mkpath(agency.cloud(u"kleista.zel/inside"_s)));
    agency.store.commit(changesetOf(threeFiles, 2));
    agency.store.waitForCloudCopies();

    QCOMPARE(agency.errors, QStringList { u"kleista.zel"_s });
    const std::optional<CloudManifest::Manifest> manifest = manifestIn(agency.cloud());
    QVERIFY(manifest);
    // The failed copy does not hold the generation back: the other two files changed, so the
    // action counts.
    QCOMPARE(manifest->generation, 2);
    QCOMPARE(listingOf(*manifest), folderListing(agency.cloud()));
    QVERIFY(!manifest->find(u"kleista.zel"_s));
    QVERIFY(manifest->matches(u"trexon.zel"_s, contentOf(u"trexon.zel"_s, 2)));
}

void TestCloudManifest::unwritableFolderReportsOnce_data()
{
    QTest::addColumn<QString>("blocked"); // a file where the cloud folder should be, or a folder
                                          // where the manifest should be
    QTest::addColumn<QStringList>("errors");

    // The path is relative to the parent of the data folder. With a file in the folder's place all
    // three copies fail and are reported in commit order, and the manifest adds no fourth report.
    QTest::newRow("cloud folder is a file") << u"Cloud"_s << threeFiles;
    // Here the copies themselves succeed, so the manifest's own failure is the one thing to
    // report.
    QTest::newRow("manifest is a folder")
        << u"Cloud/manifest.zel"_s << QStringList { CloudManifest::FileName };
}

void TestCloudManifest::unwritableFolderReportsOnce()
{
    QFETCH(QString, blocked);
    QFETCH(QStringList, errors);

    CloudAgency agency(false);
    const QString root = agency.folders.dataDir() + u"../"_s;
    // The ending of the row's path decides what is put in the way: a path ending in .zel becomes a
    // folder with something inside, any other a plain file.
    if (blocked.endsWith(u".zel"_s))
        QVERIFY(QDir().mkpath(root + blocked + u"/inside"_s));
    else
        QVERIFY(writeFile(root + blocked, "a file"));
    // One error box for each file that could not be copied: a manifest that cannot be written
    // after them adds none.
    agency.store.commit(changesetOf(threeFiles, 1));
    agency.store.waitForCloudCopies();
    QCOMPARE(agency.errors, errors);
    // Tests for a file and not for mere existence, because in the second row a folder of that name
    // does exist.
    QVERIFY(!QFileInfo(agency.cloud(CloudManifest::FileName)).isFile());

    // A one-file save reports its copy's failure and nothing more.
    agency.errors.clear();
    agency.store.commit(selectionOf(u"1"_s));
    agency.store.waitForCloudCopies();
    // When the cloud folder is a file, only the one saved file is reported. When the manifest is a
    // folder, manifest.zel is reported again, so an earlier report does not silence the next
    // action's.
    QCOMPARE(agency.errors, errors.contains(u"setbox.zel"_s) ? QStringList { u"setbox.zel"_s } : errors);
    // A failing cloud folder must not affect the save in the data folder.
    QCOMPARE(readFile(agency.folders.dataPath(u"setbox.zel"_s)), QByteArray("1\r\n"));
}

void TestCloudManifest::noManifestWithoutCloudFolderOfItsOwn_data()
{
    QTest::addColumn<bool>("cloudOn");
    QTest::newRow("cloud copies off") << false;
    QTest::newRow("cloud folder is the data folder") << true;
}

void TestCloudManifest::noManifestWithoutCloudFolderOfItsOwn()
{
    QFETCH(bool, cloudOn);

    TempFolders folders;
    QVERIFY(QDir().mkpath(folders.cloudDir()));
    DataStore store(folders.dataDir());
    // The data folder under another spelling.
    store.setCloud(cloudOn, cloudOn ? folders.dataDir() + u"../Velkaro"_s : folders.cloudDir());
    QStringList errors;
    store.setCloudErrorHandler([&](const FileError &error) { errors << error.path(); });
    store.commit(changesetOf(threeFiles, 1));
    store.commit(selectionOf(u"1"_s));
    store.waitForCloudCopies();
    // Doing without a manifest here is a normal state and not a failure, so nothing is reported.
    QCOMPARE(errors, QStringList());
    QVERIFY(!QFileInfo::exists(folders.dataPath(CloudManifest::FileName)));
    QVERIFY(!QFileInfo::exists(folders.cloudDir() + CloudManifest::FileName));
}

void TestCloudManifest::exactFormat()
{
    CloudManifest::Manifest manifest;
    manifest.generation = 12;
    manifest.files << CloudManifest::fileOf(u"kleista.zel"_s, "abc")
                   << CloudManifest::fileOf(u"setbox.zel"_s, "");
    // The checksums are the well-known ones of "abc" and of nothing.
    QCOMPARE(CloudManifest::toBytes(manifest),
             QByteArray("velkaro-manifest 1\r\n"
                        "generation 12\r\n"
                        "3 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad kleista.zel\r\n"
                        "0 e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855 setbox.zel\r\n"
                        "end\r\n"));
}

void TestCloudManifest::roundTrip()
{
    CloudManifest::Manifest manifest;
    // Larger than 4,294,967,295, so a generation cut to 32 bits anywhere on the way would not come
    // back equal.
    manifest.generation = 9'000'000'000;
    // The second name contains spaces, although a space also separates the fields of an entry. The
    // reader must therefore take everything after the checksum as the name.
    manifest.files << CloudManifest::fileOf(u"ola.zel"_s, QByteArray(70'000, 'x'))
                   << CloudManifest::fileOf(u"Ιστορικό με κενά.zel"_s, "ΑΒΓ");
    const std::optional<CloudManifest::Manifest> read
        = CloudManifest::fromBytes(CloudManifest::toBytes(manifest));
    QVERIFY(read);
    QCOMPARE(read->generation, manifest.generation);
    QCOMPARE(read->files, manifest.files);

    // The most entries a reader takes.
    CloudManifest::Manifest full;
    for (int i = 0; i < CloudManifest::MaxFiles; ++i)
        full.files << CloudManifest::fileOf(u"f%1.zel"_s.arg(i), QByteArray::number(i));
    QCOMPARE(CloudManifest::fromBytes(CloudManifest::toBytes(full))->files.size(), CloudManifest::MaxFiles);
}

void TestCloudManifest::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray head = "velkaro-manifest 1\r\ngeneration 3\r\n";
    const QByteArray entry
        = "3 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad kleista.zel\r\n";
    const QByteArray whole = head + entry + "end\r\n";
    // Every damaged row is derived from these parts, so they have to be accepted first. Otherwise
    // the rows could be refused for a reason other than the one they are named after.
    QVERIFY(CloudManifest::fromBytes(whole));
    // The return type is spelled out so that the joined pieces become a QByteArray of their own.
    // With Qt's string builder turned on, a deduced type could refer to temporaries that are gone
    // after the return.
    const auto withName = [&](const QByteArray &name) -> QByteArray {
        return head + QByteArray(entry).replace("kleista.zel", name) + "end\r\n";
    };

    QTest::newRow("empty") << QByteArray();
    // Forty bytes into the entry are "3 " and 38 of the checksum's 64 hex digits.
    QTest::newRow("half-written: cut in an entry") << whole.left(head.size() + 40);
    QTest::newRow("half-written: no end") << head + entry;
    QTest::newRow("half-written: end without its line end") << whole.chopped(2);
    QTest::newRow("another format") << QByteArray(whole).replace("manifest 1", "manifest 2");
    QTest::newRow("generation not a number") << QByteArray(whole).replace("generation 3", "generation three");
    QTest::newRow("negative generation") << QByteArray(whole).replace("generation 3", "generation -3");
    // The line feed in the pattern ties the match to the start of the entry, so the 3 of the
    // generation line stays as it is.
    QTest::newRow("negative size") << QByteArray(whole).replace("\n3 ", "\n-3 ");
    // The same checksum value in another spelling: the reader accepts lower-case digits alone.
    QTest::newRow("hex in capitals") << QByteArray(whole).replace("ba7816bf", "BA7816BF");
    QTest::newRow("not hex") << QByteArray(whole).replace("ba7816bf", "ba7816bg");
    // One digit is dropped, which leaves 63 of 64.
    QTest::newRow("short checksum") << QByteArray(whole).replace("ba7816bf", "ba7816b");
    QTest::newRow("no name") << QByteArray(whole).replace(" kleista.zel", "");
    QTest::newRow("name with a slash") << withName("../kleista.zel");
    QTest::newRow("name in a folder") << withName("sub/kleista.zel");
    QTest::newRow("name with a backslash") << withName("sub\\kleista.zel");
    QTest::newRow("dot-file") << withName(".syncthing.kleista.zel.tmp");
    QTest::newRow("temporary") << withName("kleista.zel.1a2b.new");

    QByteArray tooMany = head;
    // The loop includes MaxFiles itself, which makes one entry too many. Numbering gives the names
    // 0.zel, 1.zel and so on, so repeated names cannot be the cause of the refusal.
    for (int i = 0; i <= CloudManifest::MaxFiles; ++i)
        tooMany += QByteArray(entry).replace(QByteArray("kleista"), QByteArray::number(i));
    QTest::newRow("too many entries") << tooMany + "end\r\n";
}

void TestCloudManifest::refused()
{
    QFETCH(QByteArray, bytes);
    // A refusal is an empty optional, not a manifest with the readable part of the entries.
    QVERIFY(!CloudManifest::fromBytes(bytes));
}

void TestCloudManifest::listedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listed");

    QTest::newRow("data file") << u"kleista.zel"_s << true;
    QTest::newRow("Greek name with a space") << u"Ιστορικό 2.zel"_s << true;
    // The manifest cannot list itself, because writing its own checksum into it would change that
    // checksum.
    QTest::newRow("the manifest") << u"manifest.zel"_s << false;
    QTest::newRow("synchronisation's partial file") << u".syncthing.kleista.zel.tmp"_s << false;
    QTest::newRow("dot-file") << u".stfolder"_s << false;
    QTest::newRow("temporary of a save") << u"kleista.zel.0f1e.new"_s << false;
    QTest::newRow("temporary") << u"~syncthing~kleista.zel.tmp"_s << false;
    // The ending is recognised whatever its case.
    QTest::newRow("temporary in capitals") << u"KLEISTA.TMP"_s << false;
    // An entry stands for a file directly in the cloud folder, so a name with a path in it does
    // not qualify.
    QTest::newRow("with a folder") << u"a/kleista.zel"_s << false;
}

void TestCloudManifest::listedNames()
{
    QFETCH(QString, name);
    QFETCH(bool, listed);
    QCOMPARE(CloudManifest::isListedName(name), listed);
}

// Generates a main() with a QCoreApplication, so the test needs no display. The .moc file included
// after it is required because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestCloudManifest)
#include "tst_cloudmanifest.moc"
