// The rules of the update check that need no network: which answers announce another version,
// the download stamp, the notice's texts, and the signature check of a downloaded installer,
// against keys and signatures that the `openssl` command makes at test time.

#include "ReleaseSigning.h"
#include "TestSupport.h"
#include "online/UpdateCheck.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace { } // namespace

// Checks the parts of UpdateCheck that work on values alone: comparing a server's answer with the
// running version, building the download stamp, the Greek texts and verifying an installer's
// signature. Each slot with a matching _data() slot runs once per row. installerSignature() starts
// from a correctly signed installer and spoils one thing as its row says, so a refusal can be
// traced to that one change.
class TestUpdateCheck : public QObject
{
    Q_OBJECT

private slots:
    void otherVersion_data();
    void otherVersion();
    void stampAndTexts();
    void installerSignature_data();
    void installerSignature();
};

void TestUpdateCheck::otherVersion_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("announced");

    QTest::newRow("the same") << u"v.1.5.5"_s << false;
    QTest::newRow("followed by a line break") << u"v.1.5.5\r\n"_s << false;
    // Control characters at either end, here 0x01 and 0x7F, are dropped along with the blanks
    // before comparing.
    QTest::newRow("blanks and control characters around it") << u" \t\u0001v.1.5.5\u007f "_s << false;
    QTest::newRow("capital V") << u"V.1.5.5"_s << false;
    // An answer with nothing in it says nothing about a version, so it must not count as a
    // different one.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("only blanks") << u" \r\n"_s << false;
    QTest::newRow("newer") << u"v.1.6.0"_s << true;
    // The versions are not ranked: whatever differs from the running one is announced, so going
    // back to an older release works too.
    QTest::newRow("older counts too") << u"v.1.5.4"_s << true;
    // Only the ends are trimmed; a blank in the middle makes the text a different one.
    QTest::newRow("a blank inside") << u"v.1.5. 5"_s << true;
    // Only ASCII letters fold.
    QTest::newRow("Greek letter") << u"ν.1.5.5"_s << true;
}

void TestUpdateCheck::otherVersion()
{
    QFETCH(QString, answer);
    QFETCH(bool, announced);
    QCOMPARE(UpdateCheck::announcesOtherVersion(answer, u"v.1.5.5"_s), announced);
}

void TestUpdateCheck::stampAndTexts()
{
    // Day, month, year, hour, minute, second and milliseconds with leading zeros: 05 03 2024 09 07
    // 03 045. The fixed widths make 17 digits for either date here.
    QCOMPARE(UpdateCheck::downloadStamp(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3, 45))),
             u"05032024090703045"_s);
    QCOMPARE(UpdateCheck::downloadStamp(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999))),
             u"31122024235959999"_s);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(UpdateCheck::noticeLines(),
             (QStringList { u"ΝΕΑ ΕΚΔΟΣΗ !!!"_s, u"ΚΑΝΤΕ ΚΛΙΚ ΠΑΝΩ ΣΤΟ ΜΗΝΥΜΑ ΓΙΑ ΕΝΗΜΕΡΩΣΗ."_s,
                            u"Η ΔΙΑΔΙΚΑΣΙΑ ΓΙΝΕΤΕ ΑΥΤΟΜΑΤΑ ΑΠΟ ΤΟ ΠΡΟΓΡΑΜΜΑ."_s,
                            u"ΤΑ ΔΕΔΟΜΕΝΑ ΔΕΝ ΧΑΝΟΝΤΑΙ ΜΕΤΑ ΤΗΝ ΕΝΗΜΕΡΩΣΗ"_s }));
    QCOMPARE(UpdateCheck::updateCaption(),
             u"ΚΑΤΕΒΑΣΤΕ ΤΗΝ ΝΕΑ ΕΚΔΟΣΗ.TA ΔΕΔΟΜΕΝΑ ΣΑΣ ΔΕΝ ΧΑΝΟΝΤΑΙ.Η ΔΙΑΔΙΚΑΣΙΑ ΓΙΝΕΤΕ ΑΥΤΟΜΑΤΑ."_s);
    QCOMPARE(UpdateCheck::downloadingCaption(), u"ΚΑΤΕΒΑΖΩ ΝΕΟ ΑΡΧΕΙΟ..."_s);
    QCOMPARE(UpdateCheck::downloadFailedMessage(), u"ΤΟ ΑΡΧΕΙΟ ΔΕΝ ΚΑΤΕΒΗΚΕ ΔΟΚΙΜΑΣΤΕ ΞΑΝΑ."_s);
}

void TestUpdateCheck::installerSignature_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("verified");

    QTest::newRow("signed by the vendor") << QString() << true;
    QTest::newRow("installer changed after signing") << u"tampered"_s << false;
    QTest::newRow("signed with another key") << u"other key"_s << false;
    QTest::newRow("signature cut short") << u"short signature"_s << false;
    QTest::newRow("no signature") << u"no signature"_s << false;
    QTest::newRow("no public key set") << u"no key"_s << false;
    QTest::newRow("public key not base64") << u"bad key"_s << false;
    QTest::newRow("public key of another kind") << u"rsa key"_s << false;
}

void TestUpdateCheck::installerSignature()
{
    QFETCH(QString, change);
    QFETCH(bool, verified);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString dir = folder.path();
    QString publicKey = makeKeyPair(dir, u"vendor"_s);
    QVERIFY(!publicKey.isEmpty());
    QByteArray installer = "#!/bin/sh\necho installed > marker\n";
    QVERIFY(writeFile(dir + u"/VelkaroSetup.exe"_s, installer));
    QByteArray signature = sign(dir, u"vendor"_s, u"VelkaroSetup.exe"_s);
    // Each row starts from a full signature of 64 bytes, so the short one has 63.
    QCOMPARE(signature.size(), 64);

    // Done after signing and only in memory, so the signature still belongs to the old bytes. Both
    // words have nine letters, which leaves the length unchanged.
    if (change == u"tampered")
        installer.replace("installed", "tampered!");
    // publicKey stays the vendor's: the signature is sound in itself but belongs to the second
    // key.
    if (change == u"other key") {
        makeKeyPair(dir, u"intruder"_s);
        signature = sign(dir, u"intruder"_s, u"VelkaroSetup.exe"_s);
    }
    if (change == u"short signature")
        signature.chop(1);
    if (change == u"no signature")
        signature.clear();
    if (change == u"no key")
        publicKey.clear();
    if (change == u"bad key")
        publicKey = u"not a key!"_s;
    if (change == u"rsa key") {
        openssl({ u"genpkey"_s, u"-algorithm"_s, u"rsa"_s, u"-pkeyopt"_s, u"rsa_keygen_bits:1024"_s,
                  u"-out"_s, u"rsa.key"_s },
                dir);
        const QString pem
            = QString::fromLatin1(openssl({ u"pkey"_s, u"-in"_s, u"rsa.key"_s, u"-pubout"_s }, dir));
        // Dropping the dashed lines and joining the rest leaves the key's base64 in one piece. It
        // therefore decodes, unlike "not a key!", and has to be refused for its kind.
        QStringList body = pem.split(u'\n', Qt::SkipEmptyParts);
        body.removeIf([](const QString &line) { return line.startsWith(u"-----"_s); });
        publicKey = body.join(QString());
    }

    QString error;
    QCOMPARE(UpdateCheck::verifyInstaller(installer, signature, publicKey, &error), verified);
    // The error text must be there exactly when verification fails, and stay empty when it
    // succeeds.
    QCOMPARE(error.isEmpty(), verified);
}

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
