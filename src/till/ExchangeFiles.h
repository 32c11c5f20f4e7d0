#pragma once

#include <QString>

class TextCipher;

/// The files the agency's till program reads from the exchange folder: the stock total, the
/// reception counter and the done marker. Each is replaced whole in one step, so the till
/// never reads half a file. The folder is made at start; when it has gone since, nothing is
/// written and nothing is reported, as the till is then not there to read.
class ExchangeFiles
{
public:
    /// @p folder with a trailing separator.
    ExchangeFiles(const QString &folder, const TextCipher &crypt1);

    static inline const QString StockTotalFile = QStringLiteral("tamiodata.zel");
    static inline const QString ReceptionCounterFile = QStringLiteral("tamiodata2.zel");
    static inline const QString DoneMarkerFile = QStringLiteral("done.zel");

    QString folder() const { return m_folder; }
    bool folderExists() const;

    /// The stock total as "ΣΥΝΟΛΟ" shows it, enciphered, one line without a line break.
    /// Throws FileError when the folder is there but the file cannot be written.
    void writeStockTotal(const QString &total) const;
    /// Adds one to the number of receptions: a counter file that is missing, empty, cannot be
    /// read or deciphered, or does not hold a whole number counts as 0. Returns the new value
    /// (0 when the folder is missing). Throws FileError as writeStockTotal() does.
    long long raiseReceptionCounter() const;
    /// The reception counter as stored, with the rule above.
    long long receptionCounter() const;
    /// "done", after a registry build; false when the folder is missing. Throws FileError.
    bool writeDoneMarker() const;
    bool doneMarkerExists() const;

private:
    QString path(const QString &fileName) const { return m_folder + fileName; }

    QString m_folder;
    const TextCipher &m_crypt1;
};
