#pragma once

#include "store/FileError.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class AgencyData;
class Clock;
class Counting;
class DataStore;
class ExchangeFiles;
class SessionState;
class TextCipher;

/// What a reception scan did, so that the reception field knows what to play and show. The
/// field is emptied in every case.
struct ReceptionOutcome
{
    enum class Status {
        WrongLength, // not exactly 16 characters: warning sound
        TicketNotNumber, // characters 12-14 are not three digits: warning sound
        UnknownGame, // not in the catalogue: warning sound
        InRegistry, // received before by the registry: warning sound and registryMessage()
        AlreadyClosed, // a closed pack now: nothing else
        AlreadyOpen, // an open pack now: nothing else
        Received, // recorded and saved
    };
    Status status = Status::WrongLength;
    /// The text that was scanned.
    QString scanned;
    /// Received: the row of the closed packs it went to.
    int row = 0;
    /// Received, but an exchange file for the till could not be written (the reception itself
    /// is saved); the first such failure, all of them are logged.
    std::optional<FileError> exchangeError;

    /// Why the pack was not received, for the status bar; empty when it was.
    QString refusalText() const;
    static QString registryMessage();
};

/// Receiving packs and checking the shelf on the tab "ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ", and the pack registry
/// that remembers every pack ever received. Each call changes the tables and saves every file it
/// changed in one commit; when that fails the tables are put back as they were and FileError is
/// thrown.
class Receptions : public QObject
{
    Q_OBJECT

public:
    Receptions(AgencyData &data, const DataStore &store, const TextCipher &crypt1, const TextCipher &crypt2,
               SessionState &session, const Clock &clock, Counting &counting, const ExchangeFiles &exchange,
               QObject *parent = nullptr);

    /// The reception scan: one new closed pack, with its row in the reception history, its
    /// registry entry, its block in the mail log, the reception counters, and the closed,
    /// stock and last-count totals raised by one pack, so that the shift sales stay as they
    /// were. After the data files the till's counter and stock total are written.
    ReceptionOutcome receive(const QString &barcode);

    /// The shelf check: marks every closed-pack row of the scanned pack, on screen only.
    /// Nothing when the text is not a ticket barcode; otherwise the marked rows (none when
    /// the pack is not listed).
    std::optional<QList<int>> check(const QString &barcode);

    enum class BuildOutcome {
        NothingCounted, // no open pack counted: nothing changed, show nothingCountedMessage()
        Built,
    };
    /// "ΔΗΜΙΟΥΡΓΙΑ ΒΑΣΗΣ": the registry anew from the agency snapshot, and settings row 15
    /// "1", in one commit.
    BuildOutcome buildRegistry();
    /// The build that shift closing runs while the done marker is missing; the marker is
    /// written after a build that ran, and only when the exchange folder is there. A marker
    /// that cannot be written throws FileError (the build stays done).
    BuildOutcome buildRegistryAndMarkDone();
    static QString nothingCountedMessage();
    static QString registryPromptMessage();
    /// Follows the reason of a reception whose save failed.
    static QString notReceivedMessage();
    /// Start-up asks for the build while settings row 15 is empty.
    bool registryPromptDue() const;

signals:
    /// The registry was built; the build button is hidden.
    void registryBuilt();

private:
    AgencyData &m_data;
    const DataStore &m_store;
    const TextCipher &m_crypt1;
    const TextCipher &m_crypt2;
    SessionState &m_session;
    const Clock &m_clock;
    Counting &m_counting;
    const ExchangeFiles &m_exchange;
};
