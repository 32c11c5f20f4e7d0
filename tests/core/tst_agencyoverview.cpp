// The owner's overview of the watched agencies: each agency's row read from a real folder, a
// stale one told by its file times, a damaged file, a missing folder and one still arriving
// shown as such in Greek.

#include "TestSupport.h"
#include "agency/AgencyData.h"
#include "closed/tables/ClosedPacksTable.h"
#include "config/AppConfig.h"
#include "counting/tables/OpenPacksTable.h"
#include "history/tables/SalesHistoryTable.h"
#include "model/TextCipher.h"
#include "store/CloudManifest.h"
#include "store/DataStore.h"
#include "store/TableFile.h"
#include "sync/AgencyOverview.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QDateTime Now(QDate(2026, 3, 7), QTime(10, 30));

/// An agency's cloud copies: four closed packs received 96, 94, 87 and 107 days before
/// 7/3/2026, one more closed pack that is already open on the counter, a sales history whose
/// last shift with a total was closed on 5/3/2026, and the last-count total, enciphered.
QMap<QString, QByteArray> agencyFiles(const TextCipher &crypt1)
{
    AgencyData data;
    const QStringList received { u"1/12/2025"_s, u"03/12/2025"_s, u"10/12/2025"_s, u"20/11/2025"_s,
                                 u"1/3/2026"_s };
    for (int r = 1; r <= received.size(); ++r) {
        if (r > 1)
            data.closedPacks.appendRow();
        data.closedPacks.setCell(ClosedPacksTable::Number, r, QString::number(r));
        data.closedPacks.setCell(ClosedPacksTable::Code, r, u"0123"_s);
        data.closedPacks.setCell(ClosedPacksTable::Pack, r, u"000000%1"_s.arg(r));
        data.closedPacks.setCell(ClosedPacksTable::Received, r, received.at(r - 1));
    }
    data.openPacks.setCell(OpenPacksTable::Number, 1, u"1"_s);
    data.openPacks.setCell(OpenPacksTable::Code, 1, u"0123"_s);
    data.openPacks.setCell(OpenPacksTable::Pack, 1, u"0000005"_s);

    const QList<QStringList> history {
        { u"1"_s, u"2/3/2026"_s, u"0"_s, QString() },
        { u"2"_s, u"5/3/2026"_s, u"1500"_s, u"120.5"_s },
        { u"3"_s, QString(), QString(), QString() }, // no total: not a closed shift
    };
    for (int r = 1; r <= history.size(); ++r) {
        if (r > 1)
            data.salesHistory.appendRow();
        const QStringList &row = history.at(r - 1);
        data.salesHistory.setCell(SalesHistoryTable::Number, r, row.at(0));
        data.salesHistory.setCell(SalesHistoryTable::Date, r, row.at(1));
        data.salesHistory.setCell(SalesHistoryTable::Total, r, row.at(2));
        data.salesHistory.setCell(SalesHistoryTable::Sales, r, row.at(3));
    }
    return {
        { u"kleista.zel"_s, TableFile::toBytes(data.closedPacks) },
        { u"trexon.zel"_s, TableFile::toBytes(data.openPacks) },
        { u"istoriko.zel"_s, TableFile::toBytes(data.salesHistory) },
        { u"settings.zel"_s, DataStore::linesToBytes({ crypt1.encrypt(u"1380,25"_s) }) },
    };
}

/// Writes @p files into @p folder, every file last written at @p written.
void writeFolder(const QString &folder, const QMap<QString, QByteArray> &files, const QDateTime &written)
{
    QVERIFY(QDir().mkpath(folder));
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QVERIFY(writeFile(folder + it.key(), it.value()));
        QFile file(folder + it.key());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
}

/// Ten-thousandths of euro, -1 for no amount: a column type with readable failures.
qint64 units(const std::optional<Money> &money)
{
    return money ? money->units() : -1;
}

QByteArray manifestOf(const QMap<QString, QByteArray> &files)
{
    CloudManifest::Manifest manifest { 3, {} };
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        manifest.files.append(CloudManifest::fileOf(it.key(), it.value()));
    return CloudManifest::toBytes(manifest);
}

} // namespace

class TestAgencyOverview : public QObject
{
    Q_OBJECT

private slots:
    void rowOfEachFolder_data();
    void rowOfEachFolder();
    void newestCopyIsTheNewestFile();

private:
    const Ciphers m_ciphers { AppConfig::defaults().cipherKey };
};

