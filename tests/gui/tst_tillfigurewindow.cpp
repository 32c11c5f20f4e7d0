// The till's figure beside the count at a closing, through the program's window: typed short,
// over or left empty, a text that is no amount refused and the window kept, ΑΚΥΡΟ saving
// nothing; read from the till's file when it is good, missing or damaged; the operators offered
// with the last one chosen first, also after a restart; the packs the count check listed kept
// with the shift; and the line the mail log and the printed summary carry for it, and the mail
// the owner receives.

#include "HostTools.h"
#include "ProgramFixture.h"
#include "SmtpRelay.h"
#include "closing/tables/ShiftTillTable.h"
#include "till/TillFigure.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives closings through simulated key presses and clicks, then compares the saved till row, the
// mail log, the printed PDF and the mailed body with expected texts. A typical scenario prepares a
// data folder, closes a first shift, clears, counts again and closes a second time. The till's
// window is modal, so its answer has to be queued before the click that opens it. A shared
// TillAnswer carries the input into that queued step and brings back what the window showed. The
// expected amounts rest on 2 euro a ticket: 100 tickets sold make 200.
void scan(Program &p, const QString &barcode)
{
    auto *field = p.control<QLineEdit>(u"Edit1"_s);
    QTest::keyClicks(field, barcode);
    QTest::keyClick(field, Qt::Key_Return);
}

/// What the operator does in the till's window, and what it showed.
struct TillAnswer
{
    // The first three fields are the caller's input, set before the closing. Left empty, this one
    // stands for a shift whose figure the operator does not give.
    QString typed; // into the till's field, when there is one
    // Must match an offered text exactly, since it is looked up with findText. Left empty, the
    // list is not touched and the operator offered first is taken.
    QString operatorName; // chosen from the list, when there is one
    bool proceed = true; // ΣΥΝΕΧΕΙΑ, or ΑΚΥΡΟ

    // From here down the fields are results, filled by answerTillWindow while the window is open.
    // Still false after a closing, this one means the window never came.
    bool opened = false;
    QString title;
    QString counted;
    // Stays empty when the window has no such label, so an empty text can also mean that no figure
    // from a file was shown.
    QString fromFile; // the figure read from the file, as shown
    bool hasField = false;
    QStringList operators; // as offered, in order
    // True only when the cancel button is the default one and also reads ΑΚΥΡΟ.
    bool cancelIsDefault = false;
};

// Gives null both when no modal window is open and when the open one is another dialog, which lets
// answerTillWindow treat the two cases alike and try again.
QDialog *tillWindow()
{
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    return dialog && dialog->objectName() == u"TillFigureDialog"_s ? dialog : nullptr;
}

