/*
 * Shows one watched agency at a time by loading its folder into the tables in memory. A pick reads
 * the folder at once through show(), while refresh() reads it in the background; both hand the
 * result to take(), which keeps, replaces or empties what is on screen and sets the status text.
 * After follow(), file system events, gathered by a settling timer, and a periodic check both lead
 * to refresh(). m_current is the agency picked and m_loaded the one whose whole state is in
 * memory, so the two differ while a picked agency's files are still arriving.
 */
#include "sync/WatchedView.h"

#include "agency/AgencyData.h"
#include "counting/Counting.h"
#include "seams/BackgroundJob.h"
#include "store/CloudManifest.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

// The three references are kept, not copied, and background readings use the cipher too, so it
// must outlive any reading still running.
WatchedView::WatchedView(AgencyData &data, Counting &counting, const TextCipher &crypt1, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_counting(counting)
    , m_crypt1(crypt1)
{ }

void WatchedView::setAgencies(const QList<WatchedFolder::Agency> &agencies)
{
    m_agencies = agencies;
    // With no agency current, refresh() does nothing until show() picks one.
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
        return shownBefore
            ? u"ΣΥΓΧΡΟΝΙΣΜΟΣ ΣΕ ΕΞΕΛΙΞΗ: ΤΟ ΠΡΑΚΤΟΡΕΙΟ %1 ΦΑΙΝΕΤΑΙ ΟΠΩΣ ΗΤΑΝ ΠΡΙΝ."_s.arg(name)
            : u"ΣΥΓΧΡΟΝΙΣΜΟΣ ΣΕ ΕΞΕΛΙΞΗ: ΤΑ ΑΡΧΕΙΑ ΤΟΥ ΠΡΑΚΤΟΡΕΙΟΥ %1 ΔΕΝ ΕΧΟΥΝ ΦΤΑΣΕΙ ΑΚΟΜΗ."_s.arg(name);
    case State::Whole:
        break;
    }
    // Only a whole reading gets this far. It may still name files that failed to open or parse,
    // and the rest of the agency is shown all the same.
    if (reading.unreadable.size() == 1)
        return u"ΤΟ ΑΡΧΕΙΟ %1 ΤΟΥ ΠΡΑΚΤΟΡΕΙΟΥ %2 ΔΕΝ ΔΙΑΒΑΣΤΗΚΕ."_s.arg(reading.unreadable.first(), name);
    if (!reading.unreadable.isEmpty())
        return u"ΤΑ ΑΡΧΕΙΑ %1 ΤΟΥ ΠΡΑΚΤΟΡΕΙΟΥ %2 ΔΕΝ ΔΙΑΒΑΣΤΗΚΑΝ."_s.arg(reading.unreadable.join(u", "_s),
                                                                         name);
    return QString();
}

QString WatchedView::show(int index)
{
    // An index out of range changes the status alone; the tables and the current agency stay as
    // they were.
    if (index < 0 || index >= m_agencies.size()) {
        setStatus(m_agencies.isEmpty() ? noFolderText() : QString());
        return m_status;
    }
    // This reading runs on the calling thread, so the status returned already belongs to the new
    // agency.
    take(index, WatchedFolder::read(m_agencies.at(index).folder, m_crypt1), true);
    watchFolderOf(index);
    return m_status;
}

