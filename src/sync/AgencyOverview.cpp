#include "sync/AgencyOverview.h"

#include "agency/AgencyData.h"
#include "closed/ReturnReminder.h"
#include "closed/tables/ClosedPacksTable.h"
#include "closing/tables/ShiftTillTable.h"
#include "corrections/CorrectionsRecord.h"
#include "corrections/tables/CorrectionsTable.h"
#include "counting/StockComputation.h"
#include "history/tables/SalesHistoryTable.h"
#include "store/CloudManifest.h"
#include "store/TableDescriptor.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace AgencyOverview {

namespace {

const std::optional<Table::Content> &contentOf(const WatchedFolder::Reading &reading,
                                               const TableDescriptor &descriptor)
{
    static const std::optional<Table::Content> none;
    const auto file = std::find_if(
        reading.tables.cbegin(), reading.tables.cend(),
        [&](const WatchedFolder::Reading::TableFile &f) { return f.descriptor == &descriptor; });
    return file == reading.tables.cend() ? none : file->content;
}

QString unreadableText(const QStringList &names)
{
    if (names.size() == 1)
        return u"ΤΟ ΑΡΧΕΙΟ %1 ΔΕΝ ΔΙΑΒΑΣΤΗΚΕ"_s.arg(names.first());
    return u"ΤΑ ΑΡΧΕΙΑ %1 ΔΕΝ ΔΙΑΒΑΣΤΗΚΑΝ"_s.arg(names.join(u", "_s));
}

/// The last row of the sales history with a total: the last closed shift.
void takeLastShift(const Table::Content &history, Row &row)
{
    for (qsizetype r = history.texts.size() - 1; r >= 1; --r) {
        const SalesHistoryRow shift(history.texts.at(r));
        if (!shift.hasTotal())
            continue;
        row.lastShiftSales = shift.sales();
        row.lastShiftDateText = shift.dateText().toString();
        row.lastShiftDate = shift.date();
        return;
    }
}

/// Who was short and what was changed since: a missing file is an agency with no such rows yet
/// (a program from before them), an unreadable one tells nothing.
void takeTill(const WatchedFolder::Reading &reading, const AgencyData &data, const Terms &terms, Row &row)
{
    if (reading.unreadable.contains(ShiftTillTable::descriptor().file))
        return;
    row.lastShiftTill = TillDifferences::lastShift(data.shiftTill);
    row.weekDifference = TillDifferences::sumOfDays(data.shiftTill, terms.today, terms.differenceDays);
    if (reading.unreadable.contains(CorrectionsTable::descriptor().file))
        return;
    row.correctionsSinceClosing = CorrectionsRecord::countSinceLastClosing(
        data.corrections, ShiftTillTable::previousClosing(data.shiftTill));
}

} // namespace

QDateTime newestCopy(const QString &folder)
{
    QDateTime newest;
    for (const QString &name : WatchedFolder::fileNames() + QStringList { CloudManifest::FileName }) {
        const QFileInfo info(QDir(folder).filePath(name));
        if (!info.isFile())
            continue;
        const QDateTime written = info.lastModified();
        // The first file found has nothing to be compared with, so the invalid start value is
        // replaced unconditionally.
        if (!newest.isValid() || written > newest)
            newest = written;
    }
    return newest;
}

Row row(const WatchedFolder::Agency &agency, const WatchedFolder::Reading &reading, const QDateTime &newest,
        const Terms &terms)
{
    Row row;
    row.name = agency.caption.isEmpty() ? QDir::toNativeSeparators(agency.folder) : agency.caption;
    row.newestCopy = newest;
    row.stale = newest.isValid() && newest.secsTo(terms.now) > qint64(terms.staleHours) * 3600;

    using State = WatchedFolder::Reading::State;
    switch (reading.state) {
    case State::NoFolder:
        row.problem = u"Ο ΦΑΚΕΛΟΣ ΔΕΝ ΒΡΕΘΗΚΕ"_s;
        return row;
    case State::Arriving:
        row.problem = u"ΣΥΓΧΡΟΝΙΣΜΟΣ ΣΕ ΕΞΕΛΙΞΗ"_s;
        return row;
    case State::Whole:
        break;
    }
    if (!newest.isValid())
        row.problem = u"Ο ΦΑΚΕΛΟΣ ΔΕΝ ΕΧΕΙ ΑΝΤΙΓΡΑΦΑ"_s;
    else if (!reading.unreadable.isEmpty())
        row.problem = unreadableText(reading.unreadable);

    if (reading.lastCount) {
        bool ok = false;
        const Money total = Money::parseEitherSeparator(*reading.lastCount, &ok);
        if (ok)
            row.lastCount = total;
    }
    if (const std::optional<Table::Content> &history = contentOf(reading, SalesHistoryTable::descriptor()))
        takeLastShift(*history, row);

    AgencyData data;
    WatchedFolder::apply(reading, data);
    takeTill(reading, data, terms, row);

    // A missing file is an agency without closed packs; an unreadable one tells nothing.
    if (reading.unreadable.contains(ClosedPacksTable::descriptor().file))
        return row;
    // The tables as the view would show them: opened packs leave the closed packs first.
    StockComputation::compute(data, false);
    int packs = 0;
    int due = 0;
    for (int r = 1; r < data.closedPacks.rowCount(); ++r) {
        if (!data.closedPacks.isPresent(r))
            continue;
        ++packs;
        const std::optional<qint64> days
            = ReturnReminder::daysSinceReception(data.closedPacks, r, terms.today);
        if (days && ReturnReminder::isDue(*days, terms.reminderDays))
            ++due;
    }
    row.closedValue = Money::fromEuro(StockComputation::ClosedPackEuro).times(packs);
    row.dueForReturn = due;
    return row;
}

Row read(const WatchedFolder::Agency &agency, const TextCipher &crypt1, const Terms &terms)
{
    const WatchedFolder::Reading reading = WatchedFolder::read(agency.folder, crypt1);
    // The wide format with qUtf16Printable() keeps Greek folder names intact whatever the local
    // encoding is.
    for (const QString &detail : reading.details)
        qWarning("Watched folder %ls: %ls", qUtf16Printable(QDir::toNativeSeparators(agency.folder)),
                 qUtf16Printable(detail));
    return row(agency, reading, newestCopy(agency.folder), terms);
}

// Both marks can appear together, separated by a comma; a folder that is still arriving may be
// stale as well.
QString statusText(const Row &row)
{
    QStringList parts;
    if (!row.problem.isEmpty())
        parts << row.problem;
    if (row.stale)
        parts << u"ΠΑΛΙΑ ΣΤΟΙΧΕΙΑ"_s;
    return parts.isEmpty() ? u"ΕΝΤΑΞΕΙ"_s : parts.join(u", "_s);
}

} // namespace AgencyOverview
