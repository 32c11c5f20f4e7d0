/*
 * Checks how ConfigOptions::resolve builds an AppConfig from the command line, the environment,
 * the built-in defaults and the INI file, and how AppConfig writes that file and reads it back.
 * Each test, and each data row, runs in a fresh temporary folder that also serves as the home
 * folder, with both folder variables cleared before and after. The usual path is to write an INI
 * file, resolve the options, and compare the result with defaults changed by hand. Bad files must
 * give a Greek message for the operator, a detail for the log, and stay as they were. The helpers
 * at the top compare configurations and read a file's access rights on each platform.
 */
#include "TestSupport.h"
#include "config/AppConfig.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#endif

using namespace Qt::StringLiterals;

// Lets an AppConfig be a column of a data table: addColumn and QFETCH need its meta type.
Q_DECLARE_METATYPE(AppConfig)

namespace {

// Compares the settings but not dataDir, exchangeDir or configFile, which depend on the test's
// folder and are checked where they matter. A setting added to AppConfig needs a line here, or the
// round-trip and INI tests will not notice it. A failing QCOMPARE returns from this function only;
// the caller goes on, though the test is already marked as failed.
void compareValues(const AppConfig &actual, const AppConfig &expected)
{
    QCOMPARE(actual.cipherKey, expected.cipherKey);
    QCOMPARE(actual.cipherVector, expected.cipherVector);
    QCOMPARE(actual.serverHost, expected.serverHost);
    QCOMPARE(actual.serverPort, expected.serverPort);
    QCOMPARE(actual.versionPort, expected.versionPort);
    QCOMPARE(actual.connectTimeoutMs, expected.connectTimeoutMs);
    QCOMPARE(actual.requestTimeoutMs, expected.requestTimeoutMs);
    QCOMPARE(actual.mailHost, expected.mailHost);
    QCOMPARE(actual.mailPort, expected.mailPort);
    QCOMPARE(actual.mailSender, expected.mailSender);
    QCOMPARE(actual.mailPassword, expected.mailPassword);
    QCOMPARE(actual.mailRequireTls, expected.mailRequireTls);
    QCOMPARE(actual.mailCaFile, expected.mailCaFile);
    QCOMPARE(actual.staleHours, expected.staleHours);
    QCOMPARE(actual.updatePublicKey, expected.updatePublicKey);
    QCOMPARE(actual.backupEnabled, expected.backupEnabled);
    QCOMPARE(actual.backupFolder, expected.backupFolder);
    QCOMPARE(actual.backupSecondFolder, expected.backupSecondFolder);
    QCOMPARE(actual.backupKeepDaily, expected.backupKeepDaily);
    QCOMPARE(actual.backupKeepShift, expected.backupKeepShift);
    QCOMPARE(actual.salesLimit, expected.salesLimit);
    QCOMPARE(actual.tillSales, expected.tillSales);
    QCOMPARE(actual.operators, expected.operators);
}

/// The data folder @p path as the program keeps it: on Windows with Windows' own separator, as
/// the agencies' C:\Velkaro\ has always been written; the exchange folder keeps "/" everywhere.
QString dataFolder(const QString &path)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path);
#else
    return path;
#endif
}

#ifdef Q_OS_WIN
/// The security descriptor of @p file in Windows' text form: "D:P(A;;FA;;;S-1-5-21-...)(A;;FA;;;SY)".
QString accessText(const QString &file)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring path = QDir::toNativeSeparators(file).toStdWString();
    // Asks for the access list alone. On failure the empty result makes ownerOnly() say no, since
    // it lacks the expected beginning.
    if (GetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              nullptr, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return {};
    LPWSTR text = nullptr;
    QString result;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                             DACL_SECURITY_INFORMATION, &text, nullptr))
        result = QString::fromWCharArray(text);
    // Both blocks were allocated by Windows and belong to the caller. When the conversion failed
    // the text is still null, which LocalFree accepts.
    LocalFree(text);
    LocalFree(descriptor);
    return result;
}

/// This process's user, as the text form names it.
QString userSid()
{
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    // Windows puts the SID behind the TOKEN_USER that points to it, so the buffer has room for the
    // structure and the longest SID.
    BYTE buffer[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER)];
    DWORD size = sizeof buffer;
    const bool known = GetTokenInformation(token, TokenUser, buffer, size, &size);
    CloseHandle(token);
    LPWSTR text = nullptr;
    // The SID's text is made while the buffer is still alive, because User.Sid points into it. An
    // empty result means the user could not be told.
    if (!known || !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer)->User.Sid, &text))
        return {};
    const QString sid = QString::fromWCharArray(text);
    LocalFree(text);
    return sid;
}
#endif

/// Wine keeps no access list of its own for a file: it reports the one it derives from the Linux
/// permission bits, whatever was set. Wine alone has this function.
bool accessListsKept()
{
#ifdef Q_OS_WIN
    return !GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
#else
    return true;
#endif
}

constexpr const char *accessListsLost
    = "Wine keeps no Windows access list for a file (it reports one made from the "
      "Linux permission bits), so the owner-only list cannot be read back";

