/*
 * Checks a size-limited log against real files in temporary folders: how an entry is laid out,
 * when a full log gives way to a new one, and what a write returns when its folder or file cannot
 * be used. A test builds its own folder and Log, writes through Log::write and reads the bytes
 * back from disk, where linesOf cuts them into lines and stamped separates the time from the text.
 */
#include "TestSupport.h"
#include "seams/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

/// The CR LF lines of a log file.
QStringList linesOf(const QByteArray &bytes)
{
    // Splits at CR LF only, so a lone LF would stay inside a line and spoil a comparison. Text
    // that ends in CR LF yields an empty last piece, which is dropped; empty input gives an empty
    // list.
    QStringList lines = QString::fromUtf8(bytes).split(u"\r\n"_s);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Group 1 is the text after 19 characters of date and time and one space. Continuation lines of an
// entry start with four spaces and do not match.
const QRegularExpression stamped(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d (.*)$"_s);

} // namespace

class TestLog : public QObject
{
    Q_OBJECT

private slots:
    void appendsStampedLines();
    void startsNewFileAtLimit_data();
    void startsNewFileAtLimit();
    void keepsOnlyOneOldFile();
    void startsAfreshWhenOldFileCannotBeKept();
    void failureIsReportedNotThrown_data();
    void failureIsReportedNotThrown();
};

void TestLog::appendsStampedLines()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Log log(dir.path());
    QCOMPARE(log.filePath(), dir.filePath(u"velkaro.log"_s));
    QVERIFY(writeFile(log.filePath(), "earlier line\r\n"));

    QVERIFY(log.write(u"Το αρχείο kleista.zel δεν διαβάστηκε"_s));
    QVERIFY(log.write(u"first\nsecond\r\nthird"_s));

    const QByteArray bytes = readFile(log.filePath());
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    const QStringList lines = linesOf(bytes);
    // One line that was there before, one Greek entry and three from the message with line breaks.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0), u"earlier line"_s);
    const QRegularExpressionMatch greek = stamped.match(lines.at(1));
    QVERIFY2(greek.hasMatch(), qPrintable(lines.at(1)));
    QCOMPARE(greek.captured(1), u"Το αρχείο kleista.zel δεν διαβάστηκε"_s);
    const QRegularExpressionMatch multi = stamped.match(lines.at(2));
    QVERIFY2(multi.hasMatch(), qPrintable(lines.at(2)));
    QCOMPARE(multi.captured(1), u"first"_s);
    QCOMPARE(lines.at(3), u"    second"_s);
    QCOMPARE(lines.at(4), u"    third"_s);
    QVERIFY(!QFileInfo::exists(log.previousFilePath()));
}

void TestLog::startsNewFileAtLimit_data()
{
    QTest::addColumn<qint64>("maxBytes"); // 0: the default limit
    QTest::addColumn<qint64>("existing"); // bytes in the log before the entry
    QTest::addColumn<bool>("newFile");

    const qint64 oneMegabyte = 1024 * 1024;
    // The entry takes 20 + 5 + 2 = 27 bytes. With 100 bytes of room it fits; with 10 it would end
    // 17 bytes over the limit.
    QTest::newRow("default limit, room left") << qint64(0) << oneMegabyte - 100 << false;
    QTest::newRow("default limit, entry does not fit") << qint64(0) << oneMegabyte - 10 << true;
    QTest::newRow("small limit, room left") << qint64(200) << qint64(100) << false;
    QTest::newRow("small limit, entry does not fit") << qint64(200) << qint64(190) << true;
    QTest::newRow("already over the limit") << qint64(200) << qint64(500) << true;
}

