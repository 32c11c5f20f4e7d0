/*
 * Drives the whole program by mouse and keyboard and checks how a refused entry is reported in the
 * status panel: the reason appears there in red, goes after a set time, and the keyboard focus
 * stays on the control that was used. In the table-driven test each row names a starting state, an
 * entry and what must follow from it; prepare() brings the program to that state, the sound and
 * message counts are then noted, and enter() plays the entry. The other test uses a failing backup
 * to check what the panel shows once a refusal has gone: the standing text as it is by then, not
 * as it was when the refusal came.
 */
#include "ProgramFixture.h"
#include "app/ui/StatusPanel.h"
#include "config/SettingsRows.h"
#include "packs/PackRegistry.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

/// What the agency holds before the refused entry.
enum class Before {
    Nothing,
    RegistryInUse, // the registry holds 0123 0000002 only
    LooseTicket, // "ΡΕΤΑΛΙΑ", and a loose ticket of 0123 0000001 scanned
    Received, // 0123 0000001 received: a closed pack
    Opened, // 0123 0000005 scanned: an open pack
};

void scan(QLineEdit *field, const QString &barcode)
{
    // The click gives the field the focus, which the test later expects to find still there after
    // the refusal.
    QTest::mouseClick(field, Qt::LeftButton);
    typeText(field, barcode);
    QTest::keyClick(field, Qt::Key_Return);
}

// May leave another tab in front than the one the entry needs, so the caller selects its tab
// afterwards. Sounds and messages caused here do not count, because the caller notes its totals
// only after this returns.
void prepare(Program &p, Before before)
{
    QTabWidget *tabs = p.control<QTabWidget>(u"LMDPageControl1"_s);
    switch (before) {
    case Before::Nothing:
        break;
    case Before::RegistryInUse:
        // Replaces the "0" that the test wrote before the program started.
        p.context.data.settings.setValue(SettingsRow::Registry, u"1"_s);
        // Written straight into the data, with no reception played. Pack 0000002 is the only
        // entry, so receiving it again is refused, and so is scanning 0000001.
        p.context.data.registry
            = u"#"_s + PackRegistry::entry(p.context.ciphers.crypt2, u"0123"_s, u"0000002"_s);
        break;
    case Before::LooseTicket:
        clickTab(tabs, 1);
        // The argument is the button's id in the group, not its position on the screen.
        QTest::mouseClick(p.control<QButtonGroup>(u"RADIOGROUP1Buttons"_s)->button(2), Qt::LeftButton);
        // The barcode reads as game 0123, pack 0000001, ticket 033 and two last digits, 42: 4 + 7
        // + 3 + 2 = 16 characters.
        scan(p.control<QLineEdit>(u"Edit1"_s), u"0123000000103342"_s);
        break;
    case Before::Received:
        clickTab(tabs, 2);
        scan(p.control<QLineEdit>(u"Edit2"_s), u"0123000000100042"_s);
        break;
    case Before::Opened:
        clickTab(tabs, 1);
        scan(p.control<QLineEdit>(u"Edit1"_s), u"0123000000504042"_s);
        break;
    }
}

/// The operator's entry: a barcode into a scan field and Enter; the three catalogue fields
/// (the parts of @p typed between line breaks) each ended with Enter, the last Enter on the
/// button; or a click on the button.
void enter(Program &p, const QString &control, const QString &typed)
{
    if (control == u"Button6") {
        // Empty parts are kept: "0777\n\n2" gives "0777", "" and "2", so the description stays
        // empty and the value still lands in the third field.
        const QStringList parts = typed.split(u'\n');
        const QStringList fields { u"Edit9"_s, u"Edit10"_s, u"Edit11"_s };
        // Only the first field is clicked. The others must receive the focus from the Enter in the
        // field before, which the check in the loop proves.
        QTest::mouseClick(p.control<QLineEdit>(fields[0]), Qt::LeftButton);
        for (int i = 0; i < fields.size(); ++i) {
            auto *field = p.control<QLineEdit>(fields[i]);
            // A failure here leaves only enter(); it is recorded, but the calling test still goes
            // on to its own checks.
            QVERIFY(field->hasFocus());
            typeText(field, parts.value(i));
            QTest::keyClick(field, Qt::Key_Return);
        }
        auto *button = p.control<QPushButton>(control);
        QVERIFY(button->hasFocus());
        QTest::keyClick(button, Qt::Key_Return);
    } else if (control == u"Button27") {
        QTest::mouseClick(p.control<QPushButton>(control), Qt::LeftButton);
    } else {
        scan(p.control<QLineEdit>(control), typed);
    }
}

