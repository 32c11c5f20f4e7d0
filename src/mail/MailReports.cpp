#include "mail/MailReports.h"

#include "agency/AgencyData.h"
#include "config/Settings.h"
#include "mail/tables/MailLogFile.h"
#include "seams/BackgroundJob.h"
#include "store/Changeset.h"
#include "store/DataStore.h"
#include "store/FileError.h"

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
{ }

MailMessage MailReports::messageTo(const QString &subject, const QString &htmlBody) const
{
    const Settings &settings = m_data.settings;
    const QString user = settings.value(SettingsRow::MailUser);
    const QString password = settings.value(SettingsRow::MailPassword);
    return { user.isEmpty() ? m_vendorUser : user, password.isEmpty() ? m_vendorPassword : password,
             settings.value(SettingsRow::ContactEmail), subject, htmlBody };
}

QString MailReports::reportBody(const QStringList &lines, const QString &agencyNumber)
{
    const QString separator = u"----------------------------------- <br>"_s;
    QString body;
    for (const QString &line : lines)
        body += line.toHtmlEscaped() + u"<br>"_s;
    // The heading closes the report; its breaks are the program's own markup.
    const QStringList heading { separator,
                                u"ΑΝΑΦΟΡΑ ΠΡΑΚΤΟΡΕΙΟΥ:"_s + agencyNumber.toHtmlEscaped() + u" <br>"_s,
                                separator };
    for (const QString &line : heading)
        body += line + u"<br>"_s;
    return body;
}

bool MailReports::hasContact() const
{
    return !m_data.settings.value(SettingsRow::ContactEmail).isEmpty();
}

bool MailReports::startJob(Job job, const MailMessage &message,
                           std::function<void(bool, const QString &)> done)
{
    if (m_running[job] || !hasContact())
        return false;
    m_running[job] = true;
    runInBackground(
        this,
        [relay = m_relay, message] {
            QString error;
            const bool sent = MailSender(relay).send(message, &error);
            return std::pair<bool, QString>(sent, error);
        },
        [this, job, done = std::move(done)](const std::pair<bool, QString> &result) {
            m_running[job] = false;
            done(result.first, result.second);
        });
    return true;
}

bool MailReports::startReport()
{
    const QStringList lines = m_data.mailLog.lines();
    const qsizetype taken = lines.size();
    return startJob(
        Report, messageTo(u"Velkaro"_s, reportBody(lines, m_data.settings.value(SettingsRow::AgencyNumber))),
        [this, taken](bool sent, const QString &error) { reportSent(taken, sent, error); });
}

bool MailReports::startLoginNotice(bool unlocked)
{
    const QString body = unlocked ? u"Επιτυχημένη είσοδο στις ρυθμίσεις."_s
                                  : u"Αποτυχημένη προσπάθεια είσοδο στις ρυθμίσεις."_s;
    return startJob(LoginNotice, messageTo(u"Velkaro Login"_s, body),
                    [this](bool sent, const QString &error) {
                        if (!sent)
                            qWarning().noquote() << "The login notice was not sent:" << error;
                        emit loginNoticeFinished(sent);
                    });
}

bool MailReports::startAdminCodeMail()
{
    const Settings &settings = m_data.settings;
    const QString body = u"ΦΙΛΙΚΗ ΟΝΟΜΑΣΙΑ:"_s + settings.value(SettingsRow::AgencyNumber).toHtmlEscaped()
        + u" -- ΚΩΔΙΚΟΣ:"_s + settings.value(SettingsRow::AdminCode).toHtmlEscaped();
    return startJob(AdminCode, messageTo(u"Velkaro Password"_s, body),
                    [this](bool sent, const QString &error) {
                        if (!sent)
                            qWarning().noquote() << "The admin code mail was not sent:" << error;
                        emit adminCodeMailFinished(sent);
                    });
}

void MailReports::reportSent(qsizetype taken, bool sent, const QString &error)
{
    if (!sent) {
        // The lines stay where they were, in front of any appended meanwhile; the file holds them.
        qWarning().noquote() << "The shift report was not sent; its lines wait for the next one:" << error;
        emit reportFinished(false);
        return;
    }
    // Only the lines that went out leave the log; those appended while sending stay. The log is
    // shared with the report job, so it is put back here under its lock, not by a transaction.
    m_data.mailLog.withLines([&](QStringList &lines) {
        const QStringList before = lines;
        // With 3 lines taken and 5 now in the log, the last 2 remain. The minimum covers a log
        // that has become shorter in the meantime.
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
    // Also true when the file could not be written, since the mail itself went out.
    emit reportFinished(true);
}