void TestLog::startsNewFileAtLimit()
{
    QFETCH(qint64, maxBytes);
    QFETCH(qint64, existing);
    QFETCH(bool, newFile);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Log log = maxBytes > 0 ? Log(dir.path(), maxBytes) : Log(dir.path());
    // The CR LF is part of the size, so the file holds exactly the bytes named in the row;
    // existing must be at least 2.
    const QByteArray before = QByteArray(existing - 2, 'x') + "\r\n";
    QVERIFY(writeFile(log.filePath(), before));

    QVERIFY(log.write(u"entry"_s)); // 20 bytes of time stamp, the text, CR LF
    const QByteArray after = readFile(log.filePath());
    if (newFile) {
        QCOMPARE(readFile(log.previousFilePath()), before);
        QCOMPARE(linesOf(after).size(), 1);
        QVERIFY(stamped.match(linesOf(after).first()).hasMatch());
    } else {
        QVERIFY(!QFileInfo::exists(log.previousFilePath()));
        QVERIFY(after.startsWith(before));
        QCOMPARE(linesOf(after.mid(before.size())).size(), 1);
    }
}

void TestLog::keepsOnlyOneOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Log log(dir.path(), 300);
    QStringList written;
    for (int i = 0; i < 40; ++i) {
        // λ takes two bytes in UTF-8, so an entry is 70 bytes, or 71 from number 10 on. Four fit
        // in 300 bytes and a fifth does not; a limit counted in characters would let the file
        // outgrow it.
        written << u"entry %1 %2"_s.arg(i).arg(QString(20, u'λ'));
        QVERIFY(log.write(written.last()));
        QVERIFY(QFileInfo(log.filePath()).size() <= 300);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({ u"velkaro.log"_s, u"velkaro.log.1"_s }));

    // The newest entries, in order, across the old file and the current one.
    QStringList kept;
    for (const QString &line : linesOf(readFile(log.previousFilePath())) + linesOf(readFile(log.filePath())))
        kept << stamped.match(line).captured(1);
    QVERIFY(kept.size() < written.size());
    // Comparing with the tail of written shows that no entry is lost or swapped where the old file
    // ends and the current one begins.
    QCOMPARE(kept, written.mid(written.size() - kept.size()));
}

void TestLog::startsAfreshWhenOldFileCannotBeKept()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Log log(dir.path(), 300);
    QVERIFY(writeFile(log.filePath(), QByteArray(290, 'x')));
    // A folder that is not empty cannot be replaced by the old file.
    QVERIFY(QDir().mkpath(log.previousFilePath() + u"/inside"_s));

    QVERIFY(log.write(u"entry"_s));
    const QStringList lines = linesOf(readFile(log.filePath()));
    QCOMPARE(lines.size(), 1);
    // The 290 bytes had no line end: had the entry been appended to them, the one line would start
    // with x and not match.
    QCOMPARE(stamped.match(lines.first()).captured(1), u"entry"_s);
}

void TestLog::failureIsReportedNotThrown_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("folder missing") << u"missing"_s;
    QTest::newRow("folder is a file") << u"file"_s;
    QTest::newRow("log is a folder") << u"log folder"_s;
    QTest::newRow("no folder given") << u"empty"_s;
}

void TestLog::failureIsReportedNotThrown()
{
    QFETCH(QString, obstacle);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString folder = dir.filePath(u"data"_s);
    if (obstacle == "file"_L1)
        QVERIFY(writeFile(folder, "not a folder"));
    else if (obstacle == "log folder"_L1)
        QVERIFY(QDir().mkpath(folder + u"/velkaro.log"_s));
    else if (obstacle == "empty"_L1)
        folder.clear();

    const QString previous = QDir::currentPath();
    // An empty folder name could resolve against the working folder, so the temporary folder takes
    // that place during the write and the last check would find a stray log there.
    QVERIFY(QDir::setCurrent(dir.path()));
    const bool written = Log(folder).write(u"lost"_s);
    // Put back before the QVERIFY, which leaves the function on failure.
    QDir::setCurrent(previous);
    QVERIFY(!written);
    // Nothing is created in its stead, neither the folder nor a log in the working folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             obstacle == "missing"_L1 || obstacle == "empty"_L1 ? QStringList() : QStringList({ u"data"_s }));
}

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