void WatchedView::take(int index, const WatchedFolder::Reading &reading, bool picked)
{
    const WatchedFolder::Agency &agency = m_agencies.at(index);
    const QString name = agency.caption.isEmpty() ? QDir::toNativeSeparators(agency.folder) : agency.caption;
    for (const QString &detail : reading.details)
        qWarning("Watched folder %ls: %ls", qUtf16Printable(QDir::toNativeSeparators(agency.folder)),
                 qUtf16Printable(detail));
    // Set even when nothing could be loaded, so that later refreshes keep trying this agency until
    // its folder is whole.
    m_current = index;
    using State = WatchedFolder::Reading::State;
    const bool sameAgencyShown = m_loaded == index;
    if (reading.state == State::Arriving && sameAgencyShown) {
        // The last whole state of this agency stays on screen.
        setStatus(statusText(reading, name, true));
        return;
    }
    // The generation is left out of the comparison: a manifest going from 7 to 8 over equal
    // contents changes the status at most. The sizes are compared first because std::equal takes
    // its length from the first list alone.
    if (!picked && sameAgencyShown && reading.state == State::Whole
        && reading.tables.size() == m_shownReading.tables.size()
        && std::equal(reading.tables.cbegin(), reading.tables.cend(), m_shownReading.tables.cbegin(),
                      [](const auto &a, const auto &b) { return a.content == b.content; })
        && reading.lastCount == m_shownReading.lastCount
        && reading.sellingDirection == m_shownReading.sellingDirection) {
        setStatus(statusText(reading, name, false));
        return; // nothing new
    }
    // Another agency, or nothing readable yet: its tables, whole or empty, never a mix.
    m_shownReading = reading.state == State::Whole ? reading : WatchedFolder::Reading {};
    // An empty reading clears the previous agency's rows, apart from the catalogue, which apply()
    // keeps.
    WatchedFolder::apply(m_shownReading, m_data);
    // With -1 the next whole reading is loaded without being compared, and one still arriving is
    // reported as never shown.
    m_loaded = reading.state == State::Whole ? index : -1;
    // The direction the agency sells in, as its own program shows it; shown, never saved here.
    m_counting.restoreSellingDirection();
    m_counting.recompute();
    setStatus(statusText(reading, name, false));
    emit shown();
}

// The first call creates the watcher and timers; a later one just restarts the check with the new
// interval.
void WatchedView::follow(int checkMs)
{
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        // A synchronisation brings an action's files one after another: read once they settle.
        m_settle = new QTimer(this);
        m_settle->setSingleShot(true);
        m_settle->setInterval(500);
        m_check = new QTimer(this);
        // Each event restarts the timer: changes at 0, 300 and 600 ms give one reading at about
        // 1100 ms.
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_settle, qOverload<>(&QTimer::start));
        connect(m_watcher, &QFileSystemWatcher::fileChanged, m_settle, qOverload<>(&QTimer::start));
        connect(m_settle, &QTimer::timeout, this, &WatchedView::refresh);
        // Network shares do not always tell of changes.
        connect(m_check, &QTimer::timeout, this, &WatchedView::refresh);
    }
    m_check->start(checkMs);
    watchFolderOf(m_current);
}

// Called again after each reading, because QFileSystemWatcher drops a file that was removed or
// renamed away, as happens when a new copy takes its place.
void WatchedView::watchFolderOf(int index)
{
    if (!m_watcher)
        return;
    // Qt prints a warning when asked to remove an empty list.
    if (const QStringList watched = m_watcher->directories() + m_watcher->files(); !watched.isEmpty())
        m_watcher->removePaths(watched);
    if (index < 0 || index >= m_agencies.size())
        return;
    const QString folder = m_agencies.at(index).folder;
    if (QFileInfo(folder).isDir())
        m_watcher->addPath(folder);
    // A file replaced in place changes no folder entry.
    for (const QString &name : WatchedFolder::fileNames() + QStringList { CloudManifest::FileName }) {
        // A file not there yet is skipped; its arrival changes the folder, which is watched
        // itself.
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isFile())
            m_watcher->addPath(path);
    }
}

void WatchedView::refresh()
{
    if (m_current < 0 || m_current >= m_agencies.size())
        return;
    // One reading at a time. Requests made meanwhile, however many, become a single further
    // reading.
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    // The index and folder are fixed here, since show() may change m_current before the result
    // comes back.
    const int index = m_current;
    const QString folder = m_agencies.at(index).folder;
    const TextCipher &crypt1 = m_crypt1;
    runInBackground(
        this, [folder, &crypt1] { return WatchedFolder::read(folder, crypt1); },
        [this, index](const WatchedFolder::Reading &reading) {
            m_refreshing = false;
            // The operator may have picked another agency meanwhile.
            if (index == m_current) {
                take(index, reading, false);
                watchFolderOf(index);
            }
            // Sent even when the result was dropped, and after m_refreshing is cleared. The
            // exchange below resets the flag before reading again, or the readings would repeat
            // without end.
            emit refreshed();
            if (std::exchange(m_refreshAgain, false))
                refresh();
        });
}

void WatchedView::setStatus(const QString &text)
{
    if (text == m_status)
        return;
    // Stored before the signal, so a slot that asks status() gets the new text.
    m_status = text;
    emit statusChanged(text);
}