/// Pixels of @p widget drawn in a strong red, as the refusals are written.
int redPixels(QWidget *widget)
{
    // Reads what is really painted, so a reason written in the wrong colour is noticed. The count
    // varies with font and screen scale, so the callers only tell zero from more than zero.
    const QImage image = widget->grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pure red (255, 0, 0) counts; black text and the pale edge of a letter, such as (255,
            // 128, 128), do not.
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                ++red;
        }
    }
    return red;
}

} // namespace

// Lets the test table carry the enum in a column. The macro specialises a Qt template, so it
// stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Before)

class TestRefusalStatus : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the function ending in _data first, then runs the test of the same name once
    // for each row.
    void refusalIsShownAndGoes_data();
    void refusalIsShownAndGoes();
    void standingTextComesBack();
};

void TestRefusalStatus::refusalIsShownAndGoes_data()
{
    // The values of a row must follow the order of these columns. "control" is used twice: it
    // receives the entry and must hold the focus afterwards. "warnings" and "messages" are how
    // many the entry itself adds, not totals.
    QTest::addColumn<Before>("before");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<int>("messages");

    const QString shortCode = u"ΛΑΘΟΣ ΜΗΚΟΣ ΚΩΔΙΚΟΥ: 15 ΧΑΡΑΚΤΗΡΕΣ ΑΝΤΙ ΓΙΑ 16"_s;
    // In "01230000001AB947" the first 4 + 7 characters are game and pack; the next three, "AB9",
    // stand where the ticket number belongs and are quoted in the reason.
    const QString letters = u"ΛΑΘΟΣ ΑΡΙΘΜΟΣ ΕΙΣΙΤΗΡΙΟΥ «AB9» ΑΝΤΙ ΓΙΑ 3 ΨΗΦΙΑ"_s;
    const QString unknownGame = u"ΑΓΝΩΣΤΟΣ ΚΩΔΙΚΟΣ ΠΑΙΧΝΙΔΙΟΥ 1021"_s;

    QTest::newRow("scan: 15 characters")
        << Before::Nothing << 1 << u"Edit1"_s << u"012300000010094"_s << shortCode << 1 << 0;
    // The singular has its own word, unlike the plural in the text for 15 characters.
    QTest::newRow("scan: one character") << Before::Nothing << 1 << u"Edit1"_s << u"7"_s
                                         << u"ΛΑΘΟΣ ΜΗΚΟΣ ΚΩΔΙΚΟΥ: 1 ΧΑΡΑΚΤΗΡΑΣ ΑΝΤΙ ΓΙΑ 16"_s << 1 << 0;
    QTest::newRow("scan: ticket number of letters")
        << Before::Nothing << 1 << u"Edit1"_s << u"01230000001AB947"_s << letters << 1 << 0;
    QTest::newRow("scan: ticket number in Greek")
        << Before::Nothing << 1 << u"Edit1"_s << u"01230000001ΑΒΓ47"_s
        << u"ΛΑΘΟΣ ΑΡΙΘΜΟΣ ΕΙΣΙΤΗΡΙΟΥ «ΑΒΓ» ΑΝΤΙ ΓΙΑ 3 ΨΗΦΙΑ"_s << 1 << 0;
    QTest::newRow("scan: unknown game")
        << Before::Nothing << 1 << u"Edit1"_s << u"1021010000100947"_s << unknownGame << 1 << 0;
    // The message count of 1 shows that this refusal also goes to the messenger, beside the panel.
    QTest::newRow("scan: pack never received")
        << Before::RegistryInUse << 1 << u"Edit1"_s << u"0123000000100947"_s
        << u"ΤΟ ΠΑΚΕΤΟ 0123 0000001 ΔΕΝ ΕΧΕΙ ΠΑΡΑΛΗΦΘΕΙ"_s << 1 << 1;
    QTest::newRow("scan: loose ticket of another pack")
        << Before::LooseTicket << 1 << u"Edit1"_s << u"0123000000201042"_s
        << u"ΡΕΤΑΛΙΑ: ΑΝΑΜΕΝΕΤΑΙ ΤΟ ΠΑΚΕΤΟ 0123 0000001"_s << 1 << 0;

    QTest::newRow("reception: 15 characters")
        << Before::Nothing << 2 << u"Edit2"_s << u"012300000010094"_s << shortCode << 1 << 0;
    QTest::newRow("reception: ticket number of letters")
        << Before::Nothing << 2 << u"Edit2"_s << u"01230000001AB947"_s << letters << 1 << 0;
    QTest::newRow("reception: unknown game")
        << Before::Nothing << 2 << u"Edit2"_s << u"1021010000100947"_s << unknownGame << 1 << 0;
    QTest::newRow("reception: in the registry")
        << Before::RegistryInUse << 2 << u"Edit2"_s << u"0123000000200042"_s
        << u"ΤΟ ΠΑΚΕΤΟ 0123 0000002 ΕΙΝΑΙ ΗΔΗ ΣΤΗ ΒΑΣΗ"_s << 1 << 1;
    // Silent before: no sound, no message.
    QTest::newRow("reception: a closed pack") << Before::Received << 2 << u"Edit2"_s << u"0123000000100042"_s
                                              << u"ΤΟ ΠΑΚΕΤΟ 0123 0000001 ΕΙΝΑΙ ΗΔΗ ΣΤΑ ΚΛΕΙΣΤΑ"_s << 0 << 0;
    QTest::newRow("reception: an open pack") << Before::Opened << 2 << u"Edit2"_s << u"0123000000500042"_s
                                             << u"ΤΟ ΠΑΚΕΤΟ 0123 0000005 ΕΙΝΑΙ ΗΔΗ ΑΝΟΙΧΤΟ"_s << 0 << 0;
    QTest::newRow("check: 15 characters")
        << Before::Received << 2 << u"Edit15"_s << u"012300000010094"_s << shortCode << 1 << 0;

    // Refused in silence before: the entry fields keep their text.
    QTest::newRow("catalogue: code of letters")
        << Before::Nothing << 5 << u"Button6"_s << u"12a\nΛΑΧΕΙΟ\n2"_s
        << u"Ο ΚΩΔΙΚΟΣ ΠΡΕΠΕΙ ΝΑ ΕΙΝΑΙ ΑΡΙΘΜΟΣ ΠΑΝΩ ΑΠΟ 0"_s << 0 << 0;
    QTest::newRow("catalogue: no description") << Before::Nothing << 5 << u"Button6"_s << u"0777\n\n2"_s
                                               << u"ΛΕΙΠΕΙ Η ΠΕΡΙΓΡΑΦΗ ΤΟΥ ΠΑΙΧΝΙΔΙΟΥ"_s << 0 << 0;
    QTest::newRow("catalogue: value 0") << Before::Nothing << 5 << u"Button6"_s << u"0777\nΛΑΧΕΙΟ\n0"_s
                                        << u"Η ΑΞΙΑ ΠΡΕΠΕΙ ΝΑ ΕΙΝΑΙ ΠΟΣΟ ΠΑΝΩ ΑΠΟ 0"_s << 0 << 0;
    QTest::newRow("catalogue: code already there")
        << Before::Nothing << 5 << u"Button6"_s << u"0123\nΛΑΧΕΙΟ\n2"_s << u"Ο ΚΩΔΙΚΟΣ 0123 ΥΠΑΡΧΕΙ ΗΔΗ"_s
        << 0 << 0;
    // This entry is only a click, so the typed text is left empty and unused.
    QTest::newRow("order with nothing short")
        << Before::Nothing << 5 << u"Button27"_s << QString()
        << u"ΤΙΠΟΤΑ ΓΙΑ ΠΑΡΑΓΓΕΛΙΑ: ΚΑΝΕΝΑ ΠΑΙΧΝΙΔΙ ΔΕΝ ΛΕΙΠΕΙ"_s << 0 << 0;
}

