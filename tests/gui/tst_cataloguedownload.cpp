// The catalogue download through the program's window against a real web server on loopback:
// the list in UTF-8 and in the Greek character sets, every way a download can fail leaving the
// catalogue file as it was, the cancel of a slow download, the download at start for a
// catalogue of an older version, the progress window and the program's real message boxes, and
// the code count with the left-over installer's removal.

#include "HttpServer.h"
#include "ProgramFixture.h"
#include "seams/ui/BoxMessenger.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace {

// The messages a download ends with. Tests compare the whole list of messages with one of these,
// so an extra or repeated message fails them as surely as a wrong one.
const QString Updated = u"Ενημέρωση με Επιτυχία."_s;
const QString ConnectionProblem = u"Πρόβλημα Σύνδεσης."_s;
const QString CodeListPath = u"/velkaro/skratscode.txt"_s;

/// @p text in a single-byte Greek character set: windows-1253, or ISO-8859-7 when @p iso.
/// Both put the letters in the same places and differ in a few others, such as Ά.
QByteArray greekBytes(const QString &text, bool iso)
{
    // ASCII passes unchanged, so separators and line ends stay as they are. The range from Α to ώ
    // is shifted as a block: Α (U+0391) gives 0xC1, Ω (U+03A9) gives 0xD9 and ώ (U+03CE) gives
    // 0xFE. Ά (U+0386) lies below that block and needs its own branch. Any other character stops
    // the run, so a test text can't be silently garbled.
    QByteArray bytes;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            bytes += char(u);
        else if (u == u'Ά')
            bytes += char(iso ? 0xB6 : 0xA2);
        else if (u >= 0x0391 && u <= 0x03CE)
            bytes += char(0xC1 + (u - 0x0391));
        else
            qFatal("no single-byte Greek for U+%04X", unsigned(u));
    }
    return bytes;
}

AppConfig serverConfig(const TempFolders &folders, const HttpServer &server)
{
    // The list and the count are both asked of the same test server, so its request log sees both.
    // The port is read here, which is why a test that wants no server stops it only after this
    // call.
    AppConfig config = folders.config();
    config.serverHost = u"127.0.0.1"_s;
    config.serverPort = server.port();
    config.versionPort = server.port();
    // A server that never answers is given up well within the test's patience.
    config.requestTimeoutMs = 2000;
    return config;
}

/// The catalogue's rows as the next start reads them, header left out.
QList<QStringList> storedGames(const TempFolders &folders)
{
    // Reads the file and not the program's memory, so a test can tell a saved catalogue from one
    // only shown. A file that gives no table yields an empty list, which then fails the comparison
    // instead of crashing.
    const std::unique_ptr<Table> table = storedTable(folders.dataPath(u"skratscode.zel"_s));
    QList<QStringList> rows;
    for (int r = 1; table && r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columnCount(); ++c)
            row << table->cell(c, r);
        rows << row;
    }
    return rows;
}

QPushButton *downloadButton(const Program &p)
{
    return p.control<QPushButton>(u"Button1"_s);
}

/// A click on @p widget delivered to its window as the window system delivers the operator's,
/// so that a modal window over it takes the click instead.
void clickThroughWindow(QWidget *widget)
{
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(window, widget->rect().center()));
}

/// The operator at the screen while the program shows its real message boxes: looks at the
/// screen all the time, reads each box for @p readingMs before closing it with its button, and
/// notes what else asked for attention meanwhile.
class Operator : public QObject
{
public:
    Operator(const QWidget *mainWindow, int readingMs)
        : m_mainWindow(mainWindow)
        , m_readingMs(readingMs)
    {
        m_look.setInterval(20);
        connect(&m_look, &QTimer::timeout, this, &Operator::look);
        m_look.start();
    }

