#include "app/ui/SettingsTab.h"

#include "catalogue/ui/CataloguePanel.h"
#include "settings/ui/SettingsPanel.h"

#include <QHBoxLayout>

SettingsTab::SettingsTab(SettingsEditing &editing, Table &settingsTable, Table &catalogue, const DataStore &store,
                         Messenger &messenger, Sounds &sounds, QWidget *parent)
    : QWidget(parent)
{
    m_cataloguePanel = new CataloguePanel(catalogue, store, messenger, sounds, this);
    auto *settingsPanel = new SettingsPanel(editing, settingsTable, messenger, this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(12);
    layout->addWidget(m_cataloguePanel, 1);
    layout->addWidget(settingsPanel);
}

void SettingsTab::rearmRemovalGuard()
{
    m_cataloguePanel->rearmRemovalGuard();
}

void SettingsTab::showGameCount()
{
    m_cataloguePanel->showGameCount();
}
