#pragma once

#include <QString>

/// One message through the mail relay: HTML body, UTF-8 throughout.
struct MailMessage
{
    QString user;
    QString password;
    QString recipient;
    QString subject;
    QString htmlBody;
};

/// Where messages go: the relay of velkaro.ini.
struct MailRelay
{
    QString host;
    int port = 587;
    /// Only over TLS (STARTTLS) with the relay's certificate verified; otherwise TLS when the
    /// relay offers it.
    bool requireTls = true;
    /// The certificate authorities the relay's certificate is checked against, PEM; empty for
    /// the system's own.
    QString caFile;
    int connectTimeoutMs = 5000;
    int transferTimeoutMs = 30000;
};

/// Hands messages to the relay with SMTP submission and a login. Safe to use from a worker
/// thread (one sender per thread). The password never reaches the log.
class MailSender
{
public:
    explicit MailSender(MailRelay relay);

    /// True once the relay accepted the message. A message whose addresses are not single
    /// addresses, or whose password or relay settings hold a NUL, is refused before any
    /// connection. On failure @p error holds the reason for the log (never the password).
    bool send(const MailMessage &message, QString *error = nullptr) const;

    /// One plain address: no control character, no second address, something on both sides of
    /// one "@". Settings text must not add headers or recipients, nor be cut short.
    static bool isSingleAddress(const QString &address);
    /// The message as it goes on the wire, headers and base64 body.
    static QByteArray wireFormat(const MailMessage &message);

private:
    MailRelay m_relay;
};