/// Whether only the file's owner may read @p file. On Windows: its access list is its own (not
/// inherited from the folder, which every user of the computer may read) and lets in nobody
/// but this user, the system (SY) and the administrators (BA).
bool ownerOnly(const QString &file)
{
#ifdef Q_OS_WIN
    // "D:" begins the access list and "P" marks it as protected from inheritance. A list that
    // starts "D:AI(" takes entries from the folder and is refused here, whatever those entries
    // say.
    const QString text = accessText(file);
    if (!text.startsWith(u"D:P"_s))
        return false;
    // An entry has six fields parted by semicolons; the first (its type) and the last (the
    // account) are captured. "(A;;FA;;;SY)" gives "A" and "SY".
    static const QRegularExpression entry(u"\\(([^;]*);[^;]*;[^;]*;[^;]*;[^;]*;([^;)]*)\\)"_s);
    const QStringList allowed { userSid(), u"SY"_s, u"BA"_s };
    bool user = false;
    for (const QRegularExpressionMatch &m : entry.globalMatch(text)) {
        // One entry of another type than allow, or for another account, is enough to fail. The
        // rights themselves are not looked at.
        if (m.captured(1) != u"A"_s || !allowed.contains(m.captured(2)))
            return false;
        // The user's own entry has to turn up somewhere: a list with only SY and BA passes the
        // check above but still ends as false.
        user = user || m.captured(2) == allowed.first();
    }
    return user;
#else
    // Qt reports the rights of the current user beside those of the owner, so the user's read and
    // write flags are masked out first. Mode 0600 then leaves just the owner's two flags; one more
    // bit, such as read for the group, makes the comparison fail.
    return (QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser))
        == (QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

} // namespace

// Qt Test finds the private slots by name: a slot ending in _data fills the table for the slot of
// the same name, and init() and cleanup() run around every row of it. A new test therefore needs
// its declaration here to run at all.
class TestAppConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstRunWritesDefaults();
    void folderPrecedence_data();
    void folderPrecedence();
    void readsHandWrittenIni_data();
    void readsHandWrittenIni();
    void relayAuthorityBesideTheIni();
    void backupFolders_data();
    void backupFolders();
    void iniIsOwnerOnly();
    void unknownTillSalesIsTheDefault();
    void valuesSurviveWriteAndRead_data();
    void valuesSurviveWriteAndRead();
    void invalidIni_data();
    void invalidIni();
    void iniFolderCannotBeCreated();
    void configElsewhere();
    void commandLine_data();
    void commandLine();

private:
    QString m_root; // a fresh folder for each test, also the home folder
    // Owns the folder behind m_root; resetting it deletes the folder with everything the test
    // wrote.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAppConfig::initTestCase()
{
    // A variable inherited from the shell that starts the tests would take the place of the
    // default folders.
    qunsetenv("VELKARO_DATA_DIR");
    qunsetenv("VELKARO_EXCHANGE_DIR");
}

void TestAppConfig::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The canonical path has no symbolic links. Paths made absolute from the working folder are
    // compared with m_root as text, and a temporary folder reached through a link could be spelt
    // differently there.
    m_root = QDir(m_dir->path()).canonicalPath();
    // The default folders live in the home folder; keep them inside the test's own folder.
    qputenv("HOME", QFile::encodeName(m_root));
}

// Runs after a failed test too, so a variable set by folderPrecedence() does not reach the next
// row even if a check ended that row early.
void TestAppConfig::cleanup()
{
    qunsetenv("VELKARO_DATA_DIR");
    qunsetenv("VELKARO_EXCHANGE_DIR");
    m_dir.reset();
}

// Resolves the same options three times: without createIni, which must leave the disk alone, with
// it, which writes the file, and once more with the file in place, which must read it and not
// change a byte.
void TestAppConfig::firstRunWritesDefaults()
{
    ConfigOptions options;
    options.dataDir = m_root + u"/fresh/data"_s;
    const QString ini = m_root + u"/fresh/data/velkaro.ini"_s;

    AppConfig config;
    QString error;
    QVERIFY2(options.resolve(config, false, &error), qPrintable(error));
    QVERIFY2(!QFileInfo::exists(options.dataDir), "nothing is written without createIni");

    QVERIFY2(options.resolve(config, true, &error), qPrintable(error));
    QCOMPARE(config.dataDir, dataFolder(m_root + u"/fresh/data/"_s));
    QCOMPARE(config.configFile, dataFolder(m_root + u"/fresh/data/"_s) + u"velkaro.ini"_s);
    QVERIFY(QFileInfo::exists(ini));
    // It holds the relay's password (iniIsOwnerOnly says why Wine is left out).
    if (accessListsKept())
        QVERIFY(ownerOnly(ini));
    compareValues(config, AppConfig::defaults());

    // Read with plain QSettings rather than AppConfig::readIni, so that the key names and the
    // written form of the values are pinned down on their own. A key renamed in both the writer
    // and the reader would pass a round trip but fails here.
    const QSettings written(ini, QSettings::IniFormat);
    const QList<std::pair<QString, QString>> expected {
        { u"cipher/key"_s, u"VelkaroZel2016!K"_s },
        { u"cipher/vector"_s, u"ZelVector2016!IV"_s },
        { u"server/host"_s, QString() },
        { u"server/port"_s, u"80"_s },
        { u"server/version_port"_s, u"8070"_s },
        { u"server/connect_timeout_ms"_s, u"5000"_s },
        { u"server/timeout_ms"_s, u"30000"_s },
        { u"mail/host"_s, QString() },
        { u"mail/port"_s, u"587"_s },
        { u"mail/sender"_s, QString() },
        { u"mail/password"_s, QString() },
        { u"mail/require_tls"_s, u"true"_s },
        { u"mail/ca_file"_s, QString() },
        { u"watching/stale_hours"_s, u"24"_s },
        { u"update/public_key"_s, QString() },
        { u"backup/enabled"_s, u"true"_s },
        { u"backup/folder"_s, QString() },
        { u"backup/second_folder"_s, QString() },
        { u"backup/keep_daily"_s, u"30"_s },
        { u"backup/keep_shift"_s, u"60"_s },
        { u"closing/sales_limit"_s, QString() },
        { u"closing/till_sales"_s, u"ask"_s },
        { u"closing/operators"_s, QString() },
    };
    for (const auto &[key, value] : expected) {
        // Asked first because the value of a missing key reads as an empty string, which would
        // pass for the keys expected to be empty.
        QVERIFY2(written.contains(key), qPrintable(key));
        QCOMPARE(written.value(key).toString(), value);
    }

    // A second start reads the file back unchanged.
    const QByteArray before = readFile(ini);
    AppConfig again;
    QVERIFY2(options.resolve(again, true, &error), qPrintable(error));
    compareValues(again, AppConfig::defaults());
    QCOMPARE(readFile(ini), before);
}

