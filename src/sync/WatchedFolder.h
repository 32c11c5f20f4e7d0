#pragma once

#include "model/Table.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AgencyData;
class Settings;
class TextCipher;
struct TableDescriptor;

/// The owner's side of the cloud copies: the folders of the agencies watched (settings rows 31 to
/// 40, captions 41 to 50), and one folder read for the watched view.
///
/// A watched folder belongs to another computer and is filled by a synchronisation that may be
/// writing it at that moment: it is read as untrusted input and never written, renamed or
/// changed in any way. Every file is read whole and once, with limits; a file that is
/// half-written, damaged or cannot be deciphered counts as missing and is named. When the folder
/// holds the agency's manifest, the view is shown only when every file read is as the manifest
/// lists it.
namespace WatchedFolder {

struct Agency
{
    QString folder;
    /// Shown in the agency selector; may be empty.
    QString caption;
};

/// Rows 31 to 40 that are set, in row order, each with the caption ten rows further down.
QList<Agency> agencies(const Settings &settings);

/// One folder as read for the view: on any thread, with no widget and no write.
struct Reading
{
    enum class State {
        Whole, // every file as its manifest lists it, or no manifest: show it
        Arriving, // the synchronisation is still bringing the files of an action: keep the last view
        NoFolder, // the folder is not there (or not a folder)
    };
    State state = State::NoFolder;
    /// The manifest's generation; -1 without a manifest.
    qint64 generation = -1;

    struct TableFile
    {
        const TableDescriptor *descriptor;
        /// Nothing when the file is missing or could not be read.
        std::optional<Table::Content> content;
    };
    QList<TableFile> tables;
    /// The last-count total as shown, deciphered when it is not a number; nothing when missing.
    std::optional<QString> lastCount;
    /// The selling direction's lines; nothing when missing.
    std::optional<QStringList> sellingDirection;

    /// Files that are there but could not be read, by name, for the operator.
    QStringList unreadable;
    /// What went wrong, file by file, for the log.
    QStringList details;
};

/// The files read, in this order: the catalogue, the closed and open packs, the sales and
/// reception history, the stock snapshot, the per-shift statistics, the last-count total, the
/// agency snapshot, the selling direction, the shifts beside the till and the record of corrections.
QStringList fileNames();

/// Reads @p folder. Nothing is written, renamed or created.
Reading read(const QString &folder, const TextCipher &crypt1);

/// Puts a whole reading into @p data: every watched table emptied (its rows stay; the catalogue
/// is kept), then each file that was read replaces its table; the last-count total and the
/// selling direction likewise.
void apply(const Reading &reading, AgencyData &data);

} // namespace WatchedFolder