void TestRefusalStatus::refusalIsShownAndGoes()
{
    QFETCH(Before, before);
    QFETCH(int, tab);
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    QFETCH(int, warnings);
    QFETCH(int, messages);

    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), { { SettingsRow::Registry, u"0"_s } }, true);
    Program p(folders);
    p.window->show();
    // Without an active window there is no focus widget, and the focus checks below would fail.
    QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
    prepare(p, before);
    clickTab(p.control<QTabWidget>(u"LMDPageControl1"_s), tab);
    auto *panel = p.control<QLabel>(u"StatusPanel0"_s);
    // An empty panel at the start ensures that the text and the red found later come from the
    // entry under test.
    QVERIFY(panel->text().isEmpty());
    QCOMPARE(redPixels(panel), 0);
    const int warningsBefore = p.sounds.warnings;
    const int messagesBefore = p.messenger.messages.size();
    // Short, so that the test need not wait the seconds an operator has to read it.
    qobject_cast<StatusPanel *>(panel)->setRefusalDuration(300);

    enter(p, control, typed);
    QCOMPARE(panel->text(), reason);
    QVERIFY(redPixels(panel) > 0);
    // Whole in its panel.
    QVERIFY2(panel->fontMetrics().horizontalAdvance(reason) <= panel->contentsRect().width(),
             qPrintable(QString::number(panel->fontMetrics().horizontalAdvance(reason))));
    QCOMPARE(p.sounds.warnings - warningsBefore, warnings);
    QCOMPARE(p.messenger.messages.size() - messagesBefore, messages);
    QVERIFY(p.messenger.errors.isEmpty());
    // Checked first because the next line dereferences the pointer.
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), control);

    // Polls while events run, for 5 s by default, well beyond the 300 ms set above.
    QTRY_VERIFY(panel->text().isEmpty());
    QCOMPARE(redPixels(panel), 0);
    QCOMPARE(QApplication::focusWidget()->objectName(), control);
}

