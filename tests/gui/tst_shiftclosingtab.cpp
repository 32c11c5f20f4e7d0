/*
 * Drives the main window through closing a shift and through the first registration of stock, by
 * typing a scan into Edit1 and clicking buttons. The tests prepare a data folder before the
 * program starts on it, then read the outcome from the widgets, the sales history and the
 * recording messenger and sounds. The same barcode is used wherever a pack is scanned, so 100
 * tickets and 200 euros come back in several tests. The failure paths use a printer without a
 * folder and a disk turned read-only.
 */
#include "HostTools.h"
#include "ProgramFixture.h"
#include "Tmpfs.h"
#include "agency/AgencyData.h"
#include "catalogue/tables/CatalogueTable.h"
#include "closing/ShiftClosing.h"
#include "config/SettingsRows.h"
#include "counting/tables/OpenPacksTable.h"
#include "history/tables/SalesHistoryTable.h"
#include "model/TextCipher.h"
#include "seams/ui/QtLinePrinter.h"
#include "settings/SettingsFile.h"
#include "store/DataStore.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

/// One 2-euro game, the settings of an agency in use, and a history with a first row unless
/// @p firstRegistrationDone is false.
void prepareAgency(const QString &dataDir, bool firstRegistrationDone = true,
                   const QList<std::pair<int, QString>> &settings = {})
{
    // The caller's pairs come after the default, and noticeWindowAfterAClosing passes
    // OrderSuggestion again with 1: it depends on the later pair winning over the 0 set here.
    prepareOneGameAgency(
        dataDir, QList<std::pair<int, QString>> { { SettingsRow::OrderSuggestion, u"0"_s } } + settings,
        firstRegistrationDone);
}

void scan(QLineEdit *field, const QString &barcode)
{
    QTest::keyClicks(field, barcode);
    QTest::keyClick(field, Qt::Key_Return);
}

QString pdfText(const QString &path)
{
    // The final "-" makes pdftotext write to standard output, which is where run.output gets the
    // text. A run that did not finish yields an empty string, so the comparison of lines fails.
    const HostRun run = hostRun(u"pdftotext"_s, { u"-layout"_s, hostPath(path), u"-"_s }, {}, {}, {}, 30000);
    if (!run.finished)
        return {};
    return QString::fromUtf8(run.output);
}

} // namespace

class TestShiftClosingTab : public QObject
{
    Q_OBJECT

private slots:
    void closingOnceUntilTheNextClearing();
    void nothingScannedSaysSo();
    void printedSummaryOnPaper();
    void printerThatFailsIsInTheStatusBar();
    void failedSaveLetsTheClosingBeRepeated();
    void noticeWindowAfterAClosing();
    void orderSuggestionButton();
    void firstRegistration();
    void firstRegistrationOfNothingAsksFirst_data();
    void firstRegistrationOfNothingAsksFirst();
};

// One scan allows one closing: the click adds a row to the history, beeps once and disables the
// button, which stays so until Button3 is clicked.
void TestShiftClosingTab::closingOnceUntilTheNextClearing()
{
    TempFolders folders;
    prepareAgency(folders.dataDir());
    Program p(folders);
    auto *closeButton = p.control<QPushButton>(u"LMDButton1"_s);
    QVERIFY(closeButton->isEnabled());
    scan(p.control<QLineEdit>(u"Edit1"_s), u"0123000000109942"_s);
    closeButton->click();
    QCOMPARE(p.sounds.beeps, 1);
    QVERIFY(!closeButton->isEnabled());
    QCOMPARE(p.context.data.salesHistory.rowCount(), 3);
    QCOMPARE(p.control<QPlainTextEdit>(u"ledit6"_s)->toPlainText(), p.control<QLineEdit>(u"Edit5"_s)->text());
    QVERIFY(p.messenger.errors.isEmpty());

    p.control<QPushButton>(u"Button3"_s)->click();
    QVERIFY(closeButton->isEnabled());
}

void TestShiftClosingTab::nothingScannedSaysSo()
{
    TempFolders folders;
    prepareAgency(folders.dataDir());
    Program p(folders);
    p.control<QPushButton>(u"LMDButton1"_s)->click();
    QCOMPARE(p.messenger.messages, QStringList { u"Σκανάρετε τα Σκρατς πρώτα"_s });
    QVERIFY(p.control<QPushButton>(u"LMDButton1"_s)->isEnabled());
    QCOMPARE(p.sounds.beeps, 0);
    QCOMPARE(p.context.data.salesHistory.rowCount(), 2);
}