// Runs the same cases for the data folder and the exchange folder, whose rules must be alike: the
// option first, then the variable, then the default. The row's name begins with the folder it is
// about.
void TestAppConfig::folderPrecedence_data()
{
    QTest::addColumn<bool>("exchange");
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("setEnvironment");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("expected"); // relative to the test folder; "~" for the default

    for (const bool exchange : { false, true }) {
        const char *folder = exchange ? "exchange: " : "data: ";
        QTest::addRow("%soption beats environment", folder)
            << exchange << u"opt"_s << true << u"env"_s << u"opt/"_s;
        QTest::addRow("%senvironment beats default", folder)
            << exchange << QString() << true << u"env"_s << u"env/"_s;
        QTest::addRow("%sdefault", folder) << exchange << QString() << false << QString() << u"~"_s;
        QTest::addRow("%sempty environment ignored", folder)
            << exchange << QString() << true << QString() << u"~"_s;
        QTest::addRow("%sone trailing separator", folder)
            << exchange << u"opt//"_s << false << QString() << u"opt/"_s;
        // The path "<root>/a/../opt/./" must come out as "<root>/opt/": the dots are resolved and
        // one separator stays at the end.
        QTest::addRow("%scleaned", folder) << exchange << u"a/../opt/./"_s << false << QString() << u"opt/"_s;
        QTest::addRow("%srelative made absolute", folder)
            << exchange << u"@rel"_s << false << QString() << u"rel/"_s;
    }
}

// Resolves one folder from an option, a variable or neither, and checks that the other folder
// keeps its default. It works from m_root as the working folder, so that a relative path has a
// known result.
void TestAppConfig::folderPrecedence()
{
    QFETCH(bool, exchange);
    QFETCH(QString, option);
    QFETCH(bool, setEnvironment);
    QFETCH(QString, environment);
    QFETCH(QString, expected);

    // "@" marks a path given relative to the working folder.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_root));
    // Three cases: an empty path stays empty, "@rel" becomes "rel" and so stays relative, and
    // "opt" becomes "<root>/opt".
    const auto absolute = [this](const QString &path) -> QString {
        return path.isEmpty() || path.startsWith(u'@') ? path.mid(1) : QString(m_root + u'/' + path);
    };

    const char *variable = exchange ? "VELKARO_EXCHANGE_DIR" : "VELKARO_DATA_DIR";
    // The variable is set even when its text is empty, since a variable without a value must count
    // as not given and lead to the default folder.
    if (setEnvironment)
        qputenv(variable, QFile::encodeName(environment.isEmpty() ? QString() : absolute(environment)));
    ConfigOptions options;
    (exchange ? options.exchangeDir : options.dataDir) = option.isEmpty() ? QString() : absolute(option);

    AppConfig config;
    QString error;
    const bool resolved = options.resolve(config, false, &error);
    // Goes back before the first check on the result. A failing QVERIFY2 leaves the function at
    // once, and the process would then stand in a folder that cleanup() is about to delete.
    QDir::setCurrent(previous);
    QVERIFY2(resolved, qPrintable(error));

#ifdef Q_OS_WIN
    // The fixed folders of every agency: the till reads c:/tamiodata as it is written here.
    const QString defaultFolder = exchange ? u"c:/tamiodata/"_s : u"C:\\Velkaro\\"_s;
#else
    const QString defaultFolder = m_root + (exchange ? u"/tamiodata/"_s : u"/Velkaro/"_s);
#endif
    const QString given = m_root + u'/' + expected;
    // Only the data folder goes through dataFolder(): on Windows it is expected with backslashes,
    // while the exchange folder keeps its forward slashes.
    const QString wanted = expected == "~"_L1 ? defaultFolder : exchange ? given : dataFolder(given);
    QCOMPARE(exchange ? config.exchangeDir : config.dataDir, wanted);
    QCOMPARE(config.configFile, config.dataDir + u"velkaro.ini"_s);
    // The other folder is untouched by this one's option and variable.
    QCOMPARE(exchange ? config.dataDir : config.exchangeDir,
             exchange ? AppConfig::defaultDataDir() : AppConfig::defaultExchangeDir());
}

