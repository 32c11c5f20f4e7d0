#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    config.serverHost = u"127.0.0.1"_s;
    config.mailHost = u"127.0.0.1"_s;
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
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
