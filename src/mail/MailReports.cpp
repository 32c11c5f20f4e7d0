#include "mail/MailReports.h"

#include "agency/AgencyData.h"
#include "mail/tables/MailLogFile.h"
#include "seams/BackgroundJob.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/FileError.h"
#include "store/Settings.h"

#include <QDebug>

using namespace Qt::Literals::StringLiterals;

MailReports::MailReports(AgencyData &data, const DataStore &store, MailRelay relay, QString vendorUser,
                         QString vendorPassword, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_store(store)
    , m_relay(std::move(relay))
    , m_vendorUser(std::move(vendorUser))
    , m_vendorPassword(std::move(vendorPassword))
{
}

MailMessage MailReports::messageTo(const QString &subject, const QString &htmlBody) const
{
    const Settings &settings = m_data.settings;
    const QString user = settings.value(SettingsRow::MailUser);
    const QString password = settings.value(SettingsRow::MailPassword);
    return {user.isEmpty() ? m_vendorUser : user, password.isEmpty() ? m_vendorPassword : password,
            settings.value(SettingsRow::ContactEmail), subject, htmlBody};
}

QString MailReports::reportBody(const QStringList &lines, const QString &agencyNumber)
{
    const QString separator = u"----------------------------------- <br>"_s;
    QString body;
    for (const QString &line : lines)
        body += line.toHtmlEscaped() + u"<br>"_s;
    // The heading closes the report; its breaks are the program's own markup.
    const QStringList heading {separator, u"ΑΝΑΦΟΡΑ ΠΡΑΚΤΟΡΕΙΟΥ:"_s + agencyNumber.toHtmlEscaped() + u" <br>"_s,
                               separator};
    for (const QString &line : heading)
        body += line + u"<br>"_s;
    return body;
}

bool MailReports::startReport()
{
    if (m_sending || m_data.settings.value(SettingsRow::ContactEmail).isEmpty())
        return false;
    const QStringList lines = m_data.mailLog.lines();
    const MailMessage message
        = messageTo(u"Velkaro"_s, reportBody(lines, m_data.settings.value(SettingsRow::AgencyNumber)));
    const MailRelay relay = m_relay;
    m_sending = true;
    const qsizetype taken = lines.size();
    runInBackground(
        this,
        [relay, message] {
            QString error;
            const bool sent = MailSender(relay).send(message, &error);
            return std::pair<bool, QString>(sent, error);
        },
        [this, taken](const std::pair<bool, QString> &result) { reportSent(taken, result.first, result.second); });
    return true;
}

void MailReports::reportSent(qsizetype taken, bool sent, const QString &error)
{
    m_sending = false;
    if (!sent) {
        // The lines stay where they were, in front of any appended meanwhile; the file holds them.
        qWarning().noquote() << "The shift report was not sent; its lines wait for the next one:" << error;
        emit reportFinished(false);
        return;
    }
    // Only the lines that went out leave the log; those appended while sending stay.
    m_data.mailLog.withLines([&](QStringList &lines) {
        const QStringList before = lines;
        lines.remove(0, std::min(taken, lines.size()));
        try {
            Changeset changes;
            changes.addLines(MailLogFile::descriptor(), lines);
            m_store.commit(changes);
        } catch (const FileError &e) {
            // Sent but not removed from the file: the next start would send them again, so
            // the log keeps them too rather than differ from its file.
            lines = before;
            qWarning().noquote() << e.logText();
        }
    });
    emit reportFinished(true);
}