// Each row starts from the defaults and changes only the fields its text sets. The comparison
// therefore also shows that a key does not disturb the others and that an absent key keeps its
// default.
void TestAppConfig::readsHandWrittenIni_data()
{
    QTest::addColumn<QByteArray>("iniText");
    QTest::addColumn<AppConfig>("expected");

    // Every value differs from its default, because a key that was never read would otherwise go
    // unnoticed.
    AppConfig every = AppConfig::defaults();
    every.cipherKey = "0123456789abcdef";
    every.cipherVector = "fedcba9876543210";
    every.serverHost = u"example.org"_s;
    every.serverPort = 8080;
    every.versionPort = 9090;
    every.connectTimeoutMs = 1500;
    every.requestTimeoutMs = 60000;
    every.mailHost = u"mail.example.org"_s;
    every.mailPort = 465;
    every.mailSender = u"agency@example.org"_s;
    every.mailPassword = u"secret"_s;
    every.mailRequireTls = false;
#ifdef Q_OS_WIN
    // A folder from the root is one on the current drive.
    const QByteArray caFile = "C:/ProgramData/Velkaro/relay-ca.pem";
#else
    // The path is absolute on the platform at hand, so it is expected unchanged;
    // relayAuthorityBesideTheIni() covers the relative case.
    const QByteArray caFile = "/etc/velkaro/relay-ca.pem";
#endif
    every.mailCaFile = QString::fromLatin1(caFile);
    QTest::newRow("every key") << QByteArray("[cipher]\n"
                                             "key=0123456789abcdef\n"
                                             "vector=fedcba9876543210\n"
                                             "\n"
                                             "[server]\n"
                                             "host=example.org\n"
                                             "port=8080\n"
                                             "version_port=9090\n"
                                             "connect_timeout_ms=1500\n"
                                             "timeout_ms=60000\n"
                                             "\n"
                                             "[mail]\n"
                                             "host=mail.example.org\n"
                                             "port=465\n"
                                             "sender=agency@example.org\n"
                                             "password=secret\n"
                                             "require_tls=false\n"
                                             "ca_file="
                                             + caFile + "\n")
                               << every;

    AppConfig someKeys = AppConfig::defaults();
    someKeys.serverHost = u"example.org"_s;
    someKeys.mailPort = 25;
    QTest::newRow("missing keys keep their defaults")
        << QByteArray("[server]\nhost=example.org\n[mail]\nport=25\n") << someKeys;

    AppConfig comma = AppConfig::defaults();
    comma.mailPassword = u"one,two"_s;
    QTest::newRow("unquoted comma") << QByteArray("[mail]\npassword=one,two\n") << comma;

    AppConfig greek = AppConfig::defaults();
    greek.mailSender = u"Πρακτορείο Ζαχαρίου"_s;
    QTest::newRow("UTF-8 text") << u"[mail]\nsender=Πρακτορείο Ζαχαρίου\n"_s.toUtf8() << greek;

    // The text has a space on each side of the key, as a pasted line may have, and neither may
    // reach the value.
    AppConfig keyed = AppConfig::defaults();
    keyed.updatePublicKey = u"MCowBQYDK2VwAyEAGb9ECWmEzf6FQbrBZ9w7lshQhqowtrbLDFw4rXAxZuE="_s;
    keyed.staleHours = 48;
    QTest::newRow("update key and stale hours")
        << QByteArray("[update]\npublic_key= MCowBQYDK2VwAyEAGb9ECWmEzf6FQbrBZ9w7lshQhqowtrbLDFw4rXAxZuE= \n"
                      "[watching]\nstale_hours=48\n")
        << keyed;

    // The two counts are the edges of what is accepted: keep_daily=1 and keep_shift=3650 pass
    // here, while 0 and 3651 are refused in invalidIni_data(). The folders are expected as typed,
    // since turning them into full paths is left to backupFolders().
    AppConfig backups = AppConfig::defaults();
    backups.backupEnabled = false;
    backups.backupFolder = u"D:/Αντίγραφα Velkaro"_s;
    backups.backupSecondFolder = u"//nas/share/velkaro"_s;
    backups.backupKeepDaily = 1;
    backups.backupKeepShift = 3650;
    QTest::newRow("backup keys")
        << u"[backup]\nenabled=no\nfolder=D:/Αντίγραφα Velkaro\n"
           u"second_folder=//nas/share/velkaro\nkeep_daily=1\nkeep_shift=3650\n"_s.toUtf8()
        << backups;

    AppConfig limit = AppConfig::defaults();
    limit.salesLimit = u"1500,50"_s;
    // Unquoted, the decimal comma splits the value into a list, which is read joined back.
    QTest::newRow("sales limit") << QByteArray("[closing]\nsales_limit= 1500,50 \n") << limit;
    // The limit is kept as the text that was typed, so the point is not turned into a comma or the
    // other way round.
    QTest::newRow("sales limit with a point") << QByteArray("[closing]\nsales_limit=1500.50\n") << [] {
        AppConfig config = AppConfig::defaults();
        config.salesLimit = u"1500.50"_s;
        return config;
    }();

    AppConfig tls = AppConfig::defaults();
    tls.mailRequireTls = false;
    QTest::newRow("require_tls as 0") << QByteArray("[mail]\nrequire_tls=0\n") << tls;

    const auto tillSales = [](AppConfig::TillSales mode) {
        AppConfig config = AppConfig::defaults();
        config.tillSales = mode;
        return config;
    };
    QTest::newRow("till sales from the file")
        << QByteArray("[closing]\ntill_sales=file\n") << tillSales(AppConfig::TillSales::File);
    // Both the spaces and the capitals of " OFF " have to be overlooked for this to be read as
    // Off.
    QTest::newRow("till sales off, in capitals")
        << QByteArray("[closing]\ntill_sales= OFF \n") << tillSales(AppConfig::TillSales::Off);
    QTest::newRow("till sales asked")
        << QByteArray("[closing]\ntill_sales=ask\n") << tillSales(AppConfig::TillSales::Ask);

    // The line splits into "Μαρία", "Γιώργος Π.", an empty piece, "Μαρία" again, "Ελένη" and a
    // last empty piece. The repeat shows only after trimming, and the names left keep the order in
    // which they first appear.
    AppConfig operators = AppConfig::defaults();
    operators.operators = QStringList { u"Μαρία"_s, u"Γιώργος Π."_s, u"Ελένη"_s };
    QTest::newRow("operators, trimmed, empty ones and repeats dropped")
        << u"[closing]\noperators= Μαρία ,Γιώργος Π.,, Μαρία,Ελένη ,\n"_s.toUtf8() << operators;
    // In quotes QSettings hands over one string instead of a list, so the names must also be split
    // when the commas arrive inside a single value.
    QTest::newRow("operators quoted")
        << u"[closing]\noperators=\"Μαρία, Γιώργος Π., Ελένη\"\n"_s.toUtf8() << operators;
    QTest::newRow("operators only commas")
        << QByteArray("[closing]\noperators= , ,\n") << AppConfig::defaults();
}

