#pragma once

#include "catalogue/CatalogueEditing.h"

#include <QWidget>

class DataStore;
class GridView;
class Messenger;
class QComboBox;
class QLineEdit;
class QPushButton;
class Sounds;
class Table;

/// The left half of the tab "ΡΥΘΜΙΣΕΙΣ": the game catalogue with the fields of a game added by
/// hand and the count of games. Never under the admin lock.
class CataloguePanel : public QWidget
{
    Q_OBJECT

public:
    CataloguePanel(Table &catalogue, const DataStore &store, Messenger &messenger, Sounds &sounds,
                   QWidget *parent = nullptr);

    /// Every change of the main tab re-arms the guard of the removal by double-click.
    void rearmRemovalGuard() { m_removalGuard.rearm(); }
    /// Shows the number of games in the catalogue as it stands. The count is taken at start
    /// and after a game is added, not after a removal.
    void showGameCount();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addGame();
    void catalogueDoubleClicked();
    /// Saves the catalogue with its cloud copy. Throws FileError.
    void saveCatalogue();

    Table &m_catalogue;
    const DataStore &m_store;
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
    QLineEdit *m_gameCount;
};
