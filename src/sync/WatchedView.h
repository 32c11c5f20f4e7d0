#pragma once

#include "sync/WatchedFolder.h"

#include <QObject>

class QFileSystemWatcher;
class QTimer;
class AgencyData;
class Counting;
class TextCipher;

/// Watching mode's view of the agencies followed: which one is shown, its tables loaded into
/// the agency's tables in memory (never saved), its selling direction shown, the stock computed
/// on them, and a status text for the operator.
class WatchedView : public QObject
{
    Q_OBJECT

public:
    WatchedView(AgencyData &data, Counting &counting, const TextCipher &crypt1, QObject *parent = nullptr);

    /// The agencies of settings rows 31 to 50, taken at start-up.
    void setAgencies(const QList<WatchedFolder::Agency> &agencies);
    const QList<WatchedFolder::Agency> &agencies() const { return m_agencies; }
    /// The agency shown; -1 before the first.
    int current() const { return m_current; }

    /// Shows agency @p index: when its folder is whole, its tables replace those in memory and
    /// the stock is computed on them; when its files are still arriving, what was shown stays
    /// (nothing the first time). Returns the status text.
    QString show(int index);
    /// The status of the view, for the status bar; empty when all is well.
    QString status() const { return m_status; }

    /// From now on the agency shown follows its folder: a change there (seen by the file
    /// system, or by a check every @p checkMs) reads it again in the background, and a new
    /// whole state replaces the tables without a beep; a state still arriving leaves them.
    void follow(int checkMs = 30'000);
    /// Reads the agency shown again now, in the background (what follow() does on a change).
    void refresh();

    /// The status text of @p reading for the agency named @p name.
    static QString statusText(const WatchedFolder::Reading &reading, const QString &name, bool shownBefore);
    /// Watching mode with no folder set.
    static QString noFolderText();

signals:
    void statusChanged(const QString &text);
    /// A refresh finished, whether or not it changed anything.
    void refreshed();
    /// The tables in memory now hold another state of the agency shown.
    void shown();

private:
    void setStatus(const QString &text);
    /// Puts @p reading of agency @p index on screen as show() and a refresh do.
    void take(int index, const WatchedFolder::Reading &reading, bool picked);
    void watchFolderOf(int index);

    AgencyData &m_data;
    Counting &m_counting;
    const TextCipher &m_crypt1;
    QList<WatchedFolder::Agency> m_agencies;
    int m_current = -1;
    /// The agency whose tables are in memory; -1 for none.
    int m_loaded = -1;
    QString m_status;
    /// What is on screen, so that a refresh that finds the same state changes nothing.
    WatchedFolder::Reading m_shownReading;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_settle = nullptr;
    QTimer *m_check = nullptr;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
};
