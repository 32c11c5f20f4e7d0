#include "sync/WatchedView.h"

#include "agency/AgencyData.h"
#include "counting/Counting.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

WatchedView::WatchedView(AgencyData &data, Counting &counting, const TextCipher &crypt1, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_counting(counting)
    , m_crypt1(crypt1)
{
}

void WatchedView::setAgencies(const QList<WatchedFolder::Agency> &agencies)
{
    m_agencies = agencies;
    m_current = -1;
    setStatus(agencies.isEmpty() ? noFolderText() : QString());
}

QString WatchedView::noFolderText()
{
    return u"ΠΑΡΑΚΟΛΟΥΘΗΣΗ: ΔΕΝ ΕΧΕΙ ΟΡΙΣΤΕΙ ΦΑΚΕΛΟΣ ΠΡΑΚΤΟΡΕΙΟΥ (ΡΥΘΜΙΣΕΙΣ 31 ΕΩΣ 40)."_s;
}

QString WatchedView::statusText(const WatchedFolder::Reading &reading, const QString &name, bool shownBefore)
{
    using State = WatchedFolder::Reading::State;
    switch (reading.state) {
    case State::NoFolder:
        return u"Ο ΦΑΚΕΛΟΣ ΤΟΥ ΠΡΑΚΤΟΡΕΙΟΥ %1 ΔΕΝ ΒΡΕΘΗΚΕ."_s.arg(name);
    case State::Arriving:
        return shownBefore ? u"ΣΥΓΧΡΟΝΙΣΜΟΣ ΣΕ ΕΞΕΛΙΞΗ: ΤΟ ΠΡΑΚΤΟΡΕΙΟ %1 ΦΑΙΝΕΤΑΙ ΟΠΩΣ ΗΤΑΝ ΠΡΙΝ."_s.arg(name)
                           : u"ΣΥΓΧΡΟΝΙΣΜΟΣ ΣΕ ΕΞΕΛΙΞΗ: ΤΑ ΑΡΧΕΙΑ ΤΟΥ ΠΡΑΚΤΟΡΕΙΟΥ %1 ΔΕΝ ΕΧΟΥΝ ΦΤΑΣΕΙ ΑΚΟΜΗ."_s.arg(name);
    case State::Whole:
        break;
    }
    if (reading.unreadable.size() == 1)
        return u"ΤΟ ΑΡΧΕΙΟ %1 ΤΟΥ ΠΡΑΚΤΟΡΕΙΟΥ %2 ΔΕΝ ΔΙΑΒΑΣΤΗΚΕ."_s.arg(reading.unreadable.first(), name);
    if (!reading.unreadable.isEmpty())
        return u"ΤΑ ΑΡΧΕΙΑ %1 ΤΟΥ ΠΡΑΚΤΟΡΕΙΟΥ %2 ΔΕΝ ΔΙΑΒΑΣΤΗΚΑΝ."_s.arg(reading.unreadable.join(u", "_s), name);
    return QString();
}

QString WatchedView::show(int index)
{
    if (index < 0 || index >= m_agencies.size()) {
        setStatus(m_agencies.isEmpty() ? noFolderText() : QString());
        return m_status;
    }
    const WatchedFolder::Agency &agency = m_agencies.at(index);
    const QString name = agency.caption.isEmpty() ? QDir::toNativeSeparators(agency.folder) : agency.caption;
    const WatchedFolder::Reading reading = WatchedFolder::read(agency.folder, m_crypt1);
    for (const QString &detail : reading.details)
        qWarning("Watched folder %ls: %ls", qUtf16Printable(QDir::toNativeSeparators(agency.folder)),
                 qUtf16Printable(detail));
    m_current = index;
    const bool sameAgencyShown = m_loaded == index;
    if (reading.state == WatchedFolder::Reading::State::Arriving && sameAgencyShown) {
        // The last whole state of this agency stays on screen.
        setStatus(statusText(reading, name, true));
        return m_status;
    }
    // Another agency, or nothing readable yet: its tables, whole or empty, never a mix.
    WatchedFolder::Reading shownReading = reading;
    if (reading.state != WatchedFolder::Reading::State::Whole)
        shownReading = WatchedFolder::Reading {};
    WatchedFolder::apply(shownReading, m_data);
    m_loaded = reading.state == WatchedFolder::Reading::State::Whole ? index : -1;
    m_counting.recompute();
    setStatus(statusText(reading, name, false));
    emit shown();
    return m_status;
}

void WatchedView::setStatus(const QString &text)
{
    if (text == m_status)
        return;
    m_status = text;
    emit statusChanged(text);
}
