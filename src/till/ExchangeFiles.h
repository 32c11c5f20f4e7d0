#pragma once

#include <QString>

class Changeset;
class DataStore;
class TextCipher;

/// The files the agency's till program reads from the exchange folder: the stock total, the
/// reception counter and the done marker. Each is replaced whole in one step, so the till
/// never reads half a file. The stock total and the counter are saved with the action that
/// changes them, in its changeset, so that a crash leaves them following the agency's files.
/// The folder is made at start; when it has gone since, nothing is written and nothing is
/// reported, as the till is then not there to read.
class ExchangeFiles
{
public:
    /// In the exchange folder of @p store, which saves the files with the actions.
    ExchangeFiles(const DataStore &store, const TextCipher &crypt1);

    static inline const QString StockTotalFile = QStringLiteral("tamiodata.zel");
    static inline const QString ReceptionCounterFile = QStringLiteral("tamiodata2.zel");
    static inline const QString DoneMarkerFile = QStringLiteral("done.zel");

    QString folder() const;
    bool folderExists() const;

    /// Adds to @p changes the stock total as "ΣΥΝΟΛΟ" shows it, enciphered, one line without a
    /// line break; nothing when the folder is missing.
    void addStockTotal(Changeset &changes, const QString &total) const;
    /// Adds to @p changes the number of receptions raised by one: a counter file that is
    /// missing, empty, cannot be read or deciphered, or does not hold a whole number counts as
    /// 0. Returns the new value (0, and nothing added, when the folder is missing).
    long long addRaisedReceptionCounter(Changeset &changes) const;
    /// The reception counter as stored, with the rule above.
    long long receptionCounter() const;
    /// "done", after a registry build; false when the folder is missing. Throws FileError.
    bool writeDoneMarker() const;
    bool doneMarkerExists() const;

private:
    QString path(const QString &fileName) const;

    const DataStore &m_store;
    const TextCipher &m_crypt1;
};
