// The computation after a scan recounts only the scanned row; the full computation is the
// reference. Thousands of random steps (scans in every direction, packs received, sold or
// opened from the closed packs, rows deleted, counts cleared, cells edited, the catalogue and
// the last count changed) run on two copies of one agency: one scans with the memo, the other
// computes everything every time. Tables and totals must agree after every step.

#include "TestSupport.h"
#include "agency/AgencyData.h"
#include "catalogue/tables/CatalogueTable.h"
#include "closed/tables/ClosedPacksTable.h"
#include "config/AppConfig.h"
#include "counting/Counting.h"
#include "counting/OpenPackScan.h"
#include "counting/StockComputation.h"
#include "counting/tables/OpenPacksTable.h"
#include "model/SessionState.h"
#include "model/TextCipher.h"
#include "store/Changeset.h"
#include "store/DataStore.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct Game
{
    QString code;
    QString value;
    QString bag;
};

const QList<Game> games {
    { u"1001"_s, u"1"_s, u"0"_s },
    { u"2002"_s, u"2"_s, u"1"_s },
    { u"3003"_s, u"3"_s, u"0"_s },
    { u"4004"_s, u"5"_s, u"0"_s },
    { u"5005"_s, u"10"_s, u"1"_s },
    { u"6006"_s, u"20"_s, u"0"_s },
    // Values the counting does not know: no last ticket, money from the text as it is.
    { u"7007"_s, u"2,5"_s, u"0"_s },
    { u"8008"_s, u"x"_s, u"0"_s },
};

QString packNumber(int pack)
{
    return u"%1"_s.arg(pack, 7, 10, QChar(u'0'));
}

void setRow(Table &table, int row, const QStringList &texts)
{
    for (int c = 0; c < texts.size(); ++c)
        table.setCell(c, row, texts[c]);
}

void fill(AgencyData &data)
{
    data.catalogue.reset(CatalogueTable::descriptor().header, int(games.size()));
    for (int g = 0; g < games.size(); ++g)
        setRow(data.catalogue, g + 1,
               { games[g].code, u"ΠΑΙΧΝΙΔΙ %1"_s.arg(g), games[g].value, games[g].bag });
    data.openPacks.reset(OpenPacksTable::descriptor().header, 1);
    data.closedPacks.reset(ClosedPacksTable::descriptor().header, 12);
    for (int i = 1; i <= 12; ++i) {
        const Game &game = games[i % games.size()];
        setRow(data.closedPacks, i,
               { QString::number(i), game.code, u"ΠΑΙΧΝΙΔΙ"_s, packNumber(i), game.value, u"300"_s,
                 u"01/02/2024"_s, u"3"_s });
    }
    data.lastCount = u"5000"_s;
}

/// Both copies take the same step: @p memo is null for the reference.
using Step = std::function<void(AgencyData &, StockMemo *)>;

} // namespace

class TestStockMemo : public QObject
{
    Q_OBJECT

private slots:
    void randomStepsAgreeWithTheFullComputation_data();
    void randomStepsAgreeWithTheFullComputation();
    void countingScansAgreeWithTheFullComputation();
};

void TestStockMemo::randomStepsAgreeWithTheFullComputation_data()
{
    QTest::addColumn<quint32>("seed");
    for (const quint32 seed : { 1u, 20241214u, 777u, 31337u })
        QTest::newRow(qPrintable(u"seed %1"_s.arg(seed))) << seed;
}

