#pragma once

#include "store/DataStore.h"

#include <QList>
#include <QString>
#include <QStringList>

class Table;

/// Everything fixed about one table of the program: the name it goes by, the file it is saved
/// to, its header captions and column widths, how it looks when new, and whether its saves are
/// copied to the cloud folder. Each table's descriptor lives beside its column numbers in the
/// part of the program that owns it; loading, the designed state, the reset and the saves all
/// read it from there.
struct TableDescriptor
{
    QString name;
    /// Empty for the working tables that are never saved.
    QString file;
    /// The captions of the header row as the program writes them today.
    QStringList header;
    QList<int> widths;
    /// Columns and data rows of a new table; 0 columns means the whole header.
    int designedColumns = 0;
    int designedRows = 1;
    /// What a save does with the cloud copy unless the action says otherwise.
    DataStore::Cloud cloud = DataStore::Cloud::Copy;
    /// Deleted by the reset of the settings tab.
    bool removedByReset = false;

    /// Puts @p table into the designed state: header, empty data rows, column widths.
    void design(Table &table) const;
};

/// A text file of the data folder: one text per line.
struct TextDescriptor
{
    QString file;
    DataStore::Cloud cloud = DataStore::Cloud::Copy;
    bool removedByReset = false;
};