/// Answers the next till's window as @p answer says, noting what it showed. Another window
/// before it (the count check closing) is waited out.
void answerTillWindow(QObject *context, const std::shared_ptr<TillAnswer> &answer, int tries = 50)
{
    // The timer fires inside the event loop the modal window runs, while the click that opened it
    // has not yet returned. The answer is captured as a shared pointer, so it lives as long as a
    // queued try still needs it.
    QTimer::singleShot(0, context, [context, answer, tries] {
        QDialog *dialog = tillWindow();
        if (!dialog && tries > 0) {
            // Each try queues the next with one less left: with the default of 50 the window is
            // looked for up to 51 times before the check below fails.
            answerTillWindow(context, answer, tries - 1);
            return;
        }
        QVERIFY(dialog);
        answer->opened = true;
        answer->title = dialog->windowTitle();
        answer->counted = dialog->findChild<QLabel *>(u"tillCountedSales"_s)->text();
        // The label and, further down, the operators' list and the typing field depend on the
        // configuration, so a missing one is noted as absent and not treated as a failure.
        if (auto *read = dialog->findChild<QLabel *>(u"tillSalesFromFile"_s))
            answer->fromFile = read->text();
        auto *cancel = dialog->findChild<QPushButton *>(u"tillCancel"_s);
        answer->cancelIsDefault = cancel->isDefault() && cancel->text() == u"ΑΚΥΡΟ"_s;
        if (auto *choice = dialog->findChild<QComboBox *>(u"operatorChoice"_s)) {
            for (int i = 0; i < choice->count(); ++i)
                answer->operators << choice->itemText(i);
            // Without this condition an empty name would be searched for, give -1 and clear the
            // choice, and the test of the operator taken as offered would lose its meaning.
            if (!answer->operatorName.isEmpty())
                choice->setCurrentIndex(choice->findText(answer->operatorName));
        }
        if (auto *field = dialog->findChild<QLineEdit *>(u"tillSalesField"_s)) {
            answer->hasField = true;
            typeText(field, answer->typed);
        }
        auto *go = dialog->findChild<QPushButton *>(u"tillContinue"_s);
        QCOMPARE(go->text(), u"ΣΥΝΕΧΕΙΑ"_s);
        // Either button is pressed only after everything has been read and filled in, because the
        // press closes the window. A cancel therefore discards a completed form, not an empty one.
        QTest::mouseClick(answer->proceed ? go : cancel, Qt::LeftButton);
    });
}

/// Closes with the till's window answered by @p answer (which may be null: no window expected).
void closeShift(Program &p, QObject *context, const std::shared_ptr<TillAnswer> &answer)
{
    // Queued before the click: the click does not return until the modal window is closed, so an
    // answer queued after it would come too late.
    if (answer)
        answerTillWindow(context, answer);
    QTest::mouseClick(p.control<QPushButton>(u"LMDButton1"_s), Qt::LeftButton);
    // Catches a window left open behind the closing, including one that appears where a null
    // answer said none should.
    QVERIFY(!QApplication::activeModalWidget());
    if (answer)
        QVERIFY(answer->opened);
}

/// A first closing of packs 1 and 2 of game 0123 at 100 tickets each, the till's window
/// answered with nothing typed, then a clearing; the clock then moves on an hour.
void closeFirstShiftAndClear(Program &p, QObject *context, const QString &operatorName = {})
{
    // The barcode reads as game 0123, pack 0000001, ticket 099 and two closing digits. Tickets
    // count from 000, so 099 stands for 100 tickets.
    scan(p, u"0123000000109942"_s);
    scan(p, u"0123000000209942"_s);
    auto answer = std::make_shared<TillAnswer>();
    answer->operatorName = operatorName;
    closeShift(p, context, answer);
    // The first closing leaves the sales history at 3 rows. The tests rely on this: a second
    // closing that saves makes it 4, a cancelled one leaves it at 3.
    QCOMPARE(p.context.data.salesHistory.rowCount(), 3);
    QTest::mouseClick(p.control<QPushButton>(u"Button3"_s), Qt::LeftButton);
    // The hour separates the two closings in time, so the second shift has a span of its own.
    p.clock.set(p.clock.now().addSecs(3600));
}

/// Both packs counted again with 50 tickets sold each: 200 euro of sales.
void countTwoHundred(Program &p)
{
    // From ticket 099 down to 049 is 50 tickets sold in each pack: 2 packs x 50 tickets x 2 euro =
    // 200.
    scan(p, u"0123000000104942"_s);
    scan(p, u"0123000000204942"_s);
}

/// The newest row beside the till as the file holds it.
QStringList savedTillRow(const TempFolders &folders)
{
    // Read back from the file on disk and not from the program's memory, so the row proves what
    // was really saved.
    Table saved(ShiftTillTable::descriptor().name);
    // An unreadable file gives a marker text in place of a row, so the comparison fails with a
    // readable reason.
    if (!TableFile::fromBytes(saved, readFile(folders.dataPath(u"tameio.zel"_s)), nullptr))
        return { u"<no file>"_s };
    return saved.rowTexts(saved.rowCount() - 1);
}

