#include "mail/MailSender.h"

#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cstring>
#include <curl/curl.h>
#include <mutex>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Upload
{
    QByteArray bytes;
    qsizetype sent = 0;
};

// libcurl calls this repeatedly, and a return of 0 marks the end of the message. With 100 bytes
// left and room for 64, the calls return 64, 36 and 0; the sent field keeps the position between
// them.
size_t readPayload(char *buffer, size_t size, size_t count, void *userData)
{
    auto *upload = static_cast<Upload *>(userData);
    const qsizetype room = qsizetype(size * count);
    const qsizetype left = upload->bytes.size() - upload->sent;
    const qsizetype chunk = std::min(room, left);
    if (chunk > 0) {
        std::memcpy(buffer, upload->bytes.constData() + upload->sent, size_t(chunk));
        upload->sent += chunk;
    }
    return size_t(chunk);
}

// Base64 turns Greek letters and even line breaks into plain ASCII on one line, so the subject
// cannot end its own header.
QByteArray encodedWord(const QString &text)
{
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// Base64 lines in a mail body may hold at most 76 characters: 100 characters give one line of 76
// and one of 24.
QByteArray wrapped(const QByteArray &base64)
{
    QByteArray lines;
    for (qsizetype at = 0; at < base64.size(); at += 76)
        lines += base64.mid(at, 76) + "\r\n";
    return lines;
}

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

MailSender::MailSender(MailRelay relay)
    : m_relay(std::move(relay))
{ }

bool MailSender::isSingleAddress(const QString &address)
{
    // No control character at all: a NUL would cut the address where libcurl reads it, the
    // others would reach the envelope and the "To:" header as they are.
    const auto control = [](QChar c) { return c.category() == QChar::Other_Control; };
    if (std::any_of(address.cbegin(), address.cend(), control))
        return false;
    // Accepts a@b but not a@, a@b@c or two addresses parted by a comma. The closing dollar would
    // also match before a final line break, which the control check above has already refused.
    static const QRegularExpression single(u"^[^\\s@,;<>\"()\\[\\]\\\\]+@[^\\s@,;<>\"()\\[\\]\\\\]+$"_s);
    return single.match(address).hasMatch();
}

QByteArray MailSender::wireFormat(const MailMessage &message)
{
    QByteArray wire;
    wire += "From: <" + message.user.toUtf8() + ">\r\n";
    wire += "To: <" + message.recipient.toUtf8() + ">\r\n";
    wire += "Subject: " + encodedWord(message.subject) + "\r\n";
    // A new identifier is made on each call, so the same message rendered twice differs in this
    // line.
    wire += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@velkaro>\r\n";
    wire += "MIME-Version: 1.0\r\n";
    wire += "Content-Type: text/html; charset=UTF-8\r\n";
    wire += "Content-Transfer-Encoding: base64\r\n";
    // The empty line ends the headers; what follows is the body.
    wire += "\r\n";
    wire += wrapped(message.htmlBody.toUtf8().toBase64());
    return wire;
}

bool MailSender::send(const MailMessage &message, QString *error) const
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!isSingleAddress(message.recipient))
        return fail(u"the recipient is not one plain address"_s);
    if (!isSingleAddress(message.user))
        return fail(u"the sender is not one plain address"_s);

    if (m_relay.host.isEmpty())
        return fail(u"no mail relay is set ([mail] host of velkaro.ini)"_s);

    const QByteArray url = "smtp://" + m_relay.host.toUtf8() + ':' + QByteArray::number(m_relay.port);
    const QByteArray caFile = QFile::encodeName(m_relay.caFile);
    const QByteArray user = message.user.toUtf8();
    const QByteArray password = message.password.toUtf8();
    const QByteArray from = '<' + user + '>';
    const QByteArray to = '<' + message.recipient.toUtf8() + '>';
    // libcurl takes its options as C strings and would read each only up to a NUL: a value
    // holding one is refused whole rather than sent cut short.
    const std::pair<QLatin1StringView, const QByteArray *> options[] { { "relay address"_L1, &url },
                                                                       { "CA file name"_L1, &caFile },
                                                                       { "sender"_L1, &from },
                                                                       { "password"_L1, &password },
                                                                       { "recipient"_L1, &to } };
    for (const auto &[what, value] : options) {
        if (value->contains('\0'))
            return fail(u"the %1 holds a NUL character"_s.arg(what));
    }
    Upload upload { wireFormat(message) };

    initialiseCurl();
    CURL *curl = curl_easy_init();
    if (!curl)
        return fail(u"libcurl could not start"_s);
    curl_slist *recipients = curl_slist_append(nullptr, to.constData());
    char curlError[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // The password and the codes in the messages cross the network only encrypted, unless the
    // relay is configured otherwise on purpose.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(m_relay.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readPayload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_relay.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(m_relay.transferTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);

    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK)
        return fail(QString::fromUtf8(curlError[0] ? curlError : curl_easy_strerror(result)));
    return true;
}
