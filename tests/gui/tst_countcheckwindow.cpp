// The check of the count through the program's window: a closing with a pack left unscanned
// shows "ΕΛΕΓΧΟΣ ΜΕΤΡΗΣΗΣ" first, ΑΚΥΡΟ saves nothing and ΣΥΝΕΧΕΙΑ closes as without it; a
// closing with nothing found runs with no window; the sales limit of velkaro.ini; and the
// button of the open-packs tab while counting.

#include "ProgramFixture.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

void scan(Program &p, const QString &barcode)
{
    auto *field = p.control<QLineEdit>(u"Edit1"_s);
    QTest::keyClicks(field, barcode);
    QTest::keyClick(field, Qt::Key_Return);
}

/// What a modal "ΕΛΕΓΧΟΣ ΜΕΤΡΗΣΗΣ" showed before a button was pressed on it.
struct Shown
{
    bool opened = false;
    QString title;
    QString summary;
    QStringList rows; // the cells of each row joined by " | "
};

/// The rows of the dialog's list, the cells of each joined by " | ".
QStringList rowsOf(const QDialog *dialog)
{
    QStringList rows;
    auto *list = dialog->findChild<QTableWidget *>(u"countCheckList"_s);
    for (int row = 0; row < list->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list->columnCount(); ++column)
            cells << list->item(row, column)->text();
        rows << cells.join(u" | "_s);
    }
    return rows;
}

/// The agency after a first closing with packs 1 and 2 of game 0123 at 100 tickets each, then
/// a clearing for a new count.
void closeFirstShiftAndClear(Program &p)
{
    scan(p, u"0123000000109942"_s);
    scan(p, u"0123000000209942"_s);
    QTest::mouseClick(p.control<QPushButton>(u"LMDButton1"_s), Qt::LeftButton);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(p.context.data.salesHistory.rowCount(), 3);
    QTest::mouseClick(p.control<QPushButton>(u"Button3"_s), Qt::LeftButton);
}

} // namespace

class TestCountCheckWindow : public QObject
{
    Q_OBJECT

private slots:
    void missedPackBeforeClosing_data();
    void missedPackBeforeClosing();
    void nothingFoundClosesWithoutAWindow();
    void salesOverTheLimit();
    void buttonWhileCounting();
    void sameCountAsTheLastClosing_data();
    void sameCountAsTheLastClosing();
};

void TestCountCheckWindow::missedPackBeforeClosing_data()
{
    QTest::addColumn<bool>("proceed");
    QTest::newRow("ΑΚΥΡΟ") << false;
    QTest::newRow("ΣΥΝΕΧΕΙΑ") << true;
}

