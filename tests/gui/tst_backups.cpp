// Backups through the program's window: an archive after a closing and at the first start of a
// day, one before the reset that nothing deletes without, the restore from the list bringing
// the agency back byte for byte and on screen without a restart, with all that a start works
// out from the tables, a damaged archive that changes nothing, a backups folder that cannot be
// written, what a backup cut short left removed, and the command line.

#include "ProgramFixture.h"
#include "Tmpfs.h"
#include "app/ui/SingleInstance.h"
#include "backup/BackupArchive.h"
#include "backup/Restore.h"
#include "backup/ui/RestoreDialog.h"
#include "closed/tables/ClosedPacksTable.h"
#include "model/ui/GridView.h"
#include "model/ui/TableModel.h"
#include "seams/Log.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

AppConfig backupConfig(const TempFolders &folders)
{
    AppConfig config = folders.config();
    config.backupEnabled = true;
    return config;
}

QString backupsOf(const TempFolders &folders)
{
    return folders.dataPath(u"backups"_s);
}

QStringList archives(const QString &folder, const QString &kind)
{
    return QDir(folder).entryList({ u"velkaro-*-%1.tar.gz"_s.arg(kind) }, QDir::Files, QDir::Name);
}

/// The agency's files as the restore must bring them back: everything of the data folder but
/// the log, the settings file (its admin code stays whatever it is) and the lock of the run.
QMap<QString, QByteArray> agencyFiles(const TempFolders &folders)
{
    QMap<QString, QByteArray> files = filesIn(folders.dataDir());
    for (auto it = files.begin(); it != files.end();) {
        if (!it.key().endsWith(u".zel"_s))
            it = files.erase(it);
        else
            ++it;
    }
    return files;
}

void scan(QLineEdit *field, const QString &barcode)
{
    QTest::keyClicks(field, barcode);
    QTest::keyClick(field, Qt::Key_Return);
}

/// A shift closed on @p p's window: one pack counted, "ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ" pressed.
void closeAShift(Program &p)
{
    scan(p.control<QLineEdit>(u"Edit1"_s), u"0123000000109942"_s);
    QTest::mouseClick(p.control<QPushButton>(u"LMDButton1"_s), Qt::LeftButton);
    QVERIFY(p.messenger.errors.isEmpty());
    QCOMPARE(p.context.data.salesHistory.rowCount(), 3);
}

/// The admin code typed into the lock, as the owner does before the buttons under it.
void unlock(Program &p)
{
    auto *lock = p.control<QLineEdit>(u"Edit6"_s);
    QTest::keyClicks(lock, p.context.data.settings.value(SettingsRow::AdminCode));
    QTest::keyClick(lock, Qt::Key_Return);
}

/// "ΑΡΧΙΚΟΠΟΙΗΣΗ ΔΙΑΓΡΑΦΗ ΟΛΩΝ" pressed twice after the admin code, answered ΝΑΙ.
void resetAll(Program &p)
{
    unlock(p);
    p.messenger.nextAnswer = true;
    auto *reset = p.control<QPushButton>(u"Button9"_s);
    QTest::mouseClick(reset, Qt::LeftButton);
    QTest::mouseClick(reset, Qt::LeftButton);
}

void waitForBackups(const Program &p)
{
    QTRY_VERIFY_WITH_TIMEOUT(!p.context.backups.isBusy(), 20'000);
}

RestoreDialog *openRestoreDialog(Program &p)
{
    unlock(p);
    QTest::mouseClick(p.control<QPushButton>(u"restoreBackupButton"_s), Qt::LeftButton);
    auto *dialog = p.window->findChild<RestoreDialog *>(u"RestoreDialog"_s);
    if (!dialog)
        return nullptr;
    const bool listed = QTest::qWaitFor(
        [dialog] {
            return dialog->findChild<QLabel *>(u"restoreState"_s)->text()
                != u"ΔΙΑΒΑΖΩ ΤΑ ΑΝΤΙΓΡΑΦΑ ΑΣΦΑΛΕΙΑΣ..."_s;
        },
        20'000);
    return listed ? dialog : nullptr;
}

/// A click on @p row of the list, as the owner picks an archive.
void chooseRow(QTableWidget *list, int row)
{
    list->scrollToItem(list->item(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row, 0)).center());
}

int rowOfKind(const QTableWidget *list, const QString &caption)
{
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->item(row, 2) && list->item(row, 2)->text() == caption)
            return row;
    }
    return -1;
}

