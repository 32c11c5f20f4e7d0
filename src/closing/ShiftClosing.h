#pragma once

#include "closing/tables/ShiftTillTable.h"
#include "model/Money.h"
#include "packs/Notice.h"
#include "store/FileError.h"

#include <QList>
#include <QObject>
#include <QStringList>

class AgencyData;
class Clock;
class Counting;
class DataStore;
class ExchangeFiles;
class Printer;
class Receptions;
class SessionState;
class TextCipher;

/// What the operator and the till add to a closing: the row it saves beside the till's figure.
struct ShiftTillDetails
{
    /// The till's figure was asked for or read (not `off`): the mail and the summary say what
    /// became of it.
    bool tillAsked = false;
    /// The scratch sales the till recorded; nothing when not given.
    std::optional<Money> till;
    /// Empty when none was chosen.
    QString operatorName;
    /// The packs the count check listed as not counted and the operator closed as sold out.
    QList<ShiftTillTable::Pack> confirmedSoldOut;
};

/// What a shift closing did beyond its saved files, for the button's handler to show.
struct ClosingOutcome
{
    /// Nothing was counted: the message nothingScannedMessage(), no shift recorded.
    bool nothingScanned = false;
    /// The shift is recorded and saved; the button stays disabled until the next clearing.
    bool closed = false;
    /// The summary was due and the printer failed.
    bool summaryNotPrinted = false;
    /// The registry build found no counted pack: Receptions::nothingCountedMessage().
    bool registryRefused = false;
    /// Files written after the shift was saved that could not be (the till's stock total, the
    /// done marker): each is shown, the closing stands.
    QList<FileError> laterErrors;
};

/// Closing a shift ("ΚΑΤΑΧΩΡΗΣΗ ΠΩΛΗΣΕΩΝ") and recording the starting stock ("ΠΡΩΤΗ
/// ΚΑΤΑΧΩΡΗΣΗ"). Each computes every table and text it changes in memory first and saves
/// them in one commit: after a failure or a crash the data folder holds the shift whole or not
/// at all, never a shift whose sales the next closing would count again. When the commit fails
/// the tables are put back and FileError is thrown; the closing can be repeated.
class ShiftClosing : public QObject
{
    Q_OBJECT

public:
    ShiftClosing(AgencyData &data, const DataStore &store, const TextCipher &crypt1, SessionState &session,
                 const Clock &clock, Counting &counting, const ExchangeFiles &exchange,
                 Receptions &receptions, Printer &printer, QObject *parent = nullptr);

    ClosingOutcome close(const ShiftTillDetails &details = {});

    /// Nothing is counted: close() says so and records no shift, so nothing is asked first.
    bool nothingCounted() const;
    /// The shift's sales as the bottom bar shows them.
    QString countedSales() const;
    /// The till's figure from its file in the exchange folder, for a closing now; nothing when
    /// it is not given, the reason then in the log.
    std::optional<Money> tillFigureFromFile() const;
    /// @p configured, the operator of the last closing first.
    QStringList operatorChoices(const QStringList &configured) const;

    /// True when neither an open nor a closed pack is recorded: a first registration then
    /// records a starting stock of nothing, which the operator confirms first.
    bool stockIsEmpty() const;
    /// The first registration: the first history row with sales "0", the first last-count
    /// total, the first stock snapshot (also taken as the baseline) and the agency snapshot.
    void registerFirstStock();

    /// "ΠΑΡΑΓΓΕΛΙΑ ΣΚΡΑΤΣ": the order suggestion from the agency snapshot, into the notice.
    /// False when no game is short: nothing is shown then.
    bool suggestOrder();

    static QString nothingScannedMessage();
    /// For the status bar, when "ΠΑΡΑΓΓΕΛΙΑ ΣΚΡΑΤΣ" finds no game short.
    static QString nothingToOrderText();
    static QString emptyStockQuestion();
    static QString summaryNotPrintedMessage();
    static QString shiftNotSavedMessage();
    /// The line of the mail and, after " -- ", of the summary that sets the till beside the
    /// count: "ΔΙΑΦΟΡΑ ΤΑΜΕΙΟΥ:-20" or that the till's figure was not given.
    static QString tillLine(const ShiftTillTable::Row &row);

signals:
    /// The notice window changes; updates come in the order they apply.
    void noticeChanged(const NoticeUpdate &update);
    /// The shift report is due to be mailed (settings row 5).
    void reportJobDue();
    /// The closing's files are saved: the data folder holds the closed shift.
    void shiftSaved();

private:
    /// Fills the next row of the sales history; returns its number.
    int writeHistoryRow(const QString &openMoney, const QString &closedMoney, const QString &total,
                        const QString &sales, bool earlyMorningRule);
    void openPackNotice(ClosingOutcome &outcome);

    AgencyData &m_data;
    const DataStore &m_store;
    const TextCipher &m_crypt1;
    SessionState &m_session;
    const Clock &m_clock;
    Counting &m_counting;
    const ExchangeFiles &m_exchange;
    Receptions &m_receptions;
    Printer &m_printer;
};