void TestStockMemo::randomStepsAgreeWithTheFullComputation()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const Ciphers ciphers(AppConfig::defaults().cipherKey);
    AgencyData data;
    AgencyData reference;
    fill(data);
    fill(reference);
    StockMemo memo;
    bool firstRegistrationPending = false;
    int scansFromTheMemo = 0;

    const auto anyPack = [&] { return int(random.bounded(1, 30)); };
    const auto gameOfPack = [&](int pack) { return games[pack % games.size()]; };
    const auto compare = [&](const StockTotals &got, const StockTotals &expected, int step) {
        const QString where = u"step %1"_s.arg(step);
        QVERIFY2(got.openTotal == expected.openTotal, qPrintable(where + u": open "_s + got.openTotal));
        QVERIFY2(got.closedTotal == expected.closedTotal, qPrintable(where));
        QVERIFY2(got.stockTotal == expected.stockTotal, qPrintable(where));
        QVERIFY2(got.shiftSales == expected.shiftSales, qPrintable(where));
        QVERIFY2(got.closedPacksChanged == expected.closedPacksChanged, qPrintable(where));
        QVERIFY2(data.openPacks.content() == reference.openPacks.content(),
                 qPrintable(where + u": open packs"_s));
        QVERIFY2(data.closedPacks.content() == reference.closedPacks.content(),
                 qPrintable(where + u": closed"_s));
    };

    for (int step = 0; step < 5000; ++step) {
        const int kind = int(random.bounded(100));
        if (kind < 70) {
            // A scan: mostly packs already open, some still closed, some never seen; now and
            // then a barcode of an unknown game.
            const int pack = anyPack();
            Game game = gameOfPack(pack);
            if (random.bounded(40) == 0)
                game.code = u"9999"_s;
            const QString text = game.code + packNumber(pack)
                + u"%1"_s.arg(int(random.bounded(0, 320)), 3, 10, QChar(u'0')) + u"00"_s;
            const int direction = random.bounded(6) == 0 ? 2 : int(random.bounded(2));
            if (StockComputation::memoHolds(memo, data))
                ++scansFromTheMemo;
            const ScanOutcome got
                = OpenPackScan::scan(data, ciphers.crypt2, text, direction, firstRegistrationPending, &memo);
            const ScanOutcome expected
                = OpenPackScan::scan(reference, ciphers.crypt2, text, direction, firstRegistrationPending);
            QCOMPARE(got.status, expected.status);
            QCOMPARE(got.row, expected.row);
            QCOMPARE(got.stock.has_value(), expected.stock.has_value());
            if (got.stock)
                compare(*got.stock, *expected.stock, step);
            else
                compare(StockTotals(), StockTotals(), step);
            if (QTest::currentTestFailed())
                return;
            continue;
        }

        Step change;
        if (kind < 76) {
            // A pack received: a closed row at the end (possibly a pack open at the moment).
            const int pack = anyPack();
            change = [pack, game = gameOfPack(pack)](AgencyData &d, StockMemo *) {
                d.closedPacks.appendRow();
                setRow(d.closedPacks, d.closedPacks.rowCount() - 1,
                       { QString::number(d.closedPacks.rowCount() - 1), game.code, u"ΠΑΙΧΝΙΔΙ"_s,
                         packNumber(pack), game.value, u"300"_s, u"02/02/2024"_s, u"0"_s });
            };
        } else if (kind < 80) {
            const int row = int(random.bounded(1, std::max(2, data.closedPacks.rowCount())));
            change = [row](AgencyData &d, StockMemo *) {
                if (d.closedPacks.rowCount() > 2)
                    d.closedPacks.removeRow(row); // sold whole or sent back
            };
        } else if (kind < 84) {
            const int row = int(random.bounded(1, std::max(2, data.openPacks.rowCount())));
            change = [row](AgencyData &d, StockMemo *) {
                if (d.openPacks.rowCount() > 2)
                    d.openPacks.removeRow(row); // a row deleted
            };
        } else if (kind < 86) {
            change = [](AgencyData &d, StockMemo *) { d.openPacks.clearData(); };
        } else if (kind < 90) {
            // A cell typed over in the grid.
            const int row = int(random.bounded(1, std::max(2, data.openPacks.rowCount())));
            const int column = QList<int> { OpenPacksTable::From, OpenPacksTable::To, OpenPacksTable::Value,
                                            OpenPacksTable::Tickets }[random.bounded(4)];
            const QString text = QString::number(random.bounded(0, 200));
            change = [=](AgencyData &d, StockMemo *) { d.openPacks.setCell(column, row, text); };
        } else if (kind < 93) {
            const int row = int(random.bounded(1, int(games.size()) + 1));
            change = [row](AgencyData &d, StockMemo *) {
                d.catalogue.setCell(3, row, d.catalogue.cell(3, row) == u"1" ? u"0"_s : u"1"_s);
            };
        } else if (kind < 96) {
            const QString lastCount = QString::number(random.bounded(0, 20000));
            change = [lastCount](AgencyData &d, StockMemo *) { d.lastCount = lastCount; };
        } else if (kind < 98) {
            firstRegistrationPending = !firstRegistrationPending;
            continue;
        } else if (random.bounded(2) == 0) {
            // A closing's computation: from the memo when nothing changed since the last one.
            Changeset changes;
            Changeset expectedChanges;
            const StockTotals got
                = StockComputation::computeInto(changes, data, firstRegistrationPending, memo);
            const StockTotals expected
                = StockComputation::computeInto(expectedChanges, reference, firstRegistrationPending);
            compare(got, expected, step);
            QCOMPARE(changes.files().size(), expectedChanges.files().size());
            if (QTest::currentTestFailed())
                return;
            continue;
        } else {
            // Any other computation, without the memo.
            change = [firstRegistrationPending](AgencyData &d, StockMemo *) {
                StockComputation::compute(d, firstRegistrationPending);
            };
        }
        change(data, &memo);
        change(reference, nullptr);
    }
    // The memo did the work for most scans, not only the full computation.
    QVERIFY2(scansFromTheMemo > 1000, qPrintable(QString::number(scansFromTheMemo)));
}

void TestStockMemo::countingScansAgreeWithTheFullComputation()
{
    // Through the counting as the scan field drives it, with its saves, between clearings and
    // deleted rows: the bottom bar shows what the full computation gives.
    TempFolders folders;
    DataStore store(folders.dataDir());
    store.createDataFolder();
    const Ciphers ciphers(AppConfig::defaults().cipherKey);
    SessionState session;
    AgencyData data;
    fill(data);
    Counting counting(data, store, ciphers.crypt2, session);
    QRandomGenerator random(4242);
    for (int step = 0; step < 300; ++step) {
        if (step % 97 == 96)
            counting.newCount();
        else if (step % 31 == 30)
            counting.deleteRow(1);
        const int pack = int(random.bounded(1, 30));
        const Game &game = games[pack % games.size()];
        counting.chooseSellingDirection(step % 50 < 40 ? 0 : 1);
        counting.scan(game.code + packNumber(pack)
                      + u"%1"_s.arg(int(random.bounded(0, 150)), 3, 10, QChar(u'0')) + u"00"_s);
        AgencyData reference;
        reference.catalogue.setContent(data.catalogue.content());
        reference.openPacks.setContent(data.openPacks.content());
        reference.closedPacks.setContent(data.closedPacks.content());
        reference.lastCount = data.lastCount;
        const StockTotals expected = StockComputation::compute(reference, false);
        QCOMPARE(counting.totals().openTotal, expected.openTotal);
        QCOMPARE(counting.totals().stockTotal, expected.stockTotal);
        QCOMPARE(counting.totals().shiftSales, expected.shiftSales);
        QCOMPARE(reference.openPacks.content(), data.openPacks.content());
        QCOMPARE(reference.closedPacks.content(), data.closedPacks.content());
    }
}

QTEST_GUILESS_MAIN(TestStockMemo)
#include "tst_stockmemo.moc"