    /// The text of each box, in the order they were read and closed.
    QStringList read;
    /// Every sight of more than one window at once (message boxes, a progress window, the
    /// agency-number window), as the windows it saw.
    QList<QStringList> crowded;
    bool progressSeen = false;

private:
    void look()
    {
        QStringList shown;
        QMessageBox *box = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window == m_mainWindow || !window->isVisible())
                continue;
            if (auto *message = qobject_cast<QMessageBox *>(window)) {
                box = message;
                shown << u"box «%1»"_s.arg(message->text());
            } else if (qobject_cast<QProgressDialog *>(window)) {
                progressSeen = true;
                shown << u"progress window"_s;
            } else if (window->objectName() == u"TForm3"_s) {
                shown << u"agency-number window"_s;
            }
        }
        if (shown.size() > 1 && (crowded.isEmpty() || crowded.constLast() != shown))
            crowded << shown;
        if (box != m_box) {
            m_box = box;
            m_reading.start();
        }
        if (box && m_reading.elapsed() >= m_readingMs && !box->buttons().isEmpty()) {
            read << box->text();
            m_box = nullptr;
            QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
        }
    }

    const QWidget *m_mainWindow;
    const int m_readingMs;
    QTimer m_look;
    QPointer<QMessageBox> m_box;
    QElapsedTimer m_reading;
};

} // namespace

class TestCatalogueDownload : public QObject
{
    Q_OBJECT

private slots:
    void buttonReplacesTheCatalogue_data();
    void buttonReplacesTheCatalogue();
    void failedDownloadKeepsTheCatalogue_data();
    void failedDownloadKeepsTheCatalogue();
    void cancelKeepsTheCatalogue();
    void progressWindowNeverOutlivesTheDownload_data();
    void progressWindowNeverOutlivesTheDownload();
    void firstStartWithNoServerShowsOneBoxAtATime();
    void olderCatalogueIsDownloadedAtStart();
    void codeCountAndLeftOverInstaller_data();
    void codeCountAndLeftOverInstaller();
    void watchingModeFetchesNothing();
};

void TestCatalogueDownload::buttonReplacesTheCatalogue_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");

    const QString list = u"0123@ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ@2@0@0456@Άστρο του βορρά@5@1@\r\n"_s;
    QTest::newRow("UTF-8 declared") << list.toUtf8() << QByteArray("text/plain; charset=utf-8");
    QTest::newRow("nothing declared") << list.toUtf8() << QByteArray();
    QTest::newRow("windows-1253") << greekBytes(list, false)
                                  << QByteArray("text/plain; charset=windows-1253");
    QTest::newRow("ISO-8859-7") << greekBytes(list, true) << QByteArray("text/plain; charset=\"ISO-8859-7\"");
}