void TestAppConfig::readsHandWrittenIni()
{
    QFETCH(QByteArray, iniText);
    QFETCH(AppConfig, expected);

    QVERIFY(writeFile(m_root + u"/data/velkaro.ini"_s, iniText));
    ConfigOptions options;
    options.dataDir = m_root + u"/data"_s;
    AppConfig config;
    QString error;
    QVERIFY2(options.resolve(config, true, &error), qPrintable(error));
    compareValues(config, expected);
    // Although createIni is on, a file that exists is left byte for byte as it was: missing keys
    // are not added and its layout is not tidied.
    QCOMPARE(readFile(m_root + u"/data/velkaro.ini"_s), iniText);
}

void TestAppConfig::relayAuthorityBesideTheIni()
{
    // A relative ca_file is found beside the INI file, wherever the program was started.
    QVERIFY(writeFile(m_root + u"/data/velkaro.ini"_s, "[mail]\nca_file=certs/relay.pem\n"));
    ConfigOptions options;
    options.dataDir = m_root + u"/data"_s;
    AppConfig config;
    QString error;
    QVERIFY2(options.resolve(config, true, &error), qPrintable(error));
    QCOMPARE(config.mailCaFile, m_root + u"/data/certs/relay.pem"_s);
}

void TestAppConfig::backupFolders_data()
{
    QTest::addColumn<QByteArray>("iniText"); // "<root>" stands for the test folder
    QTest::addColumn<QStringList>("expected"); // relative to the test folder

    QTest::newRow("defaults: backups in the data folder")
        << QByteArray() << QStringList { u"data/backups"_s };
    QTest::newRow("relative to the data folder, not the working folder")
        << QByteArray("[backup]\nfolder=archives/velkaro/\n") << QStringList { u"data/archives/velkaro"_s };
    // Taken from the data folder, "../backups" leads out of <root>/data to <root>/backups.
    QTest::newRow("beside the data folder")
        << QByteArray("[backup]\nfolder=../backups\n") << QStringList { u"backups"_s };
    QTest::newRow("a second folder") << QByteArray("[backup]\nsecond_folder=<root>/usb//velkaro\n")
                                     << QStringList { u"data/backups"_s, u"usb/velkaro"_s };
    QTest::newRow("both absolute") << QByteArray("[backup]\nfolder=<root>/disk\nsecond_folder=<root>/usb\n")
                                   << QStringList { u"disk"_s, u"usb"_s };
    // One folder written in two ways: the absolute path and "backups/" taken from the data folder
    // both mean <root>/data/backups. It must be listed once, or each backup would have the same
    // folder as its target twice.
    QTest::newRow("the second is the main one")
        << QByteArray("[backup]\nfolder=<root>/data/backups\nsecond_folder=backups/\n")
        << QStringList { u"data/backups"_s };
#ifdef Q_OS_WIN
    QTest::newRow("the second is the main one in other capitals")
        << QByteArray("[backup]\nsecond_folder=<root>/DATA/Backups\n") << QStringList { u"data/backups"_s };
#else
    QTest::newRow("the second in other capitals is another folder")
        << QByteArray("[backup]\nsecond_folder=<root>/DATA/Backups\n")
        << QStringList { u"data/backups"_s, u"DATA/Backups"_s };
#endif
    // A value of nothing but spaces counts as not set: the main folder falls back to its default
    // and there is no second one.
    QTest::newRow("blank values") << QByteArray("[backup]\nfolder=  \nsecond_folder=\n")
                                  << QStringList { u"data/backups"_s };
}