void TestShiftClosingTab::printedSummaryOnPaper()
{
    TempFolders folders;
    prepareAgency(folders.dataDir(), true, { { SettingsRow::AutoPrint, u"1"_s } });
    Program p(folders);
    scan(p.control<QLineEdit>(u"Edit1"_s), u"0123000000109942"_s);
    p.control<QPushButton>(u"LMDButton1"_s)->click();

    const QString pdf = p.printDir.filePath(u"summary.pdf"_s);
    QVERIFY(QFileInfo::exists(pdf));
    QStringList lines = pdfText(pdf).split(u'\n', Qt::SkipEmptyParts);
    // The -layout text carries padding, and pdftotext ends a page with a form feed. SkipEmptyParts
    // keeps a line of only such characters; trimming makes it empty, and removeAll then drops it.
    for (QString &line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    const QStringList history = p.context.data.salesHistory.rowTexts(2);
    // The open pack's 100 tickets at 2 euros give 200, the closed packs give 0, and the total is
    // 200 + 0 = 200. The shift's sales are expected as a negative figure, -200. Date and time come
    // from row 2, the one this closing added.
    QCOMPARE(lines,
             (QStringList { u"ΦΙΛΙΚΗ ΟΝΟΜΑΣΙΑ:123456"_s, u"-- ΗΜΕΡΟΜΗΝΙΑ:"_s + history[1],
                            u"-- ΩΡΑ:"_s + history[2], u"-- ΠΑΚΕΤΑ ΑΝΟΙΧΤΑ:1"_s, u"-- ΧΡΗΜΑΤΑ:200"_s,
                            u"-- ΠΑΚΕΤΑ ΚΛΕΙΣΤΑ:0"_s, u"-- ΧΡΗΜΑΤΑ:0"_s,
                            u"-- ΣΥΝΟΛΟ ΣΚΡΑΤΣ ΠΡΑΚΤΟΡΕΙΟΥ:200"_s, u"-- ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ:-200"_s }));
    QVERIFY(p.control<QLabel>(u"StatusPanel0"_s)->text().isEmpty());
}

// A failed print must not undo the closing: the row is still added and no error is raised, while
// the status bar tells of the missing print.
void TestShiftClosingTab::printerThatFailsIsInTheStatusBar()
{
    TempFolders folders;
    prepareAgency(folders.dataDir(), true, { { SettingsRow::AutoPrint, u"1"_s } });
    // A printer whose output cannot be made: a PDF in a folder that is not there.
    QtLinePrinter broken(folders.dataDir() + u"missing/folder/summary.pdf"_s);
    RecordingMessenger messenger;
    RecordingSounds sounds;
    FixedClock clock(QDateTime(QDate(2026, 3, 7), QTime(21, 30)));
    RecordingFirewall firewall;
    // Built by hand so that it gets the broken printer. Locals are destroyed in reverse order, so
    // the window and the context go before the objects handed to the context.
    AppContext context(folders.config(), messenger, sounds, clock, broken, firewall);
    const StartupResult startup = Startup::run(context);
    MainWindow window(context, startup);
    scan(child<QLineEdit>(&window, u"Edit1"_s), u"0123000000109942"_s);
    child<QPushButton>(&window, u"LMDButton1"_s)->click();

    QCOMPARE(child<QLabel>(&window, u"StatusPanel0"_s)->text(), u"Η ΠΕΡΙΛΗΨΗ ΤΗΣ ΒΑΡΔΙΑΣ ΔΕΝ ΤΥΠΩΘΗΚΕ."_s);
    QCOMPARE(context.data.salesHistory.rowCount(), 3);
    QVERIFY(messenger.errors.isEmpty());
}

void TestShiftClosingTab::failedSaveLetsTheClosingBeRepeated()
{
    Tmpfs disk(1 << 20);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.problem()));
    TempFolders folders;
    prepareAgency(disk.path());
    AppConfig config = folders.config();
    config.dataDir = disk.path();
    Program p(config);
    scan(p.control<QLineEdit>(u"Edit1"_s), u"0123000000109942"_s);
    const auto closeButton = p.control<QPushButton>(u"LMDButton1"_s);
    // The folder turns read-only after the start and the scan, so that the write fails in the
    // closing itself and not earlier.
    QVERIFY(disk.remountReadOnly());
    closeButton->click();

    QCOMPARE(p.messenger.errors.size(), 1);
    QVERIFY(p.messenger.errors.first().contains(
        u"Η ΒΑΡΔΙΑ ΔΕΝ ΚΑΤΑΧΩΡΗΘΗΚΕ: ΚΑΝΕΝΑ ΑΡΧΕΙΟ ΤΗΣ ΔΕΝ ΑΛΛΑΞΕ. ΜΟΛΙΣ ΔΙΟΡΘΩΘΕΙ ΤΟ ΠΡΟΒΛΗΜΑ, "
        u"ΠΑΤΗΣΤΕ ΞΑΝΑ «ΚΑΤΑΧΩΡΗΣΗ ΠΩΛΗΣΕΩΝ»."_s));
    // After the failure the history in memory still has its 2 rows, no beep has sounded, and the
    // button is enabled, as the error text tells the user to press it again.
    QVERIFY(closeButton->isEnabled());
    QCOMPARE(p.context.data.salesHistory.rowCount(), 2);
    QCOMPARE(p.sounds.beeps, 0);
}

