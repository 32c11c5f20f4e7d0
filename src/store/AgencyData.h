#pragma once

#include "store/Settings.h"
#include "store/Table.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

/// Everything the program holds in memory for one agency: the tables of the main window and
/// the persisted texts. Built in its designed state; the loader fills it from the data folder.
class AgencyData : public QObject
{
    Q_OBJECT

public:
    explicit AgencyData(QObject *parent = nullptr);

    /// Puts every table and text back into its designed state.
    void resetToDesigned();

    // Tables shown on the main window.
    Table openPacks {QStringLiteral("skratsgrid")};
    Table closedPacks {QStringLiteral("kleistagrid")};
    Table salesHistory {QStringLiteral("istorikogrid")};
    Table receptionHistory {QStringLiteral("paralavigrid")};
    Table catalogue {QStringLiteral("DATAGRID")};
    Table settingsTable {QStringLiteral("grido")};
    Table agencySnapshot {QStringLiteral("olagrid")};
    // Hidden tables.
    Table stockSnapshot {QStringLiteral("skratsback")};
    Table shiftStatistics {QStringLiteral("statistikagrid")};
    Table newStockSnapshot {QStringLiteral("skratsbacknew")};
    Table historyWork {QStringLiteral("STORIGRID")};
    Table availabilityWork {QStringLiteral("diathesimagrid")};
    Table printWork {QStringLiteral("printgrid")};

    /// Reads and writes the values of the settings table by row number.
    Settings settings {settingsTable};

    // Persisted texts.
    QString lastCount = QStringLiteral("0"); // "Τ.ΜΕΤΡΗΣΗ" of the bottom bar, settings.zel
    QStringList sellingDirectionLines; // selling direction, setbox.zel
    QStringList mailLog; // mail log, mail.zel
    QString registry; // pack registry, olaa.zel

    /// Stored settings cells that could not be deciphered at start: they are written back
    /// exactly as they were found, never enciphered a second time.
    QSet<QString> undecipheredSettings;

    /// Index of the selling direction as restored from setbox.zel.
    int sellingDirection() const;

signals:
    /// The last-count total text changed (so that the bottom bar can follow).
    void lastCountChanged(const QString &text);

public:
    void setLastCount(const QString &text);
};
