#pragma once

#include "catalogue/CatalogueDownload.h"
#include "catalogue/CatalogueEditing.h"

#include <QPointer>
#include <QWidget>

class AgencyData;
class DataStore;
class GridView;
class Messenger;
class QComboBox;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QTimer;
class SessionState;
class Sounds;
class Table;

/// The left half of the tab "ΡΥΘΜΙΣΕΙΣ": the game catalogue with the fields of a game added by
/// hand, the download of the vendor's code list, and the count of games. Never under the admin
/// lock.
class CataloguePanel : public QWidget
{
    Q_OBJECT

public:
    /// Shows and edits @p agency's catalogue; a removal leaves its entry in @p agency's record of
    /// corrections.
    CataloguePanel(AgencyData &agency, const SessionState &session, const DataStore &store,
                   CatalogueDownload &download, Messenger &messenger, Sounds &sounds,
                   QWidget *parent = nullptr);

    /// Every change of the main tab re-arms the guard of the removal by double-click.
    void rearmRemovalGuard() { m_removalGuard.rearm(); }
    /// Shows the number of games in the catalogue as it stands. The count is taken at start
    /// and after a game is added, not after a removal.
    void showGameCount();
    /// `Button1Click`: downloads the vendor's code list in the background, with a progress
    /// window whose cancel leaves the catalogue as it was, and puts it in place of the
    /// catalogue once it has come whole and every game in it checked. Also run at start for a
    /// catalogue of an older version. Nothing happens while a download is running.
    void downloadCatalogue();

signals:
    /// A game entered by hand was refused, for the reason given in the program's words.
    void refused(const QString &reason);
    /// A download has ended, in whatever way, and the message that told so has been closed.
    void downloadEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addGame();
    void catalogueDoubleClicked();
    /// Saves the catalogue with its cloud copy. Throws FileError.
    void saveCatalogue();
    void showDownloadProgress();
    /// Takes the progress window away for good; nothing of it shows after this.
    void closeDownloadProgress();
    void downloadProgressed(qint64 received, qint64 total);
    void downloadFinished(const CatalogueDownload::Result &result);

    AgencyData &m_data;
    const SessionState &m_session;
    Table &m_catalogue;
    const DataStore &m_store;
    CatalogueDownload &m_download;
    Messenger &m_messenger;
    Sounds &m_sounds;
    int m_selectedRow = 0;
    CatalogueEditing::RemovalGuard m_removalGuard;

    GridView *m_catalogueView;
    QLineEdit *m_codeField;
    QLineEdit *m_descriptionField;
    QLineEdit *m_valueField;
    /// Items "ΟΧΙ" (index 0, chosen) and "ΝΑΙ" (index 1).
    QComboBox *m_bagChoice;
    QPushButton *m_addButton;
    QPushButton *m_downloadButton;
    /// Shown while the download runs, if it takes more than a moment.
    QPointer<QProgressDialog> m_downloadProgress;
    /// That moment; owned here, so that the end of the download stops it.
    QTimer *m_progressDelay;
    QLineEdit *m_gameCount;
};