/// The closed packs on disk: for each pack number its reception date, with "ΜΕΡΕΣ" as counted
/// at some earlier start.
void saveClosedPacks(const TempFolders &folders, const QList<std::pair<QString, QDate>> &packs)
{
    AgencyData data;
    data.closedPacks.setRowCount(int(packs.size()) + 1);
    for (int i = 0; i < packs.size(); ++i) {
        const QStringList row { QString::number(i + 1),
                                u"0123"_s,
                                u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s,
                                packs[i].first,
                                u"2"_s,
                                u"300"_s,
                                packs[i].second.toString(u"dd/MM/yyyy"_s),
                                u"12"_s };
        for (int c = 0; c < row.size(); ++c)
            data.closedPacks.setCell(c, i + 1, row[c]);
    }
    Changeset changes;
    changes.addTable(ClosedPacksTable::descriptor(), data.closedPacks);
    DataStore(folders.dataDir()).commit(changes);
}

QString programOutput(const QStringList &arguments, int *exitCode)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VELKARO_PROGRAM), arguments);
    // With the event loop running, so that a program of this process can answer it.
    if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 60'000)) {
        process.kill();
        process.waitForFinished();
        *exitCode = -1;
        return u"the program did not end"_s;
    }
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

} // namespace

class TestBackups : public QObject
{
    Q_OBJECT

private slots:
    void closingAndDayStartTakeArchives();
    void resetThenRestoreBringsTheAgencyBack();
    void restoreShowsWhatAStartWorksOut();
    void damagedArchiveChangesNothing();
    void unwritableFolderStopsTheResetAndIsShown_data();
    void unwritableFolderStopsTheResetAndIsShown();
    void unfinishedBackupsAreRemoved_data();
    void unfinishedBackupsAreRemoved();
    void commandLine();
};

