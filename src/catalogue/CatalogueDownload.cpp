/*
 * Downloads the code list, judges the reply and, as a separate step, replaces the catalogue and
 * saves it. start() creates the job, whose reply goes through judge() and out with finished(); the
 * catalogue does not change until a caller hands the accepted rows to apply(). m_job marks the
 * download under way and allows one at a time. countRequest() and serverCount() serve a separate
 * request for the server's count, which this class does not send itself.
 */
#include "catalogue/CatalogueDownload.h"

#include "agency/AgencyData.h"
#include "agency/AgencyTransaction.h"
#include "catalogue/CodeList.h"
#include "catalogue/tables/CatalogueTable.h"
#include "online/HttpClient.h"
#include "store/Changeset.h"
#include "store/DataStore.h"

#include <QDebug>

using namespace Qt::Literals::StringLiterals;

CatalogueDownload::CatalogueDownload(AgencyData &data, const DataStore &store, const HttpClient &http,
                                     QString listUrl, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_store(store)
    , m_http(http)
    , m_listUrl(std::move(listUrl))
{ }

CatalogueDownload::~CatalogueDownload()
{
    // A job still running is cancelled as it goes; its answer finds nobody.
    delete m_job.data();
}

bool CatalogueDownload::start()
{
    if (m_job)
        return false;
    HttpRequest request;
    request.url = m_listUrl;
    request.maxBytes = CodeList::MaxListBytes;
    m_job = m_http.get(request);
    connect(m_job, &HttpJob::progress, this, &CatalogueDownload::progress);
    connect(m_job, &HttpJob::finished, this, [this](const HttpReply &reply) {
        // Cleared before the signal goes out, so that a slot of finished() sees isRunning() as
        // false and can call start() again at once.
        m_job.clear();
        emit finished(judge(reply));
    });
    return true;
}

void CatalogueDownload::cancel()
{
    // m_job is left set here; the handler in start() clears it when the job reports its end, so
    // isRunning() stays true until then.
    if (m_job)
        m_job->cancel();
}

void CatalogueDownload::apply(const QList<QStringList> &rows)
{
    // Opened before the table is touched and committed only after the store has saved. If
    // m_store.commit() throws, the transaction ends uncommitted and the old catalogue comes back.
    AgencyTransaction transaction(m_data);
    CodeList::replaceCatalogue(m_data.catalogue, rows);
    Changeset changes;
    changes.addTable(CatalogueTable::descriptor(), m_data.catalogue);
    m_store.commit(changes);
    transaction.commit();
}

CatalogueDownload::Result CatalogueDownload::judge(const HttpReply &reply)
{
    // Starts as ConnectionProblem with no rows; rows are filled only together with Ready.
    Result result;
    // Tested first, so that a cancel by the operator is neither logged nor reported as a
    // connection problem.
    if (reply.cancelled) {
        result.outcome = Outcome::Cancelled;
        return result;
    }
    if (!reply.error.isEmpty()) {
        qWarning().noquote() << "Code list not downloaded:" << reply.error;
        result.outcome = Outcome::ConnectionProblem;
        return result;
    }
    if (!reply.ok()) {
        qWarning().noquote() << "Code list not downloaded: the server answered with status" << reply.status;
        result.outcome = Outcome::ConnectionProblem;
        return result;
    }
    // Comes after the status test, so unreadable text in an error reply counts as a connection
    // problem and not as a bad list.
    if (!reply.textError.isEmpty()) {
        qWarning().noquote() << "Code list refused, the catalogue is kept:" << reply.textError;
        result.outcome = Outcome::BadList;
        return result;
    }
    CodeList::Checked checked = CodeList::check(reply.text);
    switch (checked.verdict) {
    // A reply without one complete record, such as an empty text, is reported as a connection
    // problem: there is no record in it to call wrong.
    case CodeList::Checked::Verdict::NoRecord:
        qWarning().noquote() << "Code list refused, the catalogue is kept:" << checked.detail;
        result.outcome = Outcome::ConnectionProblem;
        break;
    case CodeList::Checked::Verdict::BadRecord:
        qWarning().noquote() << "Code list refused whole, the catalogue is kept:" << checked.detail;
        result.outcome = Outcome::BadList;
        break;
    case CodeList::Checked::Verdict::Accepted:
        // An accepted list carries a detail only when an incomplete record at its end was dropped.
        if (!checked.detail.isEmpty())
            qWarning().noquote() << "Code list:" << checked.detail;
        result.outcome = Outcome::Ready;
        result.rows = std::move(checked.rows);
        break;
    }
    return result;
}

HttpRequest CatalogueDownload::countRequest(const QString &countUrl)
{
    HttpRequest request;
    request.url = countUrl;
    request.headers = { { "Content-Type", "application/xml" }, { "Accept", "*/*" } };
    request.maxBytes = CodeList::MaxCountBytes;
    request.connectTimeoutMs = 3000;
    request.timeoutMs = 6000;
    return request;
}

QString CatalogueDownload::serverCount(const HttpReply &reply)
{
    // Without this test the text of an error reply would be shown as the count.
    if (!reply.ok())
        return {};
    return reply.text.trimmed();
}

QString CatalogueDownload::updatedMessage()
{
    return u"Ενημέρωση με Επιτυχία."_s;
}

QString CatalogueDownload::connectionProblemMessage()
{
    return u"Πρόβλημα Σύνδεσης."_s;
}

QString CatalogueDownload::badListMessage()
{
    return u"Η λίστα κωδικών του σέρβερ έχει λάθη και δεν περάστηκε. Οι κωδικοί του προγράμματος έμειναν "
           u"όπως ήταν."_s;
}

QString CatalogueDownload::watchingMessage()
{
    return u"Σε λειτουργία παρακολούθησης δεν γίνεται ενημέρωση κωδικών: οι πίνακες δείχνουν τα δεδομένα "
           u"άλλου "
           u"πρακτορείου."_s;
}
