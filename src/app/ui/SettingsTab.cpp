/*
 * Joins the catalogue panel and the settings panel into one page and stands between them and the
 * owner of the page. Calls from outside go straight down to the panel concerned, and the panels'
 * signals come back up as signals of this class, so neither panel is known outside. The only work
 * done here is the registry build, whose button is hidden at first, shown on request and hidden
 * again by a signal from the receptions.
 */
#include "app/ui/SettingsTab.h"

#include "catalogue/ui/CataloguePanel.h"
#include "closed/Receptions.h"
#include "seams/Messenger.h"
#include "settings/ui/SettingsPanel.h"
#include "store/Guard.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

SettingsTab::SettingsTab(SettingsEditing &editing, Receptions &receptions, MailReports &mail,
                         Table &settingsTable, AgencyData &agency, const SessionState &session,
                         const DataStore &store, CatalogueDownload &catalogueDownload, Messenger &messenger,
                         Sounds &sounds, Firewall &firewall, QWidget *parent)
    : QWidget(parent)
    , m_receptions(receptions)
    , m_messenger(messenger)
{
    m_cataloguePanel = new CataloguePanel(agency, session, store, catalogueDownload, messenger, sounds, this);
    m_settingsPanel = new SettingsPanel(editing, mail, settingsTable, messenger, sounds, firewall, this);
    m_registryBuildButton = new QPushButton(u"ΔΗΜΙΟΥΡΓΙΑ ΒΑΣΗΣ"_s, this);
    m_registryBuildButton->setObjectName(u"Button32"_s);
    // An explicit hide keeps the button out of sight when the page itself is shown; without it, it
    // would appear together with its parent.
    m_registryBuildButton->hide();

    auto *right = new QVBoxLayout;
    // Stretch 1 gives the spare height to the panel, so the button takes only its own height, and
    // none while hidden.
    right->addWidget(m_settingsPanel, 1);
    right->addWidget(m_registryBuildButton);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(12);
    layout->addWidget(m_cataloguePanel, 1);
    layout->addLayout(right);

    connect(m_registryBuildButton, &QPushButton::clicked, this, &SettingsTab::buildRegistry);
    connect(m_settingsPanel, &SettingsPanel::orderSuggestionRequested, this,
            &SettingsTab::orderSuggestionRequested);
    connect(m_settingsPanel, &SettingsPanel::restoreRequested, this, &SettingsTab::restoreRequested);
    connect(m_settingsPanel, &SettingsPanel::refused, this, &SettingsTab::refused);
    connect(m_cataloguePanel, &CataloguePanel::refused, this, &SettingsTab::refused);
    connect(m_cataloguePanel, &CataloguePanel::downloadEnded, this, &SettingsTab::catalogueDownloadEnded);
    // The button follows the signal, not the click: buildRegistry() never hides it, so it stays
    // for another try until registryBuilt arrives.
    connect(&receptions, &Receptions::registryBuilt, m_registryBuildButton, &QWidget::hide);
}

void SettingsTab::showRegistryBuild()
{
    m_registryBuildButton->show();
}

void SettingsTab::buildRegistry()
{
    Receptions::BuildOutcome outcome = Receptions::BuildOutcome::Built;
    // The outcome is written inside the guarded call, so it is read only when that call returned
    // true; otherwise it would still hold the initial Built.
    if (!runGuarded(m_messenger, [&] { outcome = m_receptions.buildRegistry(); }))
        return;
    if (outcome == Receptions::BuildOutcome::NothingCounted)
        m_messenger.message(Receptions::nothingCountedMessage());
}

void SettingsTab::rearmRemovalGuard()
{
    m_cataloguePanel->rearmRemovalGuard();
}

void SettingsTab::showGameCount()
{
    m_cataloguePanel->showGameCount();
}

void SettingsTab::downloadCatalogue()
{
    m_cataloguePanel->downloadCatalogue();
}

void SettingsTab::commitOpenEdit()
{
    m_settingsPanel->commitOpenEdit();
}
