#pragma once

#include "backup/BackupArchive.h"

#include <QDialog>
#include <QList>

#include <functional>

class Messenger;
class QLabel;
class QPushButton;
class QTableWidget;

/// "ΕΠΑΝΑΦΟΡΑ ΑΝΤΙΓΡΑΦΟΥ": the archives of the backups folders, newest first, with what each
/// was taken after and what it holds; one that does not check is marked and cannot be chosen.
/// The archives are read in the background while the window is already up, and again after a
/// restore, which adds the archive of the data as they were before it.
class RestoreDialog : public QDialog
{
    Q_OBJECT

public:
    /// @p restore puts the chosen archive back and says whether it did (it shows its own
    /// errors); the list is then read anew while the message that it was done is up.
    RestoreDialog(const QStringList &folders, Messenger &messenger,
                  std::function<bool(const QString &)> restore, QWidget *parent = nullptr);

    /// The archives as listed (a test reads them).
    const QList<Backup::Entry> &entries() const { return m_entries; }

    /// The question asked before an archive replaces the data.
    static QString question(const Backup::Entry &entry);

signals:
    /// The list is filled.
    void listed();
    /// An archive was put back and the operator has read so.
    void restored();

private:
    /// Reads the archives of the folders in the background; fill() follows.
    void list();
    void fill(const QList<Backup::Entry> &entries);
    void restoreChosen();

    QStringList m_folders;
    Messenger &m_messenger;
    std::function<bool(const QString &)> m_restore;
    QList<Backup::Entry> m_entries;
    QLabel *m_state;
    QTableWidget *m_list;
    QPushButton *m_restoreButton;
};
