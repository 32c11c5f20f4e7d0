#include "TestSupport.h"

#include "HostTools.h"
#include "agency/DataLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

TempFolders::TempFolders()
{
    QDir().mkpath(dataDir());
    QDir().mkpath(exchangeDir());
}

QString TempFolders::dataDir() const
{
    return m_root.path() + u"/Velkaro/"_s;
}

QString TempFolders::exchangeDir() const
{
    return m_root.path() + u"/tamiodata/"_s;
}

QString TempFolders::cloudDir() const
{
    return m_root.path() + u"/Cloud/"_s;
}

AppConfig TempFolders::config() const
{
    AppConfig config = AppConfig::defaults();
    config.dataDir = dataDir();
    config.exchangeDir = exchangeDir();
    config.configFile = dataDir() + u"velkaro.ini"_s;
    // No vendor server (a test that needs one starts it on loopback); a relay that is not
    // there, on loopback.
    config.serverHost.clear();
    config.mailHost = u"127.0.0.1"_s;
    // Backups run in the background after closings and at start; the tests of backups turn
    // them on, the others compare data folders without them.
    config.backupEnabled = false;
    // A closing asks for the till's figure unless told otherwise: the tests of that window ask
    // for it, the others close as before it.
    config.tillSales = AppConfig::TillSales::Off;
    return config;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Opening truncates an existing file, so no old tail stays behind shorter content; a short
    // write counts as a failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList latinWords(QString text, const QStringList &names)
{
    // Longest first: a path takes its file name with it.
    QStringList longestFirst = names;
    std::sort(longestFirst.begin(), longestFirst.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // With "a.txt" and "/tmp/a.txt", taking out the short name first would leave "/tmp/", and
    // "tmp" would be reported as a Latin word.
    for (const QString &name : std::as_const(longestFirst))
        text.remove(name);
    QStringList words;
    // A single Latin letter passes; only runs of two or more count.
    static const QRegularExpression latin(u"[A-Za-z]{2,}"_s);
    for (const QRegularExpressionMatch &m : latin.globalMatch(text))
        words << m.captured();
    return words;
}

namespace {

QByteArray runOpenssl(const QStringList &arguments, const QByteArray &input)
{
    return hostRun(QStringLiteral("openssl"), arguments, QString(), input).output;
}

QString defaultKeyHex()
{
    return QString::fromLatin1(AppConfig::defaults().cipherKey.toHex());
}

} // namespace

QString opensslDecrypt(const QString &hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    return QString::fromUtf8(runOpenssl(
        { QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-128-cbc"), QStringLiteral("-K"),
          defaultKeyHex(), QStringLiteral("-iv"), QString::fromLatin1(bytes.left(16).toHex()) },
        bytes.mid(16)));
}

QString opensslRegistryEntry(const QString &text)
{
    const QByteArray out = runOpenssl(
        { QStringLiteral("enc"), QStringLiteral("-aes-128-ecb"), QStringLiteral("-K"), defaultKeyHex() },
        text.toUtf8());
    return QString::fromLatin1(out.toHex()).toUpper();
}

QMap<QString, QByteArray> filesIn(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        files.insert(name, readFile(QDir(folder).filePath(name)));
    return files;
}

std::unique_ptr<Table> storedTable(const QString &path, const QString &name)
{
    auto table = std::make_unique<Table>(name);
    LoadReport report;
    DataLoader::loadTable(*table, path, report);
    return table;
}
