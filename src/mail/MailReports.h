#pragma once

#include "mail/MailSender.h"

#include <QObject>

#include <array>
#include <functional>

class AgencyData;
class DataStore;

/// What the agency is told by mail at its contact address (settings row 4): the shift report
/// after a closing, the login notice after every try of the admin code, and the admin code on
/// request. Each goes out on a thread of its own with copies of what it needs; a job asked for
/// again while its previous run is still going does nothing.
///
/// The report's lines leave the log only once the relay has accepted them, so a report that
/// cannot be sent is sent with the next one instead of being lost.
class MailReports : public QObject
{
    Q_OBJECT

public:
    /// @p vendorUser and @p vendorPassword are the account of velkaro.ini, used while settings
    /// rows 2 and 3 are empty.
    MailReports(AgencyData &data, const DataStore &store, MailRelay relay, QString vendorUser,
                QString vendorPassword, QObject *parent = nullptr);

    /// Starts the report; false (nothing done) while the previous one is still going or when
    /// there is no contact address (settings row 4).
    bool startReport();
    /// Tells the contact address whether the admin code typed into the lock was right.
    bool startLoginNotice(bool unlocked);
    /// Sends the agency number and the admin code to the contact address.
    bool startAdminCodeMail();
    bool isSending() const { return m_running[Report]; }
    bool hasContact() const;

    /// The account of a message: settings rows 2 and 3 when filled, the vendor's otherwise.
    MailMessage messageTo(const QString &subject, const QString &htmlBody) const;
    /// The body of the report: every queued line, HTML-escaped (descriptions come from the
    /// catalogue download), then the heading, each followed by "<br>".
    static QString reportBody(const QStringList &lines, const QString &agencyNumber);

signals:
    /// The report job ended; @p sent is false when the relay did not take it (the reason is in
    /// the log).
    void reportFinished(bool sent);
    void loginNoticeFinished(bool sent);
    void adminCodeMailFinished(bool sent);

private:
    enum Job { Report, LoginNotice, AdminCode, JobCount };

    bool startJob(Job job, const MailMessage &message, std::function<void(bool, const QString &)> done);
    void reportSent(qsizetype lines, bool sent, const QString &error);

    AgencyData &m_data;
    const DataStore &m_store;
    MailRelay m_relay;
    QString m_vendorUser;
    QString m_vendorPassword;
    std::array<bool, JobCount> m_running {};
};