// Checks the list that backupFolders() gives: full paths without a trailing separator, the main
// folder first, and the second only when it is a different folder.
void TestAppConfig::backupFolders()
{
    QFETCH(QByteArray, iniText);
    QFETCH(QStringList, expected);

    // The test's folder is known only at run time, so it is put into the text here, encoded as
    // file names are.
    QVERIFY(writeFile(m_root + u"/data/velkaro.ini"_s, iniText.replace("<root>", QFile::encodeName(m_root))));
    ConfigOptions options;
    options.dataDir = m_root + u"/data"_s;
    AppConfig config;
    QString error;
    // Started elsewhere: a relative folder still means one in the data folder.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir().mkpath(m_root + u"/elsewhere"_s));
    QVERIFY(QDir::setCurrent(m_root + u"/elsewhere"_s));
    const bool resolved = options.resolve(config, false, &error);
    QDir::setCurrent(previous);
    QVERIFY2(resolved, qPrintable(error));
    QStringList wanted;
    for (const QString &folder : expected)
        wanted << m_root + u'/' + folder;
    QCOMPARE(config.backupFolders(), wanted);
}

// Covers the two ways in which a file open to others gets its rights narrowed: resolve() reading
// one that already exists, and writeIni() writing over one.
void TestAppConfig::iniIsOwnerOnly()
{
    if (!accessListsKept())
        QSKIP(accessListsLost);
    // One put in place by hand, readable by all, is kept to its owner once the program reads it.
    QVERIFY(writeFile(m_root + u"/data/velkaro.ini"_s, "[mail]\npassword=by-hand\n"));
    QVERIFY(QFile::setPermissions(m_root + u"/data/velkaro.ini"_s,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ReadOther));
    // Makes sure that the file really starts out readable by others; without this the check at the
    // end could pass with nothing having been changed.
    QVERIFY(!ownerOnly(m_root + u"/data/velkaro.ini"_s));
    ConfigOptions options;
    options.dataDir = m_root + u"/data"_s;
    AppConfig config;
    QString error;
    QVERIFY2(options.resolve(config, true, &error), qPrintable(error));
    QCOMPARE(config.mailPassword, u"by-hand"_s);
    QVERIFY(ownerOnly(m_root + u"/data/velkaro.ini"_s));

    // A file that was readable by all becomes the owner's alone once the program writes it.
    const QString ini = m_root + u"/velkaro.ini"_s;
    QVERIFY(writeFile(ini, "[mail]\npassword=old\n"));
    QVERIFY(QFile::setPermissions(ini,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ReadOther));
    AppConfig written = AppConfig::defaults();
    written.mailPassword = u"relay-secret"_s;
    QVERIFY2(AppConfig::writeIni(ini, written, &error), qPrintable(error));
    QVERIFY(ownerOnly(ini));
    // The new password must be in the file as well: narrowing the rights of the old file without
    // writing it would not do.
    QVERIFY(readFile(ini).contains("relay-secret"));
}

// Unlike the values in invalidIni_data(), which stop resolve(), an unknown mode here only gives a
// warning and leaves the default.
void TestAppConfig::unknownTillSalesIsTheDefault()
{
    // A closing must go on whatever the file says; the log tells what was taken instead.
    QVERIFY(writeFile(m_root + u"/data/velkaro.ini"_s, QByteArray("[closing]\ntill_sales=ρωτα\n")));
    ConfigOptions options;
    options.dataDir = m_root + u"/data"_s;
    AppConfig config;
    QString error;
    // Has to come before resolve(). Qt Test fails the test if the announced message does not
    // appear, so this also checks the warning itself.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"till_sales = \"ρωτα\" is not ask, file or off; \"ask\""_s));
    QVERIFY2(options.resolve(config, true, &error), qPrintable(error));
    QCOMPARE(config.tillSales, AppConfig::TillSales::Ask);
}

// Texts with characters that mean something in an INI file or to QSettings: separators, comment
// signs, quotes, escapes, spaces at the edges, and a leading "@", with which QSettings marks its
// own encoded types.
void TestAppConfig::valuesSurviveWriteAndRead_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("comma") << u"a,b"_s;
    QTest::newRow("equals and semicolon") << u"x=y;z"_s;
    QTest::newRow("hash") << u"#not a comment"_s;
    QTest::newRow("quotes") << u"say \"hi\""_s;
    QTest::newRow("backslash") << u"C:\\mail\\pass"_s;
    QTest::newRow("spaces around") << u"  padded  "_s;
    QTest::newRow("Greek") << u"Κωδικός €"_s;
    QTest::newRow("at sign first") << u"@Variant"_s;
}