QStringList mailLogLines(const TempFolders &folders)
{
    // Lines are trimmed and blank ones dropped, so that the last entry is the last line with text,
    // whatever padding or line ends follow it.
    QStringList lines = QString::fromUtf8(readFile(folders.dataPath(u"mail.zel"_s))).split(u"\r\n"_s);
    for (QString &line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    return lines;
}

QString pdfText(const QString &path)
{
    // The "-" makes pdftotext write to its standard output, which is where the text is taken from.
    // A run that does not finish gives an empty text, and the caller's comparison then fails.
    const HostRun run = hostRun(u"pdftotext"_s, { u"-layout"_s, hostPath(path), u"-"_s }, {}, {}, {}, 30000);
    return run.finished ? QString::fromUtf8(run.output) : QString();
}

QString decimal(const QString &text)
{
    // Expected amounts are written with a comma and turned into the system's own separator: 12,5
    // becomes 12.5 where the point is used. Every comma is replaced, so the text may hold none
    // that is not a decimal separator.
    QString written = text;
    return written.replace(u',', QLocale::system().decimalPoint());
}

AppConfig configAsking(const TempFolders &folders, AppConfig::TillSales mode = AppConfig::TillSales::Ask)
{
    // Works on a copy of the folders' configuration, so a test can go on to add operators or mail
    // settings to its own.
    AppConfig config = folders.config();
    config.tillSales = mode;
    return config;
}

} // namespace

// The class holds no state: each test builds its own folders and Program, so the tests do not
// depend on their order. A slot ending in _data feeds the rows to the test of the same name.
class TestTillFigureWindow : public QObject
{
    Q_OBJECT

private slots:
    void typedFigure_data();
    void typedFigure();
    void amountRefusedKeepsTheWindow();
    void cancelSavesNothing();
    void figureFromTheTillsFile_data();
    void figureFromTheTillsFile();
    void operatorsOfferedLastChosenFirst();
    void confirmedSoldOutKeptWithTheShift();
    void offAsksNothing();
    void tillLineInTheMailedReport_data();
    void tillLineInTheMailedReport();
};

void TestTillFigureWindow::typedFigure_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("till");
    QTest::addColumn<QString>("difference");
    QTest::addColumn<QString>("line");
    // 180 typed against 200 counted gives -20, a shortage.
    QTest::newRow("short") << u"180"_s << u"180"_s << u"-20"_s << u"ΔΙΑΦΟΡΑ ΤΑΜΕΙΟΥ:-20 (ΕΛΛΕΙΜΜΑ)"_s;
    // 212,50 - 200 = 12,5, a surplus. The trailing zero is not kept: the figure is saved as 212,5.
    // Only the expected texts follow the system's separator; the typed one stays with its comma.
    QTest::newRow("over, decimals") << u"212,50"_s << decimal(u"212,5"_s) << decimal(u"12,5"_s)
                                    << decimal(u"ΔΙΑΦΟΡΑ ΤΑΜΕΙΟΥ:12,5 (ΠΛΕΟΝΑΣΜΑ)"_s);
    // A point is accepted as well as a comma. With no difference the line ends at the 0, without a
    // word in brackets.
    QTest::newRow("point as separator") << u"200.00"_s << u"200"_s << u"0"_s << u"ΔΙΑΦΟΡΑ ΤΑΜΕΙΟΥ:0"_s;
    // Nothing typed is not a zero: figure and difference are both saved empty, where a typed 0
    // would mean a shortage of 200.
    QTest::newRow("empty") << u""_s << u""_s << u""_s
                           << u"ΔΙΑΦΟΡΑ ΤΑΜΕΙΟΥ:ΔΕΝ ΔΟΘΗΚΑΝ ΟΙ ΠΩΛΗΣΕΙΣ ΤΟΥ ΤΑΜΕΙΟΥ"_s;
}

