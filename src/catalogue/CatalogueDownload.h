#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class AgencyData;
class DataStore;
class HttpClient;
class HttpJob;
struct HttpReply;
struct HttpRequest;

/// The catalogue download (`Button1Click`): the vendor's code list fetched in the
/// background and checked whole before it may replace the catalogue. A list that fails
/// anywhere (no reply, an error status, not one complete record, a record that is not a game)
/// leaves the catalogue as it was; so does a cancel.
class CatalogueDownload : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Ready, // rows holds the list; apply() puts it in place
        ConnectionProblem, // no reply, an error status, or not one complete record
        BadList, // a record that is not a game, or text that cannot be read
        Cancelled,
    };
    struct Result
    {
        Outcome outcome = Outcome::ConnectionProblem;
        QList<QStringList> rows;
    };

    /// @p listUrl is the code list on the vendor's server.
    CatalogueDownload(AgencyData &data, const DataStore &store, const HttpClient &http, QString listUrl,
                      QObject *parent = nullptr);
    ~CatalogueDownload() override;

    /// Starts the download; false (nothing done) while one is running.
    bool start();
    /// Stops the download under way; finished() follows with Cancelled.
    void cancel();
    bool isRunning() const { return !m_job.isNull(); }

    /// Puts @p rows in place of the catalogue's data rows and saves the catalogue with its
    /// cloud copy. Throws FileError, and the catalogue is put back as it was; in watching mode
    /// the store refuses the save this way.
    void apply(const QList<QStringList> &rows);

    /// What the reply to the code list comes to, with the reason written to the log when it is
    /// refused or a record cut short was dropped.
    static Result judge(const HttpReply &reply);

    /// The request of the code-count job: a GET of the count with the headers and time-outs
    /// the server expects (3 s to connect, 3 s more for the answer).
    static HttpRequest countRequest(const QString &countUrl);
    /// The server's count as the status bar shows it: the text received, without surrounding
    /// blanks and line breaks; empty when no good reply came.
    static QString serverCount(const HttpReply &reply);

    /// "Ενημέρωση με Επιτυχία.", "Πρόβλημα Σύνδεσης.", and the message for a refused list.
    static QString updatedMessage();
    static QString connectionProblemMessage();
    static QString badListMessage();
    /// Why nothing is fetched while the tables show another agency (watching mode).
    static QString watchingMessage();

signals:
    /// Bytes of the list received so far and its announced size (-1 when unknown).
    void progress(qint64 received, qint64 total);
    void finished(const CatalogueDownload::Result &result);

private:
    AgencyData &m_data;
    const DataStore &m_store;
    const HttpClient &m_http;
    QString m_listUrl;
    QPointer<HttpJob> m_job;
};