void TestBackups::closingAndDayStartTakeArchives()
{
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    {
        Program p(backupConfig(folders));
        waitForBackups(p);
        QCOMPARE(archives(backupsOf(folders), u"daystart"_s).size(), 1);

        // A clearing keeps the count before it for its undo: that table goes into the archive too.
        scan(p.control<QLineEdit>(u"Edit1"_s), u"0123000000109942"_s);
        scan(p.control<QLineEdit>(u"Edit1"_s), u"0123000000209942"_s);
        QTest::mouseClick(p.control<QPushButton>(u"Button3"_s), Qt::LeftButton);
        QVERIFY(QFileInfo::exists(folders.dataPath(u"trexonbackup.zel"_s)));
        closeAShift(p);
        // The operator does not wait for it.
        waitForBackups(p);
        const QStringList closings = archives(backupsOf(folders), u"closing"_s);
        QCOMPARE(closings.size(), 1);
        // The archive holds the files of the closing, exactly as they are now.
        const Backup::Checked checked = Backup::read(QDir(backupsOf(folders)).filePath(closings.first()));
        QVERIFY2(checked.good, qPrintable(checked.problem));
        QMap<QString, QByteArray> archived;
        for (const auto &[name, bytes] : checked.snapshot.files)
            archived.insert(name, bytes);
        QCOMPARE(archived, agencyFiles(folders));
        QVERIFY(!archived.contains(u"velkaro.ini"_s));
        QCOMPARE(checked.snapshot.summary.openPacks, 1);
        QVERIFY(!p.control<QLabel>(u"StatusPanel0"_s)->text().contains(u"ΑΝΤΙΓΡΑΦΟ"_s));
    }
    // The program closed at once after a closing still ends with its archive, whole.
    {
        Program p(backupConfig(folders));
        waitForBackups(p);
        p.clock.set(p.clock.now().addSecs(3600));
        p.context.backups.takeInBackground(Backup::Kind::Closing);
        QVERIFY(p.context.backups.isBusy());
        QVERIFY(p.context.backups.waitUntilDone(60'000));
        QCOMPARE(archives(backupsOf(folders), u"closing"_s).size(), 2);
        QCOMPARE(QDir(backupsOf(folders)).entryList({ u"*.new"_s }, QDir::Files | QDir::Hidden),
                 QStringList());
    }
    // The second start of the same day takes no second day-start archive.
    Program again(backupConfig(folders));
    waitForBackups(again);
    QCOMPARE(archives(backupsOf(folders), u"daystart"_s).size(), 1);
}

void TestBackups::resetThenRestoreBringsTheAgencyBack()
{
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    QMap<QString, QByteArray> before;
    {
        Program p(backupConfig(folders));
        waitForBackups(p);
        closeAShift(p);
        waitForBackups(p);
        scan(p.control<QLineEdit>(u"Edit1"_s), u"0123000000209942"_s);
        before = agencyFiles(folders);
        QVERIFY(before.contains(u"trexon.zel"_s));

        resetAll(p);
        QVERIFY2(p.messenger.errors.isEmpty(), qPrintable(p.messenger.errors.join(u'\n')));
        QCOMPARE(archives(backupsOf(folders), u"beforereset"_s).size(), 1);
        QVERIFY(!QFileInfo::exists(folders.dataPath(u"trexon.zel"_s)));
    }

    // The next start finds the agency empty; the restore brings it back from the list.
    Program after(backupConfig(folders));
    waitForBackups(after);
    QCOMPARE(after.context.data.openPacks.cell(1, 1), QString());
    RestoreDialog *dialog = openRestoreDialog(after);
    QVERIFY(dialog);
    auto *list = dialog->findChild<QTableWidget *>(u"backupList"_s);
    const int row = rowOfKind(list, u"ΠΡΙΝ ΤΗΝ ΑΡΧΙΚΟΠΟΙΗΣΗ"_s);
    QVERIFY(row >= 0);
    QCOMPARE(list->item(row, 3)->text(), u"2"_s); // two packs counted then
    QCOMPARE(list->item(row, 7)->text(), u"ΕΝΤΑΞΕΙ"_s);
    chooseRow(list, row);
    after.messenger.nextAnswer = true;
    after.messenger.messages.clear();
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"restoreButton"_s), Qt::LeftButton);
    QVERIFY2(after.messenger.errors.isEmpty(), qPrintable(after.messenger.errors.join(u'\n')));
    QCOMPARE(after.messenger.questions.constLast().section(u'\n', 1),
             u"ΤΑ ΤΩΡΙΝΑ ΔΕΔΟΜΕΝΑ ΦΥΛΑΓΟΝΤΑΙ ΠΡΩΤΑ ΣΕ ΑΝΤΙΓΡΑΦΟ ΑΣΦΑΛΕΙΑΣ."_s);
    QCOMPARE(after.messenger.messages,
             QStringList { u"Η ΕΠΑΝΑΦΟΡΑ ΕΓΙΝΕ: ΤΑ ΔΕΔΟΜΕΝΑ ΕΙΝΑΙ ΟΠΩΣ ΗΤΑΝ ΣΤΟ ΑΝΤΙΓΡΑΦΟ."_s });

    // Every table byte for byte, and on screen without a restart.
    const QMap<QString, QByteArray> restored = agencyFiles(folders);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(restored.value(it.key()) == it.value(), qPrintable(it.key()));
    QCOMPARE(after.context.data.openPacks.cell(1, 1), u"0123"_s);
    QCOMPARE(after.context.data.openPacks.cell(1, 2), u"0123"_s);
    QCOMPARE(after.context.data.salesHistory.rowCount(), 3);
    // What was there before the restore is kept too.
    QCOMPARE(archives(backupsOf(folders), u"beforerestore"_s).size(), 1);
}