void TestTillFigureWindow::typedFigure()
{
    QFETCH(QString, typed);
    QFETCH(QString, till);
    QFETCH(QString, difference);
    QFETCH(QString, line);
    TempFolders folders;
    // Automatic printing is switched on because the test later reads the summary.pdf this closing
    // prints.
    prepareOneGameAgency(folders.dataDir(),
                         { { SettingsRow::AutoPrint, u"1"_s }, { SettingsRow::OrderSuggestion, u"0"_s } },
                         true);
    Program p(configAsking(folders));
    closeFirstShiftAndClear(p, this);
    countTwoHundred(p);

    auto answer = std::make_shared<TillAnswer>();
    answer->typed = typed;
    closeShift(p, this, answer);

    QCOMPARE(answer->title, u"ΚΑΤΑΧΩΡΗΣΗ ΠΩΛΗΣΕΩΝ"_s);
    QCOMPARE(answer->counted, u"200"_s);
    QVERIFY(answer->hasField);
    QVERIFY(answer->cancelIsDefault);
    QVERIFY(answer->operators.isEmpty());
    QCOMPARE(p.context.data.salesHistory.rowCount(), 4);
    const QStringList history = p.context.data.salesHistory.rowTexts(3);
    const QStringList row = savedTillRow(folders);
    // In order: the row's number, two columns that must equal those of the same closing in the
    // sales history, the operator, the counted sales, the till's figure, the difference and the
    // packs confirmed as sold out.
    QCOMPARE(row.mid(0, 8),
             (QStringList { u"2"_s, history[1], history[2], u""_s, u"200"_s, till, difference, u""_s }));

    // The mail log's block of the shift ends with the till's line.
    const QStringList mail = mailLogLines(folders);
    // This comparison has to come before last(): on an empty log value() gives an empty text and
    // the test stops here, while last() needs at least one line.
    QCOMPARE(mail.value(mail.size() - 2), u"ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ:200"_s);
    QCOMPARE(mail.last(), line);
    // So does the printed summary of the shift.
    QStringList printed = pdfText(p.printDir.filePath(u"summary.pdf"_s)).split(u'\n', Qt::SkipEmptyParts);
    for (QString &printedLine : printed)
        printedLine = printedLine.trimmed();
    printed.removeAll(QString());
    QCOMPARE(printed.value(printed.size() - 2), u"-- ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ:200"_s);
    QCOMPARE(printed.last(), u"-- "_s + line);
}

