#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class AgencyData;
class DataStore;
class Table;
class TextCipher;

/// What went wrong while loading the data folder. Nothing here stops the start-up: an
/// unreadable file is moved aside (so that the next save cannot overwrite it with an empty
/// table) and a value that cannot be deciphered is left as it was stored.
struct LoadReport
{
    struct Problem
    {
        QString fileName;
        QString reason; // the technical reason, for the log
        QString movedTo; // empty when the file stayed where it was
        bool damaged = false; // read but not valid; otherwise it could not be read at all
    };
    QList<Problem> unreadable;
    QStringList undeciphered; // "gridoset.zel: γραμμή 3" and the like

    bool isEmpty() const { return unreadable.isEmpty() && undeciphered.isEmpty(); }
    /// One Greek message naming every file and value.
    QString message() const;
};

/// Loads the data folder into AgencyData in the program's fixed order. Each file is loaded
/// only when it exists; a missing one leaves its table or text as designed.
class DataLoader
{
public:
    DataLoader(AgencyData &data, DataStore &store, const TextCipher &crypt1);

    /// mail.zel to setbox.zel: the tables and texts loaded before the settings table.
    void loadTablesAndTexts();
    /// gridoset.zel, every cell deciphered.
    void loadSettingsTable();
    /// olaa.zel into the registry text.
    void loadRegistry();

    const LoadReport &report() const { return m_report; }

    /// The suffix given to a file that could not be read.
    static QString unreadableSuffix() { return QStringLiteral(".unreadable"); }

    /// Reads one table file into @p table; false (the table untouched) when the file is
    /// missing; a file that exists but cannot be read is moved aside and reported in @p report.
    static bool loadTable(Table &table, const QString &path, LoadReport &report);
    /// loadTable() for each table and its file, in their order; the largest file is decoded on a
    /// thread of its own meanwhile.
    static void loadTables(const QList<std::pair<Table *, QString>> &tables, LoadReport &report);
    /// Reads one text file; std::nullopt when missing or unreadable (reported).
    static std::optional<QStringList> loadLines(const QString &path, LoadReport &report);
    /// The lines of one text file joined with CR LF, as loadLines() would read them.
    static std::optional<QString> loadText(const QString &path, LoadReport &report);

    /// Deciphers every cell of the settings table in place. A cell that cannot be deciphered
    /// keeps the stored text, so that a later save writes it back unchanged.
    static QStringList decipherSettings(Table &settingsTable, const TextCipher &crypt1);
    /// The last-count text as shown: a number stays as it is, anything else is deciphered.
    /// Sets @p failed when it cannot be deciphered (the stored text is returned then).
    static QString lastCountFromFile(const QString &stored, const TextCipher &crypt1, bool *failed);

private:
    QString path(const QString &fileName) const;

    AgencyData &m_data;
    DataStore &m_store;
    const TextCipher &m_crypt1;
    LoadReport m_report;
};
