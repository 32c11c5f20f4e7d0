// The program itself started on a velkaro.ini it cannot use: the operator gets the Greek
// message box (tested with the messages in tst_appconfig), the technical detail goes to the
// log of the data folder, or to standard error when there is no data folder to hold it.

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

/// Starts the program, which stops at its message box; the box is never answered, so the
/// program is ended by the test.
class StartedProgram
{
public:
    explicit StartedProgram(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(VELKARO_PROGRAM), arguments);
    }
    ~StartedProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

} // namespace

class TestConfigAtStart : public QObject
{
    Q_OBJECT

private slots:
    void invalidIniIsLoggedInDataFolder();
    void withoutDataFolderDetailGoesToStandardError();
};

void TestConfigAtStart::invalidIniIsLoggedInDataFolder()
{
    TempFolders folders;
    const QString ini = folders.dataPath(u"velkaro.ini"_s);
    QVERIFY(writeFile(ini, "[server]\nport=eighty\n"));

    StartedProgram program(
        { u"--data-dir"_s, folders.dataDir(), u"--exchange-dir"_s, folders.exchangeDir() });
    QVERIFY(program.process().waitForStarted());
    const QString logFile = folders.dataPath(u"velkaro.log"_s);
    QTRY_VERIFY_WITH_TIMEOUT(readFile(logFile).contains("[server] port"), 60000);

    const QString log = QString::fromUtf8(readFile(logFile));
    QVERIFY2(log.contains(QDir::toNativeSeparators(ini)), qPrintable(log));
    QVERIFY2(log.contains(u"eighty"_s), qPrintable(log));
    // The program waits at its message box; it has not gone on to start.
    QCOMPARE(program.process().state(), QProcess::Running);
    // Qt may say things there; the detail is not among them.
    QVERIFY(!program.process().readAllStandardError().contains("eighty"));
    QCOMPARE(readFile(ini), QByteArray("[server]\nport=eighty\n"));
}

void TestConfigAtStart::withoutDataFolderDetailGoesToStandardError()
{
    TempFolders folders;
    // The data folder cannot be made: a file stands in the way.
    QVERIFY(writeFile(folders.dataPath(u"taken"_s), "a file, not a folder"));
    const QString dataDir = folders.dataPath(u"taken/data"_s);

    StartedProgram program({ u"--data-dir"_s, dataDir, u"--exchange-dir"_s, folders.exchangeDir() });
    QVERIFY(program.process().waitForStarted());
    // Qt may say other things on standard error first (a missing runtime folder, say).
    QByteArray err;
    const QString expected = QDir::toNativeSeparators(dataDir);
    QTRY_VERIFY2_WITH_TIMEOUT(
        QString::fromUtf8(err += program.process().readAllStandardError()).contains(expected),
        err.constData(), 60000);
    QCOMPARE(program.process().state(), QProcess::Running);
    QVERIFY(!QFileInfo::exists(folders.dataPath(u"velkaro.log"_s)));
}

QTEST_GUILESS_MAIN(TestConfigAtStart)
#include "tst_configatstart.moc"
