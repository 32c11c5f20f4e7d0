#pragma once

#include <QString>

class AgencyData;
class DataStore;
class QDateTime;
class SessionState;
class Table;

/// Changes of the game catalogue made by hand.
namespace CatalogueEditing {

enum class AddResult {
    Added,
    BadCode, // not a whole number above 0
    NoDescription,
    BadValue, // not a money amount above 0
    Duplicate, // the same code text is already in column 0
};

/// Checks the entry in this order and, when it passes, appends the game (code and value as
/// typed, bag "1" or "0") and sorts the catalogue by value. Nothing changes on a refusal.
AddResult addGame(Table &catalogue, const QString &code, const QString &description, const QString &value,
                  bool bag);
/// Why the entry of @p code was refused, for the status bar; empty for Added.
QString refusalText(AddResult result, const QString &code);

/// Removes the catalogue row @p row. The header row is never removed, and the only data row
/// is emptied rather than removed, so that the table keeps its shape. Returns false when
/// @p row is not a data row.
bool removeGame(Table &catalogue, int row);
/// The removal of the catalogue row @p row as the operator makes it: the row goes, and the
/// catalogue is saved with its cloud copy in one commit with an entry in the record of
/// corrections holding the game as it was. When the save fails the game and the record come
/// back as they were and FileError is thrown. Returns false, changing nothing, when @p row is
/// not a data row.
bool removeGame(AgencyData &data, const DataStore &store, const SessionState &session, const QDateTime &at,
                int row);

/// The guard against removing games by accident: a removal needs a run of double-clicks.
class RemovalGuard
{
public:
    /// Every change of the main tab re-arms the guard.
    void rearm() { m_counter = 5; }
    /// One double-click on the catalogue; true when this one removes the selected row.
    bool doubleClick();
    int counter() const { return m_counter; }

private:
    int m_counter = 0;
};

} // namespace CatalogueEditing