// Puts the same text in several fields, writes them and reads them back over fresh defaults. The
// password, the sender and the host must return exactly, outer spaces included.
void TestAppConfig::valuesSurviveWriteAndRead()
{
    QFETCH(QString, text);

    AppConfig written = AppConfig::defaults();
    written.mailPassword = text;
    written.mailSender = text;
    written.serverHost = text;
    // Not the default, so that reading has to find it in the file.
    written.tillSales = AppConfig::TillSales::Off;
    // A name with a comma is two names: that case is not a round trip.
    if (!text.contains(u','))
        written.operators = QStringList { text.trimmed(), u"Ελένη"_s };
    const QString ini = m_root + u"/velkaro.ini"_s;
    QString error;
    QVERIFY2(AppConfig::writeIni(ini, written, &error), qPrintable(error));

    AppConfig read = AppConfig::defaults();
    QVERIFY2(AppConfig::readIni(ini, read, &error), qPrintable(error));
    compareValues(read, written);
}

// Each row holds a file that must be refused, the key the message has to name, and the advice it
// has to give. The advice for a number or a truth value quotes the default that applies once the
// line is deleted.
void TestAppConfig::invalidIni_data()
{
    QTest::addColumn<QByteArray>("iniText"); // empty: a folder stands where the file should be
    QTest::addColumn<QString>("mentions");
    QTest::addColumn<QStringList>("fromFile"); // Latin words of the file the message may quote
    QTest::addColumn<QString>("advice");

    const QString dropKeyLine = u"σβήστε τη γραμμή του για να ισχύσει το αρχικό κλειδί"_s;
    // The cipher key must be exactly 16 bytes, so this row and the next stand just below and just
    // above that length.
    QTest::newRow("key of 15 bytes") << QByteArray("[cipher]\nkey=0123456789abcde\n") << u"[cipher] key"_s
                                     << QStringList() << dropKeyLine;
    QTest::newRow("key of 17 bytes") << QByteArray("[cipher]\nkey=0123456789abcdefg\n") << u"[cipher] key"_s
                                     << QStringList() << dropKeyLine;
    QTest::newRow("empty key") << QByteArray("[cipher]\nkey=\n") << u"[cipher] key"_s << QStringList()
                               << dropKeyLine;
    // The length counts bytes, not characters: eight Greek letters take two bytes each in UTF-8
    // and the eight digits one each, 16 + 8 = 24.
    QTest::newRow("16 characters but 24 bytes") << u"[cipher]\nkey=ΑΒΓΔΕΖΗΘ12345678\n"_s.toUtf8()
                                                << u"[cipher] key"_s << QStringList() << dropKeyLine;
    QTest::newRow("port not a number")
        << QByteArray("[server]\nport=eighty\n") << u"[server] port"_s << QStringList { u"eighty"_s }
        << u"σβήστε τη γραμμή της για να ισχύσει η αρχική τιμή (80)"_s;
    QTest::newRow("port out of range")
        << QByteArray("[mail]\nport=70000\n") << u"[mail] port"_s << QStringList()
        << u"σβήστε τη γραμμή της για να ισχύσει η αρχική τιμή (587)"_s;
    QTest::newRow("require_tls not a truth value")
        << QByteArray("[mail]\nrequire_tls=maybe\n") << u"[mail] require_tls"_s
        << QStringList { u"maybe"_s, u"true"_s, u"false"_s }
        << u"σβήστε τη γραμμή της για να ισχύσει η αρχική τιμή (true)"_s;
    QTest::newRow("daily backups kept: none")
        << QByteArray("[backup]\nkeep_daily=0\n") << u"[backup] keep_daily"_s << QStringList()
        << u"σβήστε τη γραμμή της για να ισχύσει η αρχική τιμή (30)"_s;
    QTest::newRow("shift backups kept: too many")
        << QByteArray("[backup]\nkeep_shift=3651\n") << u"[backup] keep_shift"_s << QStringList()
        << u"σβήστε τη γραμμή της για να ισχύσει η αρχική τιμή (60)"_s;
    QTest::newRow("backups enabled not a truth value")
        << QByteArray("[backup]\nenabled=sometimes\n") << u"[backup] enabled"_s
        << QStringList { u"sometimes"_s, u"true"_s, u"false"_s }
        << u"σβήστε τη γραμμή της για να ισχύσει η αρχική τιμή (true)"_s;
    // The bad value is in Greek, so fromFile has no Latin word to allow for it.
    QTest::newRow("sales limit not an amount")
        << u"[closing]\nsales_limit=πολλά\n"_s.toUtf8() << u"[closing] sales_limit"_s << QStringList()
        << u"Σβήστε την τιμή για να μην υπάρχει όριο."_s;
    // Zero is not a way to say "no limit"; leaving the value empty is, as the advice tells the
    // operator.
    QTest::newRow("sales limit of nothing")
        << QByteArray("[closing]\nsales_limit=0\n") << u"[closing] sales_limit"_s << QStringList()
        << u"Σβήστε την τιμή για να μην υπάρχει όριο."_s;
    QTest::newRow("folder instead of file") << QByteArray() << QString() << QStringList() << u"Μετονομάστε"_s;
}

