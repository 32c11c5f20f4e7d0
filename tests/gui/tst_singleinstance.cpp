/*
 * Starts the real program in child processes, on one data folder or on two, and checks which start
 * ends by itself. A second start on a folder in use has to exit with code 0 while the first keeps
 * running; a start on another folder has to stay. The tests wait for a listener on the folder's
 * local socket before going on, since QProcess::start returns before the program is ready.
 */
#include "TestSupport.h"
#include "app/ui/SingleInstance.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QProcessEnvironment offscreen()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Overrides the platform plugin for the child, which then needs no display.
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    return env;
}

void startProgram(QProcess &process, const TempFolders &folders, const QString &dataDir = {})
{
    process.setProcessEnvironment(offscreen());
    process.start(QStringLiteral(VELKARO_PROGRAM),
                  { u"--data-dir"_s, dataDir.isEmpty() ? folders.dataDir() : dataDir, u"--exchange-dir"_s,
                    folders.exchangeDir() });
}

/// True once a program listens for later starts on this data folder.
bool waitForListener(const TempFolders &folders)
{
    // This temporary serves to work out the name belonging to the folder and is gone after the
    // statement, before the first probe.
    const QString name = SingleInstance(folders.dataDir()).serverName();
    QElapsedTimer timer;
    timer.start();
    // A try takes up to about 200 ms plus a 100 ms pause, and the limit is checked between tries:
    // one begun at 14900 ms can end near 15200.
    while (timer.elapsed() < 15000) {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(200))
            return true;
        QTest::qWait(100);
    }
    return false;
}

void stop(QProcess &process)
{
    // Killing asks nothing of the program, and waiting lets it be gone before the test's folders
    // object is destroyed.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondStartHandsOverAndEnds();
    void sameFolderWrittenOtherwise_data();
    void sameFolderWrittenOtherwise();
    void otherDataFolderRunsBesideIt();
    void socketOfCrashedProgramIsTakenOver();
};

void TestSingleInstance::secondStartHandsOverAndEnds()
{
    TempFolders folders;
    QProcess first;
    startProgram(first, folders);
    QVERIFY(first.waitForStarted());
    QVERIFY(waitForListener(folders));

    QProcess second;
    startProgram(second, folders);
    QVERIFY(second.waitForFinished(15000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
    stop(first);
}

void TestSingleInstance::sameFolderWrittenOtherwise_data()
{
    QTest::addColumn<bool>("capitals"); // the last folder's name in capitals, else without its final "/"
    QTest::addColumn<bool>("sameFolder");

    QTest::newRow("without the final separator") << false << true;
#ifdef Q_OS_WIN
    // A shortcut made by hand may well write c:\velkaro for the C:\Velkaro\ of the others.
    QTest::newRow("in other capitals, one folder on Windows") << true << true;
#else
    QTest::newRow("in other capitals, another folder") << true << false;
#endif
}

void TestSingleInstance::sameFolderWrittenOtherwise()
{
    QFETCH(bool, capitals);
    QFETCH(bool, sameFolder);
    TempFolders folders;
    QProcess first;
    startProgram(first, folders);
    QVERIFY(waitForListener(folders));

    QString written = folders.dataDir();
    // dataDir() ends with a separator, dropped here for both rows. For /tmp/abc/ that leaves
    // /tmp/abc; with capitals the last slash is at index 4, giving /tmp/ + ABC.
    written.chop(1);
    if (capitals) {
        const qsizetype slash = written.lastIndexOf(u'/');
        written = written.left(slash + 1) + written.mid(slash + 1).toUpper();
    }
    QProcess second;
    startProgram(second, folders, written);
    if (sameFolder) {
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 0);
    } else {
        // No end within 3000 ms counts as running beside the first.
        QVERIFY(!second.waitForFinished(3000));
    }
    QCOMPARE(first.state(), QProcess::Running);
    stop(second);
    stop(first);
}

void TestSingleInstance::otherDataFolderRunsBesideIt()
{
    TempFolders one;
    TempFolders two;
    QProcess first;
    startProgram(first, one);
    QVERIFY(waitForListener(one));
    QProcess other;
    startProgram(other, two);
    QVERIFY(waitForListener(two));
    QVERIFY(!other.waitForFinished(500));
    QCOMPARE(other.state(), QProcess::Running);
    stop(other);
    stop(first);
}

void TestSingleInstance::socketOfCrashedProgramIsTakenOver()
{
    TempFolders folders;
    QProcess crashed;
    startProgram(crashed, folders);
    QVERIFY(waitForListener(folders));
    crashed.kill(); // leaves its socket file behind
    // The old process must be gone before the next start. A connection then proves a new listener,
    // since a leftover socket file accepts none.
    QVERIFY(crashed.waitForFinished(5000));

    QProcess next;
    startProgram(next, folders);
    QVERIFY(waitForListener(folders));
    QVERIFY(!next.waitForFinished(500));
    QCOMPARE(next.state(), QProcess::Running);
    stop(next);
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
