#pragma once

#include "mail/MailSender.h"

#include <QObject>

class AgencyData;
class DataStore;

/// The shift report mail: the mail log with its heading, sent on a thread of its own after a
/// shift closing. The lines leave the log only once the relay has accepted them, so a report
/// that cannot be sent is sent with the next one instead of being lost.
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
    bool isSending() const { return m_sending; }

    /// The account of a message: settings rows 2 and 3 when filled, the vendor's otherwise.
    MailMessage messageTo(const QString &subject, const QString &htmlBody) const;
    /// The body of the report: every queued line, HTML-escaped (descriptions come from the
    /// catalogue download), then the heading, each followed by "<br>".
    static QString reportBody(const QStringList &lines, const QString &agencyNumber);

signals:
    /// The report job ended; @p sent is false when the relay did not take it (the reason is in
    /// the log).
    void reportFinished(bool sent);

private:
    void reportSent(qsizetype lines, bool sent, const QString &error);

    AgencyData &m_data;
    const DataStore &m_store;
    MailRelay m_relay;
    QString m_vendorUser;
    QString m_vendorPassword;
    bool m_sending = false;
};