// Expects resolve() to fail and checks both texts it gives: the message for the operator and the
// detail for the log. It also checks that the bad file is not replaced by a fresh one, which would
// lose the operator's other settings.
void TestAppConfig::invalidIni()
{
    QFETCH(QByteArray, iniText);
    QFETCH(QString, mentions);
    QFETCH(QStringList, fromFile);
    QFETCH(QString, advice);

    const QString ini = m_root + u"/data/velkaro.ini"_s;
    // A folder made at the path of the INI file cannot be opened as a file, which gives a failure
    // that has no key to name.
    if (iniText.isEmpty())
        QVERIFY(QDir().mkpath(ini));
    else
        QVERIFY(writeFile(ini, iniText));

    ConfigOptions options;
    options.dataDir = m_root + u"/data"_s;
    AppConfig config;
    QString error;
    QString detail;
    QVERIFY(!options.resolve(config, true, &error, &detail));
    // The operator reads, in Greek, which file and key, what is wrong and what to do.
    const QString shownIni = QDir::toNativeSeparators(ini);
    QVERIFY2(error.contains(shownIni), qPrintable(error));
    QVERIFY2(error.contains(mentions), qPrintable(error));
    QVERIFY2(error.contains(advice), qPrintable(error));
    // Apart from the path, the key and the words that the row allows, the message may hold no
    // Latin words, so an English phrase that slips into it fails here.
    QCOMPARE(latinWords(error, QStringList { shownIni, mentions } + fromFile), QStringList());
    // The detail for the log names them too.
    QVERIFY2(detail.contains(shownIni), qPrintable(detail));
    QVERIFY2(detail.contains(mentions), qPrintable(detail));
    if (!iniText.isEmpty())
        QCOMPARE(readFile(ini), iniText);
    // The folders are settled all the same: the program logs the detail there.
    QCOMPARE(config.dataDir, dataFolder(m_root + u"/data/"_s));
}

// A plain file named "taken" stands where a parent folder is needed, so "taken/data" cannot be
// made on any platform and whatever rights the tests run with. Both the message and the detail
// must name the folder.
void TestAppConfig::iniFolderCannotBeCreated()
{
    QVERIFY(writeFile(m_root + u"/taken"_s, "a file, not a folder"));
    ConfigOptions options;
    options.dataDir = m_root + u"/taken/data"_s;
    AppConfig config;
    QString error;
    QString detail;
    QVERIFY(!options.resolve(config, true, &error, &detail));
    const QString folder = QDir::toNativeSeparators(m_root + u"/taken/data"_s);
    QVERIFY2(error.contains(folder), qPrintable(error));
    QCOMPARE(latinWords(error, { folder }), QStringList());
    QVERIFY2(detail.contains(folder), qPrintable(detail));
}

// Resolves three times with the INI file outside the data folder: once to create it, once to read
// a changed key from it, and once with its name given relative to the working folder.
void TestAppConfig::configElsewhere()
{
    ConfigOptions options;
    options.dataDir = m_root + u"/data"_s;
    options.configFile = m_root + u"/etc/velkaro/site.ini"_s;

    AppConfig config;
    QString error;
    QVERIFY2(options.resolve(config, true, &error), qPrintable(error));
    QCOMPARE(config.configFile, options.configFile);
    QVERIFY(QFileInfo::exists(options.configFile));
    // The file must be created at the place asked for, and not in the data folder as well.
    QVERIFY(!QFileInfo::exists(m_root + u"/data/velkaro.ini"_s));

    QVERIFY(writeFile(options.configFile, "[cipher]\nkey=Another16ByteKey\n"));
    // The same config object is used again, so this also shows that a value left by the earlier
    // call is replaced by the file's.
    QVERIFY2(options.resolve(config, true, &error), qPrintable(error));
    QCOMPARE(config.cipherKey, QByteArray("Another16ByteKey"));

    // A relative file name is taken from the working folder.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_root + u"/etc"_s));
    // From <root>/etc this name leads to the file written above; the key read from it proves that
    // it was found there.
    options.configFile = u"velkaro/site.ini"_s;
    const bool resolved = options.resolve(config, false, &error);
    QDir::setCurrent(previous);
    QVERIFY2(resolved, qPrintable(error));
    QCOMPARE(config.configFile, m_root + u"/etc/velkaro/site.ini"_s);
    QCOMPARE(config.cipherKey, QByteArray("Another16ByteKey"));
}

// The expected values are the paths just as typed. Parsing only hands them over; making them
// absolute and choosing defaults is the work of resolve().
void TestAppConfig::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected"); // data, exchange, config

    QTest::newRow("all three") << QStringList { u"--data-dir"_s, u"d"_s,        u"--exchange-dir"_s,
                                                u"e"_s,          u"--config"_s, u"c.ini"_s }
                               << QStringList { u"d"_s, u"e"_s, u"c.ini"_s };
    QTest::newRow("with equals sign") << QStringList { u"--data-dir=d"_s } << QStringList { u"d"_s, {}, {} };
    QTest::newRow("none") << QStringList() << QStringList { {}, {}, {} };
}

void TestAppConfig::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);

    QCommandLineParser parser;
    ConfigOptions::addTo(parser);
    // parse() takes the program's name as its first argument and reports errors by its result,
    // whereas process() would end the whole test program on a bad option.
    QVERIFY2(parser.parse(QStringList { u"velkaro"_s } + arguments), qPrintable(parser.errorText()));
    const ConfigOptions options = ConfigOptions::fromArguments(parser);
    QCOMPARE(options.dataDir, expected.at(0));
    QCOMPARE(options.exchangeDir, expected.at(1));
    QCOMPARE(options.configFile, expected.at(2));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_appconfig.moc"