void TestTillFigureWindow::amountRefusedKeepsTheWindow()
{
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), { { SettingsRow::OrderSuggestion, u"0"_s } }, true);
    AppConfig config = configAsking(folders);
    config.operators = { u"Μαρία"_s, u"Γιώργος"_s };
    Program p(config);
    closeFirstShiftAndClear(p, this);
    countTwoHundred(p);

    auto refusals = std::make_shared<QStringList>();
    auto squeezed = std::make_shared<QStringList>();
    // A single try is enough here: both packs were counted again, so no count check comes before
    // the till's window.
    QTimer::singleShot(0, this, [refusals, squeezed] {
        QDialog *dialog = tillWindow();
        QVERIFY(dialog);
        auto *field = dialog->findChild<QLineEdit *>(u"tillSalesField"_s);
        auto *go = dialog->findChild<QPushButton *>(u"tillContinue"_s);
        auto *error = dialog->findChild<QLabel *>(u"tillSalesError"_s);
        auto *choice = dialog->findChild<QComboBox *>(u"operatorChoice"_s);
        // One text for each reason to refuse: a letter, a thousands separator beside the decimal
        // one, a negative amount, and three decimals.
        for (const QString &bad : { u"12α"_s, u"1.234,50"_s, u"-20"_s, u"10,555"_s }) {
            field->clear();
            typeText(field, bad);
            QTest::mouseClick(go, Qt::LeftButton);
            QVERIFY2(dialog->isVisible(), qPrintable(bad));
            QVERIFY(error->isVisible());
            *refusals << error->text();
            // The refusal takes room of its own: the field, the operators and the text stay whole.
            QCoreApplication::sendPostedEvents();
            // A part whose height depends on its width, such as wrapped text, is measured at its
            // present width; the others by their minimum size hint. Posted events are sent first
            // so that the layout has already made room for the message.
            for (QWidget *part : std::initializer_list<QWidget *> { field, choice, error }) {
                const int needed = part->hasHeightForWidth() ? part->heightForWidth(part->width())
                                                             : part->minimumSizeHint().height();
                if (part->height() < needed)
                    *squeezed
                        << u"%1 %2: %3 < %4"_s.arg(bad, part->objectName()).arg(part->height()).arg(needed);
            }
        }
        // A valid amount after the refusals closes the window. Without it the click on the closing
        // button would not return.
        field->clear();
        typeText(field, u"190"_s);
        QTest::mouseClick(go, Qt::LeftButton);
    });
    QTest::mouseClick(p.control<QPushButton>(u"LMDButton1"_s), Qt::LeftButton);

    // Checked before the texts are read: four entries also show that the queued step got through
    // every refused text.
    QCOMPARE(refusals->size(), 4);
    QVERIFY2(squeezed->isEmpty(), qPrintable(squeezed->join(u"; "_s)));
    QCOMPARE(refusals->first(),
             u"ΤΟ «12α» ΔΕΝ ΕΙΝΑΙ ΠΟΣΟ. ΓΡΑΨΤΕ ΤΙΣ ΠΩΛΗΣΕΙΣ ΣΚΡΑΤΣ ΤΟΥ ΤΑΜΕΙΟΥ ΜΕ ΕΩΣ ΔΥΟ "
             u"ΔΕΚΑΔΙΚΑ (Π.Χ. 1234,50) Ή ΑΦΗΣΤΕ ΤΟ ΠΕΔΙΟ ΚΕΝΟ."_s);
    QVERIFY(refusals->at(1).startsWith(u"ΤΟ «1.234,50» ΔΕΝ ΕΙΝΑΙ ΠΟΣΟ."_s));
    QVERIFY(p.messenger.errors.isEmpty());
    // 190 - 200 = -10: the refused texts left nothing in the saved row.
    QCOMPARE(savedTillRow(folders).mid(4, 3), (QStringList { u"200"_s, u"190"_s, u"-10"_s }));
}

void TestTillFigureWindow::cancelSavesNothing()
{
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), { { SettingsRow::OrderSuggestion, u"0"_s } }, true);
    AppConfig config = configAsking(folders);
    config.operators = { u"Μαρία"_s, u"Γιώργος"_s };
    Program p(config);
    closeFirstShiftAndClear(p, this);
    countTwoHundred(p);
    // Taken after the first closing and the new count, so that any difference found later comes
    // from the cancelled closing alone.
    const QMap<QString, QByteArray> before = filesIn(folders.dataDir());
    const QMap<QString, QByteArray> exchangeBefore = filesIn(folders.exchangeDir());

    auto answer = std::make_shared<TillAnswer>();
    answer->typed = u"150"_s;
    answer->operatorName = u"Γιώργος"_s;
    answer->proceed = false;
    closeShift(p, this, answer);

    QCOMPARE(filesIn(folders.dataDir()), before);
    QCOMPARE(filesIn(folders.exchangeDir()), exchangeBefore);
    QCOMPARE(p.context.data.salesHistory.rowCount(), 3);
    // Still the 2 rows the first closing left: the cancelled one is not kept in memory either.
    QCOMPARE(p.context.data.shiftTill.rowCount(), 2);
    QVERIFY(p.control<QPushButton>(u"LMDButton1"_s)->isEnabled());
    QVERIFY(p.messenger.messages.isEmpty());
    QVERIFY(p.messenger.errors.isEmpty());
    QCOMPARE(p.sounds.beeps, 1); // the first closing's

    // The count stands; a second press closes it.
    auto again = std::make_shared<TillAnswer>();
    again->typed = u"150"_s;
    closeShift(p, this, again);
    QCOMPARE(p.context.data.salesHistory.rowCount(), 4);
    // 150 - 200 = -50, from the same count and without scanning again.
    QCOMPARE(savedTillRow(folders).mid(4, 3), (QStringList { u"200"_s, u"150"_s, u"-50"_s }));
}