void TestRefusalStatus::standingTextComesBack()
{
    // Backups into a folder that cannot be made (its parent is a file), until the file goes.
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), { { SettingsRow::Registry, u"0"_s } }, true);
    AppConfig config = folders.config();
    config.backupEnabled = true;
    QVERIFY(writeFile(folders.dataPath(u"not-a-folder"_s), "x"));
    config.backupFolder = folders.dataPath(u"not-a-folder/backups"_s);
    Program p(config);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
    auto *panel = p.control<QLabel>(u"StatusPanel0"_s);
    const QString backupFailed = u"ΠΡΟΣΟΧΗ: ΤΟ ΤΕΛΕΥΤΑΙΟ ΑΝΤΙΓΡΑΦΟ ΑΣΦΑΛΕΙΑΣ ΑΠΕΤΥΧΕ"_s;
    QTRY_VERIFY_WITH_TIMEOUT(panel->text().contains(backupFailed), 20'000);
    // The whole text is kept, since the check above only asks that it contain the warning; the
    // later comparison is exact.
    const QString standing = panel->text();
    auto *statusPanel = qobject_cast<StatusPanel *>(panel);
    statusPanel->setRefusalDuration(300);

    // The warning of the failed backup returns after the refusal.
    auto *scanField = p.control<QLineEdit>(u"Edit1"_s);
    scan(scanField, u"1021010000100947"_s);
    QCOMPARE(panel->text(), u"ΑΓΝΩΣΤΟΣ ΚΩΔΙΚΟΣ ΠΑΙΧΝΙΔΙΟΥ 1021"_s);
    QTRY_COMPARE(panel->text(), standing);

    // A second refusal takes the place of the first; meanwhile a backup works again and takes
    // the warning away: the panel ends empty, not with the warning of before.
    statusPanel->setRefusalDuration(3'600'000);
    // The hour set above (3,600,000 ms) outlasts the backup waits below, each of at most 20 s, so
    // this refusal cannot run out in between.
    scan(scanField, u"102101000010094"_s);
    scan(scanField, u"1021010000100947"_s);
    QCOMPARE(panel->text(), u"ΑΓΝΩΣΤΟΣ ΚΩΔΙΚΟΣ ΠΑΙΧΝΙΔΙΟΥ 1021"_s);
    // With the file gone the backup folder can be made. This must come before the sale, whose
    // backup has to succeed.
    QVERIFY(QFile::remove(folders.dataPath(u"not-a-folder"_s)));
    scan(scanField, u"0123000000109942"_s);
    QTest::mouseClick(p.control<QPushButton>(u"LMDButton1"_s), Qt::LeftButton);
    QCOMPARE(p.context.data.salesHistory.rowCount(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(!p.context.backups.isBusy(), 20'000);
    // Not being busy could also mean that no backup has begun; a file in the folder proves that
    // one was written.
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(config.backupFolder).isEmpty(QDir::Files), 20'000);
    // Neither the accepted scan nor the successful backup may push the refusal out before its
    // time.
    QCOMPARE(panel->text(), u"ΑΓΝΩΣΤΟΣ ΚΩΔΙΚΟΣ ΠΑΙΧΝΙΔΙΟΥ 1021"_s);
    // The refusal on show began with the hour, so the new duration must apply to it too, or the
    // wait below would fail.
    statusPanel->setRefusalDuration(300);
    QTRY_VERIFY(panel->text().isEmpty());
    QCOMPARE(redPixels(panel), 0);
    QVERIFY(p.messenger.errors.isEmpty());
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated .moc has to be included
// after it.
QTEST_MAIN(TestRefusalStatus)
#include "tst_refusalstatus.moc"