void TestCatalogueDownload::buttonReplacesTheCatalogue()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    HttpServer server;
    HttpServer::Route route;
    route.body = body;
    route.contentType = contentType;
    server.setRoute(CodeListPath, route);
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    Program p(serverConfig(folders, server));

    QTest::mouseClick(downloadButton(p), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(p.messenger.messages, QStringList { Updated }, 10'000);
    QVERIFY(p.messenger.errors.isEmpty());
    const QList<QStringList> games {
        { u"0123"_s, u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, u"2"_s, u"0"_s },
        { u"0456"_s, u"Άστρο του βορρά"_s, u"5"_s, u"1"_s },
    };
    QCOMPARE(storedGames(folders), games);
    QCOMPARE(p.context.data.catalogue.rowCount(), 3);
    QVERIFY(downloadButton(p)->isEnabled());

    // Asked as the vendor's server has always been asked.
    QCOMPARE(server.requestCount(CodeListPath), 1);
    const HttpServer::Request request = server.requests().constLast();
    QCOMPARE(request.headers.value(u"user-agent"_s).toString(),
             u"Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0"_s);
}

void TestCatalogueDownload::failedDownloadKeepsTheCatalogue_data()
{
    QTest::addColumn<HttpServer::Route>("route");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<QString>("message");

    const QByteArray list = u"0123@ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ@2@0@0456@ΑΣΤΡΟ@5@1@"_s.toUtf8();
    HttpServer::Route serverError;
    serverError.status = 500;
    serverError.body = list;
    QTest::newRow("error status with a list in its body") << serverError << true << ConnectionProblem;

    HttpServer::Route notFound;
    notFound.status = 404;
    QTest::newRow("not found") << notFound << true << ConnectionProblem;

    HttpServer::Route errorPage;
    errorPage.contentType = "text/html";
    errorPage.body = "<html><body>Maintenance</body></html>";
    QTest::newRow("page with no record") << errorPage << true << ConnectionProblem;

    HttpServer::Route cutShort;
    cutShort.body = "0123@ΧΡΥΣΗ";
    QTest::newRow("only a record cut short") << cutShort << true << ConnectionProblem;

    HttpServer::Route hanging;
    hanging.hang = true;
    QTest::newRow("server that never answers") << hanging << true << ConnectionProblem;

    QTest::newRow("no server") << HttpServer::Route() << false << ConnectionProblem;

    const QString badList
        = u"Η λίστα κωδικών του σέρβερ έχει λάθη και δεν περάστηκε. Οι κωδικοί του προγράμματος "
          u"έμειναν όπως ήταν."_s;
    HttpServer::Route wrongValue;
    wrongValue.body = list + "0789@ΝΕΟ@2.5@0@";
    QTest::newRow("ticket value with decimals") << wrongValue << true << badList;

    HttpServer::Route lineBreaks;
    lineBreaks.body = "0123@ΧΡΥΣΗ@2@0@\r\n0456@ΑΣΤΡΟ@5@1@";
    QTest::newRow("line break between records") << lineBreaks << true << badList;

    HttpServer::Route unknownCharset;
    unknownCharset.contentType = "text/plain; charset=x-unheard-of";
    unknownCharset.body = list;
    QTest::newRow("character set nobody knows") << unknownCharset << true << badList;
}

void TestCatalogueDownload::failedDownloadKeepsTheCatalogue()
{
    QFETCH(HttpServer::Route, route);
    QFETCH(bool, serverUp);
    QFETCH(QString, message);
    HttpServer server;
    server.setRoute(CodeListPath, route);
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    const QByteArray before = readFile(folders.dataPath(u"skratscode.zel"_s));
    Program p(serverConfig(folders, server));
    if (!serverUp)
        server.stop();

    QTest::mouseClick(downloadButton(p), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(p.messenger.messages, QStringList { message }, 15'000);
    QCOMPARE(readFile(folders.dataPath(u"skratscode.zel"_s)), before);
    QCOMPARE(p.context.data.catalogue.rowCount(), 2);
    QCOMPARE(p.context.data.catalogue.cell(0, 1), u"0123"_s);
    QVERIFY(downloadButton(p)->isEnabled());
}

void TestCatalogueDownload::cancelKeepsTheCatalogue()
{
    HttpServer server;
    HttpServer::Route slow;
    slow.body = u"0123@ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ@2@0@0456@ΑΣΤΡΟ@5@1@"_s.toUtf8();
    slow.chunkBytes = 4;
    slow.chunkDelayMs = 300;
    server.setRoute(CodeListPath, slow);
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    const QByteArray before = readFile(folders.dataPath(u"skratscode.zel"_s));
    Program p(serverConfig(folders, server));
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));

    QTest::mouseClick(downloadButton(p), Qt::LeftButton);
    // A second press while it runs starts nothing more.
    QVERIFY(!downloadButton(p)->isEnabled());
    QProgressDialog *progress = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (progress = p.window->findChild<QProgressDialog *>(u"CatalogueDownloadProgress"_s))
            && progress->isVisible(),
        5000);
    QCOMPARE(progress->labelText(), u"ΕΝΗΜΕΡΩΣΗ ΚΩΔΙΚΩΝ ΑΠΟ ΙΝΤΕΡΝΕΤ..."_s);
    QPushButton *cancel = nullptr;
    for (QPushButton *button : progress->findChildren<QPushButton *>()) {
        if (button->text() == u"ΑΚΥΡΩΣΗ"_s)
            cancel = button;
    }
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);

    QTRY_VERIFY_WITH_TIMEOUT(downloadButton(p)->isEnabled(), 5000);
    QTRY_VERIFY(!p.window->findChild<QProgressDialog *>(u"CatalogueDownloadProgress"_s));
    QTest::qWait(200);
    QVERIFY(p.messenger.messages.isEmpty());
    QVERIFY(p.messenger.errors.isEmpty());
    QCOMPARE(readFile(folders.dataPath(u"skratscode.zel"_s)), before);
    QCOMPARE(p.context.data.catalogue.rowCount(), 2);

    // Nothing of it comes back, and the button starts a download of its own.
    QTest::qWait(3000);
    for (const QProgressDialog *left : p.window->findChildren<QProgressDialog *>())
        QVERIFY(!left->isVisible());
    clickTab(p.control<QTabWidget>(u"LMDPageControl1"_s), 5);
    clickThroughWindow(downloadButton(p));
    QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(CodeListPath), 2, 5000);
}