void TestCountCheckWindow::missedPackBeforeClosing()
{
    QFETCH(bool, proceed);
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    Program p(folders);
    closeFirstShiftAndClear(p);
    // Pack 1 is forgotten; pack 2 sold 50 tickets.
    scan(p, u"0123000000204942"_s);
    const QMap<QString, QByteArray> before = filesIn(folders.dataDir());
    const int warnings = p.sounds.warnings;

    std::shared_ptr<Shown> shown = std::make_shared<Shown>();
    QTimer::singleShot(0, this, [shown, proceed] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        shown->opened = true;
        shown->title = dialog->windowTitle();
        shown->summary = dialog->findChild<QLabel *>(u"countCheckSummary"_s)->text();
        shown->rows = rowsOf(dialog);
        auto *cancel = dialog->findChild<QPushButton *>(u"countCheckCancel"_s);
        QCOMPARE(cancel->text(), u"ΑΚΥΡΟ"_s);
        QVERIFY(cancel->isDefault());
        auto *go = dialog->findChild<QPushButton *>(u"countCheckContinue"_s);
        QCOMPARE(go->text(), u"ΣΥΝΕΧΕΙΑ"_s);
        QTest::mouseClick(proceed ? go : cancel, Qt::LeftButton);
    });
    QTest::mouseClick(p.control<QPushButton>(u"LMDButton1"_s), Qt::LeftButton);

    QVERIFY(shown->opened);
    QCOMPARE(shown->title, u"ΕΛΕΓΧΟΣ ΜΕΤΡΗΣΗΣ"_s);
    QCOMPARE(shown->rows,
             QStringList { u"ΔΕΝ ΜΕΤΡΗΘΗΚΕ | 0123 | ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ | 0000001 | 100 |  | 200"_s });
    QCOMPARE(shown->summary,
             u"ΠΡΙΝ ΤΗΝ ΚΑΤΑΧΩΡΗΣΗ ΤΩΝ ΠΩΛΗΣΕΩΝ ΕΛΕΓΞΤΕ ΤΑ ΠΑΡΑΚΑΤΩ.\nΠΑΚΕΤΑ ΠΟΥ ΔΕΝ ΜΕΤΡΗΘΗΚΑΝ: 1. ΘΑ "
             u"ΜΕΤΡΗΘΟΥΝ ΩΣ "
             u"ΠΩΛΗΣΕΙΣ 200 ΕΥΡΩ ΠΟΥ ΤΟ ΤΑΜΕΙΟ ΔΕΝ ΕΙΔΕ."_s);
    QCOMPARE(p.sounds.warnings, warnings + 1);
    if (proceed) {
        QCOMPARE(p.context.data.salesHistory.rowCount(), 4);
        QVERIFY(!p.control<QPushButton>(u"LMDButton1"_s)->isEnabled());
    } else {
        // Back to counting, nothing saved, the button still there for the corrected count.
        QCOMPARE(filesIn(folders.dataDir()), before);
        QCOMPARE(p.context.data.salesHistory.rowCount(), 3);
        QVERIFY(p.control<QPushButton>(u"LMDButton1"_s)->isEnabled());
        QVERIFY(p.messenger.errors.isEmpty());
        QVERIFY(p.messenger.messages.isEmpty());
    }
}

void TestCountCheckWindow::nothingFoundClosesWithoutAWindow()
{
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    Program p(folders);
    closeFirstShiftAndClear(p);
    scan(p, u"0123000000104942"_s);
    scan(p, u"0123000000204942"_s);
    auto opened = std::make_shared<bool>(false);
    QTimer::singleShot(0, this, [opened] {
        if (auto *dialog = QApplication::activeModalWidget()) {
            *opened = true;
            dialog->close();
        }
    });
    QTest::mouseClick(p.control<QPushButton>(u"LMDButton1"_s), Qt::LeftButton);
    // No window ran an event loop: the timer fires only now.
    QCoreApplication::processEvents();
    QVERIFY(!*opened);
    QCOMPARE(p.context.data.salesHistory.rowCount(), 4);
    QCOMPARE(p.context.data.salesHistory.cell(8, 3), u"200"_s);
}

void TestCountCheckWindow::salesOverTheLimit()
{
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    AppConfig config = folders.config();
    config.salesLimit = u"150,50"_s;
    Program p(config);
    closeFirstShiftAndClear(p);
    // 50 tickets of each pack at 2 euro: 200 euro, more than the shop's limit.
    scan(p, u"0123000000104942"_s);
    scan(p, u"0123000000204942"_s);
    std::shared_ptr<QStringList> rows = std::make_shared<QStringList>();
    QTimer::singleShot(0, this, [rows] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        *rows = rowsOf(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"countCheckContinue"_s), Qt::LeftButton);
    });
    QTest::mouseClick(p.control<QPushButton>(u"LMDButton1"_s), Qt::LeftButton);
    QCOMPARE(
        *rows,
        QStringList { u"ΠΩΛΗΣΕΙΣ ΠΑΝΩ ΑΠΟ ΤΟ ΟΡΙΟ |  | ΟΡΙΟ ΠΩΛΗΣΕΩΝ ΒΑΡΔΙΑΣ: 150,50 |  |  |  | 200"_s });
    // Shown, not refused.
    QCOMPARE(p.context.data.salesHistory.rowCount(), 4);
}

