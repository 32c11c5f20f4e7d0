#pragma once

#include "corrections/tables/CorrectionsTable.h"

#include <QObject>

class AgencyData;
class Changeset;
class DataStore;
class QDateTime;
class SessionState;

/// What the operator does with the sales history by hand: edit it where the settings allow,
/// save it, and trim it to its newest rows.
class HistoryEditing : public QObject
{
    Q_OBJECT

public:
    HistoryEditing(AgencyData &data, const DataStore &store, const SessionState &session,
                   QObject *parent = nullptr);

    /// Settings row 6: cells may be edited by hand.
    bool editingAllowed() const;
    /// Settings row 23 "1", and not in watching mode: the trim is offered.
    bool trimAllowed() const;

    /// "AΠΟΘΗΚΕΥΣΗ": the history to its file, with its cloud copy, and in the same commit one
    /// entry in the record of corrections with the rows that differ from the file (as the file
    /// had them and as they are now), when any do.
    void save();
    /// "ΔΙΑΓΡΑΦΗ ΙΣΤΟΡΙΚΟΥ": in Α.Α order, only the 29 newest rows stay, numbered from 1, and
    /// the file is saved without a cloud copy (which keeps the whole history), with an entry in
    /// the record of corrections holding the rows removed, when any were. Returns the
    /// number of rows removed. A failed save puts the rows back and throws FileError.
    int trim();

    /// The hand edits of the history that its file does not hold yet, as one entry of @p kind
    /// in the record of corrections added to @p changes: the rows that differ from the file, as
    /// the file has them and as they are now. Every action that saves the history calls it
    /// before it changes the history itself, so that edits never reach the file unrecorded.
    /// Returns false, and adds nothing, when the history is as its file holds it. Only the save
    /// itself (kind HistorySaved) compares when nothing was typed since the last save: the file
    /// is read only when there may be something to find.
    static bool recordHandEdits(AgencyData &data, Changeset &changes, const DataStore &store,
                                const SessionState &session, const QDateTime &at,
                                CorrectionsTable::Kind kind = CorrectionsTable::Kind::HistoryEdit);

    /// The operator typed into the history's grid: the next action that saves the history
    /// records what differs from its file.
    void noteHandEdit();

    /// The trim keeps this many rows.
    static constexpr int KeptRows = 29;
    static QString trimQuestion(int rows);

private:
    AgencyData &m_data;
    const DataStore &m_store;
    const SessionState &m_session;
};