void TestTillFigureWindow::figureFromTheTillsFile_data()
{
    QTest::addColumn<QString>("file"); // "good", "missing", "damaged"
    QTest::addColumn<bool>("withOperators");
    QTest::addColumn<QString>("till");
    QTest::addColumn<QString>("shown");
    // Without operators there is nothing to ask in this mode, so no window opens and the shown
    // text stays empty although 230 is read and saved.
    QTest::newRow("good") << u"good"_s << false << u"230"_s << u""_s;
    QTest::newRow("good, operators") << u"good"_s << true << u"230"_s << u"230"_s;
    QTest::newRow("missing") << u"missing"_s << false << u""_s << u""_s;
    QTest::newRow("missing, operators") << u"missing"_s << true << u""_s << u"ΔΕΝ ΔΟΘΗΚΑΝ ΑΠΟ ΤΟ ΤΑΜΕΙΟ"_s;
    QTest::newRow("damaged") << u"damaged"_s << false << u""_s << u""_s;
    // A figure from before the previous closing belongs to an earlier shift, so it counts as not
    // given.
    QTest::newRow("stale") << u"stale"_s << false << u""_s << u""_s;
}

void TestTillFigureWindow::figureFromTheTillsFile()
{
    QFETCH(QString, file);
    QFETCH(bool, withOperators);
    QFETCH(QString, till);
    QFETCH(QString, shown);
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), { { SettingsRow::OrderSuggestion, u"0"_s } }, true);
    AppConfig config = configAsking(folders, AppConfig::TillSales::File);
    if (withOperators)
        config.operators = { u"Μαρία"_s };
    Program p(config);
    const TextCipher &crypt1 = p.context.ciphers.crypt1;
    const QString path = folders.exchangeDir() + TillFigure::FileName;

    // The first closing finds no file.
    scan(p, u"0123000000109942"_s);
    scan(p, u"0123000000209942"_s);
    // The shared helper for the first closing is not used because it expects a window, and here
    // one opens only when there are operators.
    closeShift(p, this, withOperators ? std::make_shared<TillAnswer>() : nullptr);
    QTest::mouseClick(p.control<QPushButton>(u"Button3"_s), Qt::LeftButton);
    const QDateTime firstClosing = p.clock.now();
    p.clock.set(firstClosing.addSecs(3600));
    countTwoHundred(p);

    // The second closing comes 3600 seconds after the first. The good file is dated 3000 seconds
    // after it, inside the shift; the stale one 60 seconds before it. For "missing" no branch
    // applies and nothing is written.
    if (file == u"good"_s)
        QVERIFY(writeFile(path, TillFigure::fileBytes(firstClosing.addSecs(3000), u"230"_s, crypt1)));
    else if (file == u"damaged"_s)
        QVERIFY(writeFile(path, "0123456789ABCDEF\r\n"));
    else if (file == u"stale"_s)
        QVERIFY(writeFile(path, TillFigure::fileBytes(firstClosing.addSecs(-60), u"230"_s, crypt1)));

    std::shared_ptr<TillAnswer> answer = withOperators ? std::make_shared<TillAnswer>() : nullptr;
    closeShift(p, this, answer);
    if (answer) {
        QVERIFY(!answer->hasField);
        QCOMPARE(answer->fromFile, shown);
        QCOMPARE(answer->operators, QStringList { u"Μαρία"_s });
    }
    // Never an error: the closing is saved whatever the file.
    QVERIFY(p.messenger.errors.isEmpty());
    QVERIFY(p.messenger.messages.isEmpty());
    QCOMPARE(p.context.data.salesHistory.rowCount(), 4);
    const QStringList row = savedTillRow(folders);
    QCOMPARE(row.value(ShiftTillTable::Operator), withOperators ? u"Μαρία"_s : QString());
    QCOMPARE(row.value(ShiftTillTable::Till), till);
    // 230 - 200 = 30; without a figure the difference stays empty and not 0.
    QCOMPARE(row.value(ShiftTillTable::Difference), till.isEmpty() ? QString() : u"30"_s);
}