void TestCountCheckWindow::buttonWhileCounting()
{
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    Program p(folders);
    closeFirstShiftAndClear(p);
    auto *button = p.control<QPushButton>(u"countCheckButton"_s);
    QCOMPARE(button->text(), u"ΕΛΕΓΧΟΣ ΜΕΤΡΗΣΗΣ"_s);

    // Nothing counted yet: both packs missing.
    std::shared_ptr<QStringList> rows = std::make_shared<QStringList>();
    std::shared_ptr<QString> summary = std::make_shared<QString>();
    QTimer::singleShot(0, this, [rows, summary] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        *summary = dialog->findChild<QLabel *>(u"countCheckSummary"_s)->text();
        for (const QString &row : rowsOf(dialog))
            *rows << row.section(u" | "_s, 3, 3);
        QVERIFY(!dialog->findChild<QPushButton *>(u"countCheckContinue"_s));
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"countCheckClose"_s), Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(*rows, (QStringList { u"0000001"_s, u"0000002"_s }));
    QVERIFY(summary->startsWith(u"Η ΜΕΤΡΗΣΗ ΩΣ ΤΩΡΑ ΣΕ ΣΧΕΣΗ ΜΕ ΤΗΝ ΤΕΛΕΥΤΑΙΑ ΚΑΤΑΧΩΡΗΣΗ ΠΩΛΗΣΕΩΝ."_s));
    QVERIFY(summary->contains(u"ΠΑΚΕΤΑ ΠΟΥ ΔΕΝ ΜΕΤΡΗΘΗΚΑΝ: 2. ΘΑ ΜΕΤΡΗΘΟΥΝ ΩΣ ΠΩΛΗΣΕΙΣ 400 ΕΥΡΩ"_s));

    // Both counted: a message instead of the window.
    scan(p, u"0123000000109942"_s);
    scan(p, u"0123000000209942"_s);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(
        p.messenger.messages,
        QStringList { u"Ο ΕΛΕΓΧΟΣ ΔΕΝ ΒΡΗΚΕ ΤΙΠΟΤΑ: ΚΑΘΕ ΠΑΚΕΤΟ ΤΗΣ ΤΕΛΕΥΤΑΙΑΣ ΚΑΤΑΧΩΡΗΣΗΣ ΕΙΝΑΙ ΜΕΤΡΗΜΕΝΟ Ή "
                      u"ΚΛΕΙΣΤΟ Ή ΕΦΥΓΕ ΜΕ ΚΑΤΑΓΡΑΦΗ."_s });
}

void TestCountCheckWindow::sameCountAsTheLastClosing_data()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("counted again the same") << false;
    QTest::newRow("pressed again after a restart") << true;
}

void TestCountCheckWindow::sameCountAsTheLastClosing()
{
    QFETCH(bool, restart);
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    auto p = std::make_unique<Program>(folders);
    if (restart) {
        // The count of the last closing is still in the table at the next start.
        scan(*p, u"0123000000109942"_s);
        scan(*p, u"0123000000209942"_s);
        QTest::mouseClick(p->control<QPushButton>(u"LMDButton1"_s), Qt::LeftButton);
        p.reset();
        p = std::make_unique<Program>(folders);
    } else {
        closeFirstShiftAndClear(*p);
        scan(*p, u"0123000000209942"_s);
        scan(*p, u"0123000000109942"_s);
    }
    QCOMPARE(p->context.data.salesHistory.rowCount(), 3);

    std::shared_ptr<QStringList> rows = std::make_shared<QStringList>();
    QTimer::singleShot(0, this, [rows] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        *rows = rowsOf(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"countCheckContinue"_s), Qt::LeftButton);
    });
    QTest::mouseClick(p->control<QPushButton>(u"LMDButton1"_s), Qt::LeftButton);
    QCOMPARE(*rows,
             QStringList { u"Η ΜΕΤΡΗΣΗ ΕΙΝΑΙ ΙΔΙΑ ΜΕ ΤΗΝ ΠΡΟΗΓΟΥΜΕΝΗ ΚΑΤΑΧΩΡΗΣΗ |  |  |  |  |  | "_s });
    // ΣΥΝΕΧΕΙΑ closes as always: a shift with no sales.
    QCOMPARE(p->context.data.salesHistory.rowCount(), 4);
    QCOMPARE(p->context.data.salesHistory.cell(8, 3), u"0"_s);
}

QTEST_MAIN(TestCountCheckWindow)
#include "tst_countcheckwindow.moc"