void TestAgencyOverview::rowOfEachFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QDateTime>("written");
    QTest::addColumn<qint64>("lastCount");
    QTest::addColumn<qint64>("closedValue");
    QTest::addColumn<qint64>("lastShiftSales");
    QTest::addColumn<QDate>("lastShiftDate");
    QTest::addColumn<int>("due");
    QTest::addColumn<bool>("stale");
    QTest::addColumn<QString>("status");

    const QDateTime fresh(QDate(2026, 3, 7), QTime(9, 0));
    const QDateTime old(QDate(2026, 3, 4), QTime(10, 0));
    // Amounts in ten-thousandths of euro; -1 for none.
    const qint64 none = -1;

    // Four packs still closed (the fifth is open): 1200; 96 and 94 days are due, 87 not yet,
    // 107 no longer.
    QTest::newRow("fresh") << u"whole"_s << u"ΑΘΗΝΑ"_s << fresh << qint64(13802500) << qint64(12000000)
                           << qint64(1205000) << QDate(2026, 3, 5) << 2 << false << u"ΕΝΤΑΞΕΙ"_s;
    QTest::newRow("stale") << u"whole"_s << u"ΠΑΤΡΑ"_s << old << qint64(13802500) << qint64(12000000)
                           << qint64(1205000) << QDate(2026, 3, 5) << 2 << true << u"ΠΑΛΙΑ ΣΤΟΙΧΕΙΑ"_s;
    QTest::newRow("damaged closed packs")
        << u"damaged"_s << u"ΛΑΡΙΣΑ"_s << fresh << qint64(13802500) << none << qint64(1205000)
        << QDate(2026, 3, 5) << -1 << false << u"ΤΟ ΑΡΧΕΙΟ kleista.zel ΔΕΝ ΔΙΑΒΑΣΤΗΚΕ"_s;
    QTest::newRow("damaged and stale")
        << u"damaged"_s << u"ΛΑΡΙΣΑ"_s << old << qint64(13802500) << none << qint64(1205000)
        << QDate(2026, 3, 5) << -1 << true << u"ΤΟ ΑΡΧΕΙΟ kleista.zel ΔΕΝ ΔΙΑΒΑΣΤΗΚΕ, ΠΑΛΙΑ ΣΤΟΙΧΕΙΑ"_s;
    QTest::newRow("arriving") << u"arriving"_s << u"ΒΟΛΟΣ"_s << fresh << none << none << none << QDate() << -1
                              << false << u"ΣΥΓΧΡΟΝΙΣΜΟΣ ΣΕ ΕΞΕΛΙΞΗ"_s;
    QTest::newRow("missing folder") << u"missing"_s << u"ΧΑΝΙΑ"_s << QDateTime() << none << none << none
                                    << QDate() << -1 << false << u"Ο ΦΑΚΕΛΟΣ ΔΕΝ ΒΡΕΘΗΚΕ"_s;
}

void TestAgencyOverview::rowOfEachFolder()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QDateTime, written);
    QFETCH(qint64, lastCount);
    QFETCH(qint64, closedValue);
    QFETCH(qint64, lastShiftSales);
    QFETCH(QDate, lastShiftDate);
    QFETCH(int, due);
    QFETCH(bool, stale);
    QFETCH(QString, status);

    TempFolders folders;
    const QString folder = folders.cloudDir();
    QMap<QString, QByteArray> files = agencyFiles(m_ciphers.crypt1);
    if (kind == u"damaged") {
        files[u"kleista.zel"_s].chop(files[u"kleista.zel"_s].size() / 2);
    } else if (kind == u"arriving") {
        // The manifest already lists closed packs that have not arrived yet.
        QMap<QString, QByteArray> listed = files;
        listed[u"kleista.zel"_s] += "more";
        files[CloudManifest::FileName] = manifestOf(listed);
    }
    if (kind != u"missing")
        writeFolder(folder, files, written);
    if (QTest::currentTestFailed())
        return;
    const QMap<QString, QByteArray> before = filesIn(folder);

    AgencyOverview::Terms terms;
    terms.now = Now;
    terms.staleHours = 24;
    terms.today = Now.date();
    terms.reminderDays = 90;
    const AgencyOverview::Row row = AgencyOverview::read({ folder, caption }, m_ciphers.crypt1, terms);

    QCOMPARE(row.name, caption);
    QCOMPARE(row.newestCopy, written);
    QCOMPARE(units(row.lastCount), lastCount);
    QCOMPARE(units(row.closedValue), closedValue);
    QCOMPARE(units(row.lastShiftSales), lastShiftSales);
    QCOMPARE(row.lastShiftDate, lastShiftDate);
    QCOMPARE(row.lastShiftDateText, lastShiftDate.isValid() ? u"5/3/2026"_s : QString());
    QCOMPARE(row.dueForReturn.value_or(-1), due);
    QCOMPARE(row.stale, stale);
    QCOMPARE(AgencyOverview::statusText(row), status);
    // A watched folder is never written.
    QCOMPARE(filesIn(folder), before);
}

void TestAgencyOverview::newestCopyIsTheNewestFile()
{
    TempFolders folders;
    const QString folder = folders.cloudDir();
    const QMap<QString, QByteArray> files = agencyFiles(m_ciphers.crypt1);
    writeFolder(folder, files, QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    const QDateTime manifestTime(QDate(2026, 3, 6), QTime(22, 15));
    writeFolder(folder, { { CloudManifest::FileName, manifestOf(files) } }, manifestTime);
    // Files the reading leaves alone do not count: the agency's own settings, a
    // synchronisation's temporary file.
    writeFolder(folder, { { u"gridoset.zel"_s, "x" }, { u".syncthing.kleista.zel.tmp"_s, "x" } },
                QDateTime(QDate(2026, 3, 7), QTime(10, 0)));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(AgencyOverview::newestCopy(folder), manifestTime);
    QCOMPARE(AgencyOverview::newestCopy(folders.dataDir() + u"none/"_s), QDateTime());

    // An existing folder without a single copy is told apart from a missing one.
    QVERIFY(QDir().mkpath(folders.dataDir() + u"empty"_s));
    AgencyOverview::Terms terms { Now, 24, Now.date(), 90 };
    const AgencyOverview::Row empty
        = AgencyOverview::read({ folders.dataDir() + u"empty/"_s, QString() }, m_ciphers.crypt1, terms);
    QCOMPARE(empty.name, QDir::toNativeSeparators(folders.dataDir() + u"empty/"_s));
    QCOMPARE(AgencyOverview::statusText(empty), u"Ο ΦΑΚΕΛΟΣ ΔΕΝ ΕΧΕΙ ΑΝΤΙΓΡΑΦΑ"_s);
    QVERIFY(!empty.stale);
}

QTEST_GUILESS_MAIN(TestAgencyOverview)
#include "tst_agencyoverview.moc"