void TestTillFigureWindow::operatorsOfferedLastChosenFirst()
{
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), { { SettingsRow::OrderSuggestion, u"0"_s } }, true);
    AppConfig config = configAsking(folders);
    config.operators = { u"Μαρία"_s, u"Γιώργος"_s, u"Ελένη"_s };
    {
        // The inner block ends this Program before the next one starts on the same folders, so the
        // second can know the last operator only from what was saved.
        Program p(config);
        closeFirstShiftAndClear(p, this, u"Γιώργος"_s);
        countTwoHundred(p);
        auto answer = std::make_shared<TillAnswer>();
        closeShift(p, this, answer);
        // The last one chosen moves to the front and the others keep the order of the
        // configuration.
        QCOMPARE(answer->operators, (QStringList { u"Γιώργος"_s, u"Μαρία"_s, u"Ελένη"_s }));
        // Taken as offered.
        QCOMPARE(savedTillRow(folders).value(ShiftTillTable::Operator), u"Γιώργος"_s);
    }
    {
        // A restart offers the last one first too; another choice is recorded.
        Program p(config);
        QTest::mouseClick(p.control<QPushButton>(u"Button3"_s), Qt::LeftButton);
        // From ticket 049 to 039 is 10 tickets in each pack: 20 tickets x 2 euro = 40, which the
        // typed 40 matches with a difference of 0.
        scan(p, u"0123000000103942"_s);
        scan(p, u"0123000000203942"_s);
        auto answer = std::make_shared<TillAnswer>();
        answer->operatorName = u"Ελένη"_s;
        answer->typed = u"40"_s;
        closeShift(p, this, answer);
        QCOMPARE(answer->operators, (QStringList { u"Γιώργος"_s, u"Μαρία"_s, u"Ελένη"_s }));
        QCOMPARE(savedTillRow(folders).mid(3, 4), (QStringList { u"Ελένη"_s, u"40"_s, u"40"_s, u"0"_s }));
    }
}

void TestTillFigureWindow::confirmedSoldOutKeptWithTheShift()
{
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), { { SettingsRow::OrderSuggestion, u"0"_s } }, true);
    Program p(configAsking(folders));
    closeFirstShiftAndClear(p, this);
    // Pack 1 is not counted again; the count check lists it, the operator goes on.
    scan(p, u"0123000000204942"_s);
    auto answer = std::make_shared<TillAnswer>();
    answer->typed = u"300"_s;
    QTimer::singleShot(0, this, [this, answer] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog && dialog->objectName() == u"CountCheckDialog"_s);
        // Queued before the count check is answered, since the till's window follows from that
        // click. Its repeated tries bridge the moment while the count check is still closing.
        answerTillWindow(this, answer);
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"countCheckContinue"_s), Qt::LeftButton);
    });
    QTest::mouseClick(p.control<QPushButton>(u"LMDButton1"_s), Qt::LeftButton);
    QVERIFY(answer->opened);
    // Pack 1 counts as sold out with its 100 tickets, pack 2 sold 50: 150 x 2 euro = 300.
    QCOMPARE(answer->counted, u"300"_s);
    QCOMPARE(savedTillRow(folders).mid(4, 4),
             (QStringList { u"300"_s, u"300"_s, u"0"_s, u"0123-0000001"_s }));
}

