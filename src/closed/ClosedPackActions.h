#pragma once

#include <QDate>
#include <QObject>
#include <QString>

class AgencyData;
class Clock;
class Counting;
class DataStore;
class SessionState;
class TextCipher;

/// What the operator does with one closed pack from the closed-packs menu: sell it whole,
/// return it to OPAP, move it into the vending machine, or correct its reception date. A pack
/// that leaves takes 300 euro off the last-count total, so the shift sales stay as they were,
/// and gets its own row in the sales history. Each action saves every file it changed in one
/// commit; when that fails the tables are put back as they were and FileError is thrown.
class ClosedPackActions : public QObject
{
    Q_OBJECT

public:
    ClosedPackActions(AgencyData &data, const DataStore &store, const TextCipher &crypt1,
                      SessionState &session, const Clock &clock, Counting &counting,
                      QObject *parent = nullptr);

    enum class Leaving { SellWhole, Return, VendingMachine };

    /// True when @p row is a data row of the closed packs that holds a pack number: the only
    /// rows an action works on.
    bool isPack(int row) const;
    /// "0123 0000017 ΧΡΥΣΗ ΕΥΚΑΙΡΙΑ" and the like, for the question before an action.
    QString packText(int row) const;

    /// The pack of @p row leaves the closed packs; false (nothing done) when it is no pack.
    bool leave(int row, Leaving how);
    /// The reception date of @p row becomes @p date, written "d/M/yyyy", which is then the
    /// program's short date format; false when it is no pack.
    bool changeReceptionDate(int row, const QDate &date);
    /// The reception date of @p row as a date, read in either form; invalid when unreadable.
    QDate receptionDate(int row) const;
    /// "ΣΩΣΙΜΟ ΔΕΔΟΜΕΝΩΝ": the reception history to its file.
    void saveReceptionHistory();
    /// Settings row 23 "1", and not in watching mode: the clearing is offered.
    bool clearingAllowed() const;
    /// "ΔΙΑΓΡΑΦΗ ΠΟΥΛΗΜΕΝΑ ΠΑΚΕΤΑ": the packs sold whole or gone ("ΠΟΥΛΗΜΕΝΟ", "0") leave the
    /// reception history, the rest is put in date and time order (a time that cannot be read
    /// after the readable ones of its day) and numbered from 1, and saved with its cloud copy.
    void clearFinishedReceptions();

    /// Whether the menu offers the action: a return only with settings row 20 "1", the vending
    /// machine only with row 21 "1"; nothing in watching mode.
    bool offered(Leaving how) const;
    bool watching() const;

    static QString question(Leaving how, const QString &pack);
    static QString pointerMessage();

private:
    AgencyData &m_data;
    const DataStore &m_store;
    const TextCipher &m_crypt1;
    SessionState &m_session;
    const Clock &m_clock;
    Counting &m_counting;
};