void TestCatalogueDownload::progressWindowNeverOutlivesTheDownload_data()
{
    QTest::addColumn<HttpServer::Route>("route");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<QString>("message");

    QTest::newRow("connection refused") << HttpServer::Route() << false << ConnectionProblem;
    HttpServer::Route serverError;
    serverError.status = 500;
    QTest::newRow("status 500") << serverError << true << ConnectionProblem;
    HttpServer::Route goodList;
    goodList.body = u"0123@ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ@2@0@0456@ΑΣΤΡΟ@5@1@"_s.toUtf8();
    QTest::newRow("good list at once") << goodList << true << Updated;
}

void TestCatalogueDownload::progressWindowNeverOutlivesTheDownload()
{
    QFETCH(HttpServer::Route, route);
    QFETCH(bool, serverUp);
    QFETCH(QString, message);
    HttpServer server;
    server.setRoute(CodeListPath, route);
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    Program p(serverConfig(folders, server));
    if (!serverUp)
        server.stop();
    BoxMessenger boxes;
    p.messenger.shown = &boxes;
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    clickTab(p.control<QTabWidget>(u"LMDPageControl1"_s), 5);
    // Each box is read for a few seconds, as an operator reads it.
    Operator watcher(p.window.get(), 5000);

    clickThroughWindow(downloadButton(p));
    QTRY_COMPARE_WITH_TIMEOUT(watcher.read, QStringList { message }, 15'000);
    // Pressed again at once, the button starts a download of its own.
    clickThroughWindow(downloadButton(p));
    QTRY_COMPARE_WITH_TIMEOUT(watcher.read, (QStringList { message, message }), 15'000);
    if (serverUp)
        QCOMPARE(server.requestCount(CodeListPath), 2);
    QTest::qWait(3000);
    QVERIFY(!watcher.progressSeen);
    QCOMPARE(watcher.crowded, QList<QStringList>());
    QVERIFY(downloadButton(p)->isEnabled());
}

void TestCatalogueDownload::firstStartWithNoServerShowsOneBoxAtATime()
{
    HttpServer server;
    server.stop();
    TempFolders folders;
    // A first start: the designed catalogue is widened and downloaded, the registry is not
    // decided yet and the agency number is missing.
    Program p(serverConfig(folders, server), Program::Tabs::AsAtStart);
    BoxMessenger boxes;
    p.messenger.shown = &boxes;
    // Slow enough to read that the agency-number window is due while a box is still up.
    Operator watcher(p.window.get(), 2000);
    p.window->show();

    const QString registryPrompt
        = u"ΜΕΤΑ ΑΠΟ ΕΠΙΤΥΧΗΜΕΝΗ ΚΑΤΑΜΕΤΡΗΣΗ ΣΚΡΑΤΣ\n\rΜΕΤΑΒΕΙΤΕ ΣΤΗΝ ΚΑΡΤΕΛΑ <ΡΥΘΜΙΣΕΙΣ>\n\r"
          u"ΚΑΙ ΠΑΤΗΣΤΕ ΤΟ ΚΟΥΜΠΙ ΔΗΜΙΟΥΡΓΙΑ ΒΑΣΗΣ."_s;
    QTRY_COMPARE_WITH_TIMEOUT(watcher.read, (QStringList { ConnectionProblem, registryPrompt }), 15'000);
    AgencyNumberDialog &agencyNumber = *p.agencyNumber;
    QTRY_VERIFY_WITH_TIMEOUT(agencyNumber.isVisible(), 5000);
    QCOMPARE(watcher.crowded, QList<QStringList>());
    QVERIFY(!watcher.progressSeen);

    // The window has the focus, and takes the keys typed on the keyboard.
    QWindow *typedInto = agencyNumber.windowHandle();
    QTRY_COMPARE(QGuiApplication::focusWindow(), typedInto);
    for (const char digit : { '6', '5', '4', '3', '2', '1' })
        QTest::keyClick(typedInto, digit);
    QCOMPARE(child<QLineEdit>(&agencyNumber, u"Edit1"_s)->text(), u"654321"_s);
    QTest::keyClick(typedInto, Qt::Key_Return);
    QTest::keyClick(typedInto, Qt::Key_Return);
    QTRY_VERIFY(!agencyNumber.isVisible());
    QCOMPARE(p.context.data.settings.value(SettingsRow::AgencyNumber), u"654321"_s);
    QCOMPARE(watcher.read.size(), 2);
}

void TestCatalogueDownload::olderCatalogueIsDownloadedAtStart()
{
    HttpServer server;
    server.setText(CodeListPath, u"0123@ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ@2@1@"_s.toUtf8(), "text/plain; charset=utf-8");
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    {
        // The catalogue as an older version left it: three columns, no bag flag.
        Table old(u"DATAGRID"_s);
        old.reset({ u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΑΞΙΑ"_s }, 1);
        old.setCell(0, 1, u"0999"_s);
        old.setCell(1, 1, u"ΠΑΛΙΟ"_s);
        old.setCell(2, 1, u"1"_s);
        Changeset changes;
        changes.addTable(u"skratscode.zel"_s, old, DataStore::Cloud::Copy);
        DataStore(folders.dataDir()).commit(changes);
    }
    Program p(serverConfig(folders, server));
    QTRY_COMPARE_WITH_TIMEOUT(p.messenger.messages, QStringList { Updated }, 10'000);
    const std::unique_ptr<Table> stored = storedTable(folders.dataPath(u"skratscode.zel"_s));
    QCOMPARE(stored->columnCount(), 4);
    QCOMPARE(stored->cell(3, 0), u"ΣΑΚΟΥΛΕΣ"_s);
    QCOMPARE(storedGames(folders),
             (QList<QStringList> { { u"0123"_s, u"ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ"_s, u"2"_s, u"1"_s } }));
}

void TestCatalogueDownload::codeCountAndLeftOverInstaller_data()
{
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<QString>("status");

    // The first letter is a Latin K; the program's count is its one game.
    QTest::newRow("server answers") << true
                                    << u"Kωδικοί Σκρατς στο Σέρβερ: 57 -- Κωδικοί Σκρατς στο πρόγραμμα: 1"_s;
    QTest::newRow("no server") << false
                               << u"Kωδικοί Σκρατς στο Σέρβερ:  -- Κωδικοί Σκρατς στο πρόγραμμα: 1"_s;
}

void TestCatalogueDownload::codeCountAndLeftOverInstaller()
{
    QFETCH(bool, serverUp);
    QFETCH(QString, status);
    HttpServer server;
    server.setText(u"/velkaro/skratsposotita.txt"_s, "57\r\n");
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    // The name depends on the kind of installation, so it is asked of the Updater and not written
    // out.
    const QString installer = folders.dataPath(Updater::installerName(Updater::Installation::native().kind));
    QVERIFY(writeFile(installer, "left by an earlier update"));
    Program p(serverConfig(folders, server));
    if (!serverUp)
        server.stop();
    auto *panel = p.control<QLabel>(u"StatusPanel1"_s);

    // Four seconds after start, not before.
    QTest::qWait(3000);
    QVERIFY(panel->text().isEmpty());
    QVERIFY(QFileInfo::exists(installer));
    QTRY_COMPARE_WITH_TIMEOUT(panel->text(), status, 10'000);
    QTRY_VERIFY(!QFileInfo::exists(installer));
    QCOMPARE(server.requestCount(u"/velkaro/skratsposotita.txt"_s), serverUp ? 1 : 0);
    // A count that can't be fetched is no reason to disturb the operator.
    QVERIFY(p.messenger.messages.isEmpty());
}

void TestCatalogueDownload::watchingModeFetchesNothing()
{
    HttpServer server;
    server.setText(CodeListPath, u"0123@ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ@2@1@"_s.toUtf8());
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), { { 28, u"1"_s } }, true);
    const QByteArray before = readFile(folders.dataPath(u"skratscode.zel"_s));
    Program p(serverConfig(folders, server));

    QTest::mouseClick(downloadButton(p), Qt::LeftButton);
    QCOMPARE(
        p.messenger.errors,
        QStringList { u"Σε λειτουργία παρακολούθησης δεν γίνεται ενημέρωση κωδικών: οι πίνακες δείχνουν τα "
                      u"δεδομένα άλλου πρακτορείου."_s });
    QTest::qWait(300);
    QCOMPARE(server.requestCount(CodeListPath), 0);
    QCOMPARE(readFile(folders.dataPath(u"skratscode.zel"_s)), before);
}

QTEST_MAIN(TestCatalogueDownload)
#include "tst_cataloguedownload.moc"