void TestTillFigureWindow::offAsksNothing()
{
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), { { SettingsRow::OrderSuggestion, u"0"_s } }, true);
    AppConfig config = configAsking(folders, AppConfig::TillSales::Off);
    config.operators = { u"Μαρία"_s };
    Program p(config);
    scan(p, u"0123000000109942"_s);
    // The null answer states that no window may open, even though an operator is configured.
    closeShift(p, this, nullptr);
    QCOMPARE(p.context.data.salesHistory.rowCount(), 3);
    // The shift is still kept beside the till, as not given; the mail log is as it always was.
    QCOMPARE(savedTillRow(folders).mid(3, 4), (QStringList { u""_s, u"-200"_s, u""_s, u""_s }));
    // The sales line is the last one, so no till's line was added after it. The amount is 100
    // tickets x 2 euro with a minus sign, as this first closing gives it.
    QCOMPARE(mailLogLines(folders).last(), u"ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ:-200"_s);
}

void TestTillFigureWindow::tillLineInTheMailedReport_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");
    QTest::newRow("short") << u"180"_s << u"ΔΙΑΦΟΡΑ ΤΑΜΕΙΟΥ:-20 (ΕΛΛΕΙΜΜΑ)"_s;
    QTest::newRow("none given") << u""_s << u"ΔΙΑΦΟΡΑ ΤΑΜΕΙΟΥ:ΔΕΝ ΔΟΘΗΚΑΝ ΟΙ ΠΩΛΗΣΕΙΣ ΤΟΥ ΤΑΜΕΙΟΥ"_s;
}

void TestTillFigureWindow::tillLineInTheMailedReport()
{
    QFETCH(QString, typed);
    QFETCH(QString, line);
    SmtpRelay relay;
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(),
                         { { SettingsRow::OrderSuggestion, u"0"_s },
                           { SettingsRow::MailReport, u"1"_s },
                           { SettingsRow::ContactEmail, u"owner@example.gr"_s },
                           { SettingsRow::MailUser, SmtpRelay::User },
                           { SettingsRow::MailPassword, SmtpRelay::Password } },
                         true);
    AppConfig config = configAsking(folders);
    // Host, port and certificate file all come from the test's own relay, so the mail goes there.
    config.mailHost = relay.relay().host;
    config.mailPort = relay.port();
    config.mailCaFile = relay.caFile();
    Program p(config);
    // Must exist before the first closing, or that closing's report could finish without being
    // counted.
    QSignalSpy finished(&p.context.mailReports, &MailReports::reportFinished);
    // The first closing's report goes before the second closing, which then sends its own.
    closeFirstShiftAndClear(p, this);
    // Waiting here fixes the order of the mails, so that message 2 below is surely the second
    // closing's.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
    countTwoHundred(p);
    auto answer = std::make_shared<TillAnswer>();
    answer->typed = typed;
    closeShift(p, this, answer);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 15000);
    // The signal's first argument tells whether the report succeeded; the count alone would also
    // rise for a failed one.
    QVERIFY(finished.last().first().toBool());
    QCOMPARE(relay.messageCount(), 2);

    // The shift's block, its till's line last, then the report's closing heading.
    const QStringList body = SmtpRelay::bodyOf(relay.message(2)).split(u"<br>"_s);
    QCOMPARE(body.value(0), u"ΚΛΕΙΣΙΜΟ ΒΑΡΔΙΑΣ"_s);
    QCOMPARE(body.value(8), u"ΠΩΛΗΣΕΙΣ ΒΑΡΔΙΑΣ:200"_s);
    QCOMPARE(body.value(9), line);
    QCOMPARE(body.value(10), u"----------------------------------- "_s);
    QVERIFY(p.messenger.errors.isEmpty());
}

QTEST_MAIN(TestTillFigureWindow)
#include "tst_tillfigurewindow.moc"
