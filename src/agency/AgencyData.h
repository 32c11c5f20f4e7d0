#pragma once

#include "config/Settings.h"
#include "model/MailLog.h"
#include "model/Table.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

struct TableDescriptor;
struct TextDescriptor;

/// Everything the program holds in memory for one agency: the tables of the main window and
/// the persisted texts, each bound to the descriptor that its owner keeps. Built in its
/// designed state; the loader fills it from the data folder.
class AgencyData : public QObject
{
    Q_OBJECT

public:
    explicit AgencyData(QObject *parent = nullptr);

    /// Puts every table and text back into its designed state.
    void resetToDesigned();

    struct TableSlot
    {
        Table *table;
        const TableDescriptor *descriptor;
    };
    /// Every table with its descriptor; those with a file in the order they are loaded.
    const QList<TableSlot> &tables() const { return m_tables; }

    /// The descriptors of every table and of every text file.
    static QList<const TableDescriptor *> tableDescriptors();
    static QList<const TextDescriptor *> textDescriptors();

    // Tables shown on the main window.
    Table openPacks;
    Table closedPacks;
    Table salesHistory;
    Table receptionHistory;
    Table catalogue;
    Table settingsTable;
    Table agencySnapshot;
    Table shiftTill; // the till's figure beside the count, shift by shift
    Table corrections; // every correction of what was recorded, only ever added to
    // Hidden tables.
    Table stockSnapshot;
    Table shiftStatistics;
    Table newStockSnapshot;
    Table historyWork;
    Table availabilityWork;
    Table printWork;

    /// Reads and writes the values of the settings table by row number.
    Settings settings { settingsTable };

    // Persisted texts.
    QString lastCount = QStringLiteral("0"); // "Τ.ΜΕΤΡΗΣΗ" of the bottom bar
    QStringList sellingDirectionLines; // the selling direction
    MailLog mailLog;
    QString registry; // the pack registry

    /// Stored settings cells that could not be deciphered at start: they are written back
    /// exactly as they were found, never enciphered a second time.
    QSet<QString> undecipheredSettings;
    /// The operator changed a value in the settings table that no save has written yet.
    bool unsavedSettingsEdits = false;
    /// The operator typed into the sales history since an action last saved it: only then
    /// has an action that saves the history hand edits to record (and the file to compare with).
    bool unsavedHistoryEdits = false;

    /// Index of the selling direction as restored from its file.
    int sellingDirection() const;

signals:
    /// The last-count total text changed (so that the bottom bar can follow).
    void lastCountChanged(const QString &text);

public:
    void setLastCount(const QString &text);

private:
    QList<TableSlot> m_tables;
};