void TestBackups::restoreShowsWhatAStartWorksOut()
{
    TempFolders folders;
    const QDate today(2026, 3, 7); // the program's clock
    // The archive: an agency before its first registration, one closed pack received 91 days ago.
    prepareOneGameAgency(folders.dataDir(), {}, false);
    saveClosedPacks(folders, { { u"0000001"_s, today.addDays(-91) } });
    Backup::write(Backup::collect(DataStore(folders.dataDir()), Backup::Kind::Closing,
                                  QDateTime(today.addDays(-1), QTime(21, 0)),
                                  Ciphers(AppConfig::defaults().cipherKey).crypt1),
                  backupsOf(folders));
    // Now: registered, two other packs on the shelf.
    prepareOneGameAgency(folders.dataDir(), {}, true);
    saveClosedPacks(folders, { { u"0000002"_s, today.addDays(-10) }, { u"0000003"_s, today.addDays(-3) } });

    Program p(backupConfig(folders));
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    waitForBackups(p);
    auto *firstRegistration = p.control<QPushButton>(u"button7"_s);
    QVERIFY(!firstRegistration->isVisibleTo(p.window.get()));
    QCOMPARE(p.control<QLineEdit>(u"Edit4"_s)->text(), u"600"_s);

    // Later in the day, after the day's start was kept.
    p.clock.set(p.clock.now().addSecs(3600));
    QPointer<RestoreDialog> dialog = openRestoreDialog(p);
    QVERIFY(dialog);
    QPointer<QTableWidget> list = dialog->findChild<QTableWidget *>(u"backupList"_s);
    chooseRow(list, rowOfKind(list, u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ"_s));
    p.messenger.nextAnswer = true;
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"restoreButton"_s), Qt::LeftButton);
    QVERIFY2(p.messenger.errors.isEmpty(), qPrintable(p.messenger.errors.join(u'\n')));
    QCOMPARE(p.messenger.messages.constLast(),
             u"Η ΕΠΑΝΑΦΟΡΑ ΕΓΙΝΕ: ΤΑ ΔΕΔΟΜΕΝΑ ΕΙΝΑΙ ΟΠΩΣ ΗΤΑΝ ΣΤΟ ΑΝΤΙΓΡΑΦΟ."_s);

    // The days held as up to the start's date, the pink of 90 days on, as a start shows them.
    const QAbstractItemModel *closed = p.control<GridView>(u"kleistagrid"_s)->tableModel();
    QCOMPARE(closed->index(0, ClosedPacksTable::Pack).data().toString(), u"0000001"_s);
    QCOMPARE(closed->index(0, ClosedPacksTable::Days).data().toString(), u"91"_s);
    QCOMPARE(closed->index(0, ClosedPacksTable::Days).data(Qt::BackgroundRole).value<QColor>(),
             QColor(255, 128, 192));
    QVERIFY(closed->index(1, ClosedPacksTable::Pack).data().toString().isEmpty());
    // The totals and the first registration of the agency restored.
    QCOMPARE(p.control<QLineEdit>(u"Edit3"_s)->text(), u"0"_s);
    QCOMPARE(p.control<QLineEdit>(u"Edit4"_s)->text(), u"300"_s);
    QCOMPARE(p.control<QLineEdit>(u"Edit5"_s)->text(), u"300"_s);
    QVERIFY(firstRegistration->isVisibleTo(p.window.get()));

    // The list stays up and shows the data of before the restore, to be brought back in turn.
    QTRY_VERIFY_WITH_TIMEOUT(list && rowOfKind(list, u"ΠΡΙΝ ΤΗΝ ΕΠΑΝΑΦΟΡΑ"_s) == 0, 20'000);
    QCOMPARE(list->item(0, 4)->text(), u"2"_s); // its two closed packs
    QCOMPARE(list->item(0, 7)->text(), u"ΕΝΤΑΞΕΙ"_s);
}

void TestBackups::damagedArchiveChangesNothing()
{
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    Program p(backupConfig(folders));
    waitForBackups(p);
    closeAShift(p);
    waitForBackups(p);
    const QString archive
        = QDir(backupsOf(folders)).filePath(archives(backupsOf(folders), u"closing"_s).first());
    QByteArray bytes = readFile(archive);
    QVERIFY(writeFile(archive, bytes.left(bytes.size() / 2)));
    scan(p.control<QLineEdit>(u"Edit1"_s), u"0123000000209942"_s);
    const QMap<QString, QByteArray> before = agencyFiles(folders);

    RestoreDialog *dialog = openRestoreDialog(p);
    QVERIFY(dialog);
    auto *list = dialog->findChild<QTableWidget *>(u"backupList"_s);
    const int row = rowOfKind(list, u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ"_s);
    QVERIFY(row >= 0);
    QCOMPARE(list->item(row, 7)->text(), u"ΧΑΛΑΣΜΕΝΟ"_s);
    chooseRow(list, row);
    QVERIFY(!dialog->findChild<QPushButton *>(u"restoreButton"_s)->isEnabled());

    // Even when asked directly: refused before anything is written.
    QVERIFY_THROWS_EXCEPTION(FileError, Restore::apply(archive, p.context.store, p.context.backups));
    QCOMPARE(agencyFiles(folders), before);
    QVERIFY(archives(backupsOf(folders), u"beforerestore"_s).isEmpty());
}

void TestBackups::unwritableFolderStopsTheResetAndIsShown_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("folder that cannot be made") << false;
    QTest::newRow("full disk") << true;
}

void TestBackups::unwritableFolderStopsTheResetAndIsShown()
{
    QFETCH(bool, fullDisk);
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    AppConfig config = backupConfig(folders);
    std::optional<Tmpfs> disk;
    if (fullDisk) {
        disk.emplace(64 * 1024);
        if (!disk->isMounted())
            QSKIP(qPrintable(disk->problem()));
        config.backupFolder = disk->path() + u"backups"_s;
        QVERIFY(QDir().mkpath(config.backupFolder));
        QVERIFY(disk->fillLeaving(0));
    } else {
        // A folder that cannot be made: its parent is a file.
        QVERIFY(writeFile(folders.dataPath(u"not-a-folder"_s), "x"));
        config.backupFolder = folders.dataPath(u"not-a-folder/backups"_s);
    }
    Program p(config);
    // The day-start archive failed: the status bar says so.
    QTRY_VERIFY_WITH_TIMEOUT(p.control<QLabel>(u"StatusPanel0"_s)
                                 ->text()
                                 .contains(u"ΠΡΟΣΟΧΗ: ΤΟ ΤΕΛΕΥΤΑΙΟ ΑΝΤΙΓΡΑΦΟ ΑΣΦΑΛΕΙΑΣ ΑΠΕΤΥΧΕ"_s),
                             20'000);
    // The closing itself is saved all the same, and its archive's failure shown as loudly.
    closeAShift(p);
    waitForBackups(p);
    QCOMPARE(p.control<QLabel>(u"StatusPanel0"_s)
                 ->text()
                 .contains(u"ΠΡΟΣΟΧΗ: ΤΟ ΤΕΛΕΥΤΑΙΟ ΑΝΤΙΓΡΑΦΟ ΑΣΦΑΛΕΙΑΣ ΑΠΕΤΥΧΕ"_s),
             true);
    QVERIFY(p.messenger.errors.isEmpty());
    if (fullDisk)
        QCOMPARE(QDir(config.backupFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
    const QMap<QString, QByteArray> before = agencyFiles(folders);

    resetAll(p);
    QCOMPARE(p.messenger.errors.size(), 1);
    QVERIFY2(
        p.messenger.errors.first().contains(
            u"Η ΑΡΧΙΚΟΠΟΙΗΣΗ ΔΕΝ ΕΓΙΝΕ: ΔΕΝ ΓΡΑΦΤΗΚΕ ΑΝΤΙΓΡΑΦΟ ΑΣΦΑΛΕΙΑΣ ΤΩΝ ΔΕΔΟΜΕΝΩΝ, ΟΠΟΤΕ ΔΕΝ ΔΙΑΓΡΑΦΗΚΕ "
            u"ΤΙΠΟΤΑ."_s),
        qPrintable(p.messenger.errors.first()));
    QCOMPARE(agencyFiles(folders), before);
}

void TestBackups::unfinishedBackupsAreRemoved_data()
{
    QTest::addColumn<QString>("by");
    QTest::newRow("the start") << u"start"_s;
    QTest::newRow("a closing's backup") << u"closing"_s;
    QTest::newRow("the backup before a reset") << u"reset"_s;
}

void TestBackups::unfinishedBackupsAreRemoved()
{
    QFETCH(QString, by);
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    AppConfig config = backupConfig(folders);
    config.backupSecondFolder = folders.dataPath(u"stick/backups"_s);
    const QStringList backupFolders { backupsOf(folders), config.backupSecondFolder };
    // What a backup cut short by a power cut leaves in each folder, and files that only look like it.
    const QString unfinished = u"velkaro-20260306-213005-closing.tar.gz.5eed1e55.new"_s;
    const QStringList others { u"velkaro-20260306-213005-closing.tar.gz.new"_s, u"notes.txt.1a2b.new"_s };
    const auto leave = [&] {
        for (const QString &folder : backupFolders) {
            QVERIFY(writeFile(folder + u'/' + unfinished, "half an archive"));
            for (const QString &other : others)
                QVERIFY(writeFile(folder + u'/' + other, "someone else's"));
        }
    };
    if (by == u"start"_s)
        leave();
    Program p(config);
    waitForBackups(p);
    if (by == u"closing"_s) {
        leave();
        closeAShift(p);
        waitForBackups(p);
        QCOMPARE(archives(config.backupSecondFolder, u"closing"_s).size(), 1);
    } else if (by == u"reset"_s) {
        leave();
        resetAll(p);
        QVERIFY2(p.messenger.errors.isEmpty(), qPrintable(p.messenger.errors.join(u'\n')));
        QCOMPARE(archives(config.backupSecondFolder, u"beforereset"_s).size(), 1);
    }
    for (const QString &folder : backupFolders) {
        QVERIFY2(!QFileInfo::exists(folder + u'/' + unfinished), qPrintable(folder));
        for (const QString &other : others)
            QCOMPARE(readFile(folder + u'/' + other), QByteArray("someone else's"));
    }
    const QString log = QString::fromUtf8(readFile(folders.dataPath(Log::fileName())));
    QVERIFY2(log.contains(u"Removed the unfinished files of a backup that never completed"_s),
             qPrintable(log));
    QVERIFY2(log.contains(QDir::toNativeSeparators(config.backupSecondFolder + u'/' + unfinished)),
             qPrintable(log));
}

void TestBackups::commandLine()
{
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    {
        Program p(backupConfig(folders));
        waitForBackups(p);
        closeAShift(p);
        waitForBackups(p);
    }
    const QString archive
        = QDir(backupsOf(folders)).filePath(archives(backupsOf(folders), u"closing"_s).first());
    const QStringList dataDir { u"--data-dir"_s, folders.dataDir(), u"--exchange-dir"_s,
                                folders.exchangeDir() };

    int exitCode = 0;
    QString output = programOutput(dataDir + QStringList { u"--list-backups"_s }, &exitCode);
    QCOMPARE(exitCode, 0);
    QVERIFY2(output.contains(u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ  ΑΝΟΙΧΤΑ 1  ΚΛΕΙΣΤΑ 0"_s), qPrintable(output));
    QVERIFY(output.contains(archive));

    // Refused while the program runs on that data folder.
    {
        SingleInstance running(folders.dataDir());
        QVERIFY(running.claim({}));
        output = programOutput(dataDir + QStringList { u"--restore"_s, archive }, &exitCode);
        QCOMPARE(exitCode, 1);
        QVERIFY2(
            output.contains(u"Η ΕΠΑΝΑΦΟΡΑ ΔΕΝ ΕΓΙΝΕ: ΤΟ ΠΡΟΓΡΑΜΜΑ ΤΡΕΧΕΙ ΜΕ ΑΥΤΟΝ ΤΟΝ ΦΑΚΕΛΟ ΔΕΔΟΜΕΝΩΝ."_s),
            qPrintable(output));
    }

    // A later clearing and count are undone by the restore of the closing's archive, and the
    // clearing's undo then gives back the closing's count, not the later one.
    const QByteArray closedShift = readFile(folders.dataPath(u"trexon.zel"_s));
    {
        Program p(folders);
        scan(p.control<QLineEdit>(u"Edit1"_s), u"0123000000209942"_s);
        QTest::mouseClick(p.control<QPushButton>(u"Button3"_s), Qt::LeftButton);
        QVERIFY(QFileInfo::exists(folders.dataPath(u"trexonbackup.zel"_s)));
        scan(p.control<QLineEdit>(u"Edit1"_s), u"0123000000309942"_s);
    }
    QVERIFY(readFile(folders.dataPath(u"trexon.zel"_s)) != closedShift);
    QVERIFY(readFile(folders.dataPath(u"trexonbackup.zel"_s)) != closedShift);
    output = programOutput(dataDir + QStringList { u"--restore"_s, archive }, &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(output));
    QVERIFY(output.contains(u"Η ΕΠΑΝΑΦΟΡΑ ΕΓΙΝΕ"_s));
    QCOMPARE(readFile(folders.dataPath(u"trexon.zel"_s)), closedShift);
    QCOMPARE(readFile(folders.dataPath(u"trexonbackup.zel"_s)), closedShift);
}

QTEST_MAIN(TestBackups)
#include "tst_backups.moc"
