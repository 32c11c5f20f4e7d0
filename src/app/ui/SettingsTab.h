#pragma once

#include <QWidget>

class AgencyData;
class CatalogueDownload;
class CataloguePanel;
class DataStore;
class Firewall;
class MailReports;
class Messenger;
class QPushButton;
class Receptions;
class SettingsEditing;
class SessionState;
class SettingsPanel;
class Sounds;
class Table;

/// The tab "ΡΥΘΜΙΣΕΙΣ": the game catalogue on the left, the settings table under its admin
/// lock on the right.
class SettingsTab : public QWidget
{
    Q_OBJECT

public:
    SettingsTab(SettingsEditing &editing, Receptions &receptions, MailReports &mail, Table &settingsTable,
                AgencyData &agency, const SessionState &session, const DataStore &store,
                CatalogueDownload &catalogueDownload, Messenger &messenger, Sounds &sounds,
                Firewall &firewall, QWidget *parent = nullptr);

    /// Every change of the main tab re-arms the guard of the catalogue removal.
    void rearmRemovalGuard();
    /// Shows the number of games in the catalogue as it stands.
    void showGameCount();
    /// Downloads the vendor's code list into the catalogue ("ΕΝΗΜΕΡΩΣΗ ΚΩΔΙΚΩΝ ΑΠΟ ΙΝΤΕΡΝΕΤ").
    void downloadCatalogue();
    /// Shows "ΔΗΜΙΟΥΡΓΙΑ ΒΑΣΗΣ", hidden until the registry prompt asks for the build.
    void showRegistryBuild();
    /// A value still being typed into a settings cell is taken into the table.
    void commitOpenEdit();

signals:
    /// "ΠΑΡΑΓΓΕΛΙΑ ΣΚΡΑΤΣ" was pressed.
    void orderSuggestionRequested();
    void restoreRequested();
    /// A game entered by hand was refused, or a settings value will be misread, for the reason
    /// given in the program's words.
    void refused(const QString &reason);
    /// A catalogue download has ended and its message has been closed.
    void catalogueDownloadEnded();

private:
    void buildRegistry();

    Receptions &m_receptions;
    Messenger &m_messenger;
    CataloguePanel *m_cataloguePanel;
    SettingsPanel *m_settingsPanel;
    QPushButton *m_registryBuildButton;
};
