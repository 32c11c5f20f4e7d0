#pragma once

#include "HostTools.h"
#include "TestSupport.h"
#include "mail/MailSender.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

/// The loopback relay of tests/support/smtp_relay.py, running for one test. By default it
/// requires STARTTLS on a certificate of its own test CA and a login; see the script for the
/// options that make it refuse or keep silent.
class SmtpRelay
{
public:
    static inline const QString User = QStringLiteral("agency@example.gr");
    static inline const QString Password = QStringLiteral("secret-password");

    explicit SmtpRelay(const QStringList &options = {})
    {
        m_process.start(
            QStringLiteral(VELKARO_TEST_PYTHON),
            QStringList { QStringLiteral(VELKARO_SMTP_RELAY), hostPath(portFile()), hostPath(m_dir.path()) }
                + options);
        QElapsedTimer waited;
        waited.start();
        // Making the certificate takes a moment.
        while (!QFile::exists(portFile()) && waited.elapsed() < 20000 && m_process.isRunning())
            QTest::qWait(20);
        m_port = readFile(portFile()).toInt();
    }
    ~SmtpRelay() { stop(); }
    SmtpRelay(const SmtpRelay &) = delete;
    SmtpRelay &operator=(const SmtpRelay &) = delete;

    /// The relay goes away; its port stays closed.
    void stop() { m_process.stop(); }

    int port() const { return m_port; }
    /// The test CA the relay's certificate was signed by.
    QString caFile() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    /// Where the program should send: this relay, TLS required, its CA trusted.
    MailRelay relay() const
    {
        MailRelay relay;
#ifdef Q_OS_WIN
        // curl's Schannel back end matches a certificate by its DNS names only, never by an
        // address; the relay's certificate names localhost as well.
        relay.host = QStringLiteral("localhost");
#else
        relay.host = QStringLiteral("127.0.0.1");
#endif
        relay.port = m_port;
        relay.requireTls = true;
        relay.caFile = caFile();
        relay.connectTimeoutMs = 3000;
        relay.transferTimeoutMs = 5000;
        return relay;
    }

    /// Received message @p n (from 1) as it came, and its envelope: login, MAIL FROM, RCPT TO,
    /// "tls" or "clear", one a line.
    QByteArray message(int n) const
    {
        return readFile(m_dir.filePath(QStringLiteral("%1.eml").arg(n)));
    }
    QStringList envelope(int n) const
    {
        return QString::fromUtf8(readFile(m_dir.filePath(QStringLiteral("%1.env").arg(n))))
            .split(u'\n', Qt::SkipEmptyParts);
    }
    int messageCount() const
    {
        return int(QDir(m_dir.path()).entryList({ QStringLiteral("*.eml") }, QDir::Files).size());
    }
    /// The user names whose login was refused, one a line.
    QString refusedLogins() const
    {
        return QString::fromUtf8(readFile(m_dir.filePath(QStringLiteral("refused"))));
    }

    /// The decoded HTML body and subject of a received message.
    static QString bodyOf(const QByteArray &eml)
    {
        const qsizetype start = eml.indexOf("\r\n\r\n");
        return QString::fromUtf8(QByteArray::fromBase64(eml.mid(start + 4)));
    }
    static QString subjectOf(const QByteArray &eml)
    {
        const qsizetype at = eml.indexOf("Subject: =?UTF-8?B?");
        if (at < 0)
            return {};
        const qsizetype start = at + qsizetype(qstrlen("Subject: =?UTF-8?B?"));
        return QString::fromUtf8(QByteArray::fromBase64(eml.mid(start, eml.indexOf("?=", start) - start)));
    }
    static QString headerOf(const QByteArray &eml, const QByteArray &name)
    {
        for (const QByteArray &line : eml.left(eml.indexOf("\r\n\r\n")).split('\n')) {
            if (line.startsWith(QByteArray(name + ": ")))
                return QString::fromUtf8(line.mid(name.size() + 2).trimmed());
        }
        return {};
    }

private:
    QString portFile() const
    {
        return m_dir.filePath(QStringLiteral("port"));
    }

    QTemporaryDir m_dir;
    HostProcess m_process;
    int m_port = 0;
};