void TestShiftClosingTab::noticeWindowAfterAClosing()
{
    TempFolders folders;
    prepareAgency(folders.dataDir(), true, { { SettingsRow::OrderSuggestion, u"1"_s } });
    Program p(folders);
    scan(p.control<QLineEdit>(u"Edit1"_s), u"0123000000109942"_s); // 100 tickets of 150
    QVERIFY(!p.notice.isVisible());
    p.control<QPushButton>(u"LMDButton1"_s)->click();
    QVERIFY(p.notice.isVisible());
    QCOMPARE(p.notice.windowTitle(), u"ΕΝΗΜΕΡΩΣΗ ΓΙΑ ΠΑΡΑΓΓΕΛΙΑ ΣΚΡΑΤΣ."_s);
    // The 100 in brackets is the ticket count of the scanned pack. A rule of 83 dashes ends the
    // text, with no line break after it.
    QCOMPARE(child<QPlainTextEdit>(&p.notice, u"Memo1"_s)->toPlainText(),
             u"[2€] ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ [100]\n"_s + QString(83, u'-'));
}

// OrderSuggestion stays at 0, so a closing leaves the notice shut and Button27 opens it on demand.
void TestShiftClosingTab::orderSuggestionButton()
{
    TempFolders folders;
    prepareAgency(folders.dataDir());
    Program p(folders);
    // Nothing closed yet: the snapshot is empty and nothing is shown.
    p.control<QPushButton>(u"Button27"_s)->click();
    QVERIFY(!p.notice.isVisible());

    scan(p.control<QLineEdit>(u"Edit1"_s), u"0123000000109942"_s);
    p.control<QPushButton>(u"LMDButton1"_s)->click();
    QVERIFY(!p.notice.isVisible());
    p.control<QPushButton>(u"Button27"_s)->click();
    QVERIFY(p.notice.isVisible());
    QVERIFY(child<QPlainTextEdit>(&p.notice, u"Memo1"_s)
                ->toPlainText()
                .startsWith(u"[2€] ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ [100]"_s));
}

void TestShiftClosingTab::firstRegistration()
{
    TempFolders folders;
    prepareAgency(folders.dataDir(), false);
    {
        // The braces end the first program before another is started on the same folder, so what
        // the second one finds has to come from the files.
        Program p(folders);
        auto *red = p.control<QPushButton>(u"button7"_s);
        QVERIFY(!red->isHidden());
        scan(p.control<QLineEdit>(u"Edit1"_s), u"0123000000109942"_s);
        QCOMPARE(p.control<QLineEdit>(u"Edit7"_s)->text(), u"0"_s);
        red->click();
        QVERIFY(p.messenger.questions.isEmpty());
        QVERIFY(red->isHidden());
        QVERIFY(!p.control<QPushButton>(u"LMDButton1"_s)->isEnabled());
        QCOMPARE(p.control<QPlainTextEdit>(u"ledit6"_s)->toPlainText(), u"200"_s);
        QCOMPARE(p.control<QLineEdit>(u"Edit7"_s)->text(), u"0"_s);
    }
    // The next start finds the history begun.
    Program again(folders);
    QVERIFY(again.control<QPushButton>(u"button7"_s)->isHidden());
    // 0000001 is digits 5 to 11 of the scanned 0123000000109942.
    QCOMPARE(again.context.data.stockSnapshot.cell(OpenPacksTable::Pack, 1), u"0000001"_s);
}

void TestShiftClosingTab::firstRegistrationOfNothingAsksFirst_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("ΟΧΙ") << false;
    QTest::newRow("ΝΑΙ") << true;
}

void TestShiftClosingTab::firstRegistrationOfNothingAsksFirst()
{
    QFETCH(bool, answer);
    TempFolders folders;
    prepareAgency(folders.dataDir(), false);
    Program p(folders);
    // Set before the click, because the question is asked and answered while click() runs.
    p.messenger.nextAnswer = answer;
    auto *red = p.control<QPushButton>(u"button7"_s);
    red->click();
    QCOMPARE(
        p.messenger.questions,
        QStringList {
            u"ΔΕΝ ΕΧΕΤΕ ΚΑΤΑΧΩΡΗΣΕΙ ΟΥΤΕ ΑΝΟΙΧΤΑ ΟΥΤΕ ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ. ΝΑ ΚΑΤΑΧΩΡΗΘΕΙ ΑΡΧΙΚΟ ΑΠΟΘΕΜΑ ΜΗΔΕΝ;"_s });
    // No leaves the button in place and no history file; yes hides the button and creates the
    // file, even with no stock.
    QCOMPARE(red->isHidden(), answer);
    QCOMPARE(QFileInfo::exists(folders.dataPath(SalesHistoryTable::descriptor().file)), answer);
}

QTEST_MAIN(TestShiftClosingTab)
#include "tst_shiftclosingtab.moc"
