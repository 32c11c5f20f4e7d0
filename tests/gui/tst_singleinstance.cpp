/*
 * Runs the real program in separate processes to check that one data folder has one running
 * program. A test starts a process, waits until a local socket connection to the folder's server
 * name succeeds, and only then starts the next one or kills the first. Without that wait two
 * starts could race for the name.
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
    // The offscreen platform lets the program's windows open on a machine without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    return env;
}

void startProgram(QProcess &process, const TempFolders &folders)
{
    process.setProcessEnvironment(offscreen());
    process.start(QStringLiteral(VELKARO_PROGRAM),
                  {u"--data-dir"_s, folders.dataDir(), u"--exchange-dir"_s, folders.exchangeDir()});
}

/// True once a program listens for later starts on this data folder.
bool waitForListener(const TempFolders &folders)
{
    // This object is only asked for the name that the started program listens on.
    const QString name = SingleInstance(folders.dataDir()).serverName();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
        QLocalSocket probe;
        probe.connectToServer(name);
        // A try takes up to 200 ms and is followed by a pause of 100 ms, until 15 seconds have
        // gone by.
        if (probe.waitForConnected(200))
            return true;
        QTest::qWait(100);
    }
    return false;
}

void stop(QProcess &process)
{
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
    // The second start ended by itself with code 0, and the first was not disturbed by it.
    QCOMPARE(first.state(), QProcess::Running);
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
    // False after half a second means the process has not handed over and ended.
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
    QVERIFY(crashed.waitForFinished(5000));

    QProcess next;
    startProgram(next, folders);
    // The first process is dead by now, so a connection can only be answered by the new one.
    QVERIFY(waitForListener(folders));
    QVERIFY(!next.waitForFinished(500));
    QCOMPARE(next.state(), QProcess::Running);
    stop(next);
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
