#include "settings/ui/SettingsPanel.h"

#include "agency/ResetAll.h"
#include "config/Settings.h"
#include "config/SettingsRows.h"
#include "config/SettingsTable.h"
#include "mail/MailReports.h"
#include "model/Table.h"
#include "model/ui/GridView.h"
#include "model/ui/TableModel.h"
#include "seams/Firewall.h"
#include "seams/Messenger.h"
#include "seams/Sounds.h"
#include "settings/SettingsEditing.h"
#include "settings/ui/SettingsValueDelegate.h"
#include "store/Guard.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

/// The reason of a refused firewall entry as the operator reads it: the system's own text on a
/// Greek system, a Greek wording of the common codes where the system speaks another language
/// (its text then goes to the log only).
QString firewallReason(const FirewallResult &result)
{
    static const QRegularExpression greek(u"[\\x{0370}-\\x{03FF}]"_s);
    if (result.systemText.contains(greek))
        return result.systemText;
    switch (result.code) {
    case 0x80070005: // E_ACCESSDENIED
        return u"Δεν επιτρέπεται η πρόσβαση."_s;
    case 0x80070057: // E_INVALIDARG
        return u"Μη έγκυρη παράμετρος."_s;
    case 0x8007000E: // E_OUTOFMEMORY
        return u"Δεν υπάρχει αρκετή μνήμη."_s;
    case 0x80040154: // REGDB_E_CLASSNOTREG: no firewall automation on this system
        return u"Το τείχος προστασίας των Windows δεν είναι διαθέσιμο σε αυτό το σύστημα."_s;
    case 0x80070422: // ERROR_SERVICE_DISABLED
        return u"Η υπηρεσία του τείχους προστασίας είναι απενεργοποιημένη."_s;
    case 0x800706D9: // EPT_S_NOT_REGISTERED: the firewall service is not running
        return u"Η υπηρεσία του τείχους προστασίας δεν τρέχει."_s;
    case 0:
        return u"άγνωστο σφάλμα"_s;
    default:
        return u"σφάλμα συστήματος με κωδικό 0x%1"_s.arg(result.code, 8, 16, QChar(u'0'));
    }
}

// The height of the lock panel, enough to hide the settings table and the three buttons.
constexpr int LockHeight = 431;
// The panel's height in the main window at its designed size; what a larger window gives
// beyond it goes to the settings table, under the lock.
constexpr int DesignedHeight = 608;
// Two columns of 245 px, the frame and the scroll bar.
constexpr int SettingsWidth = 516;

const QString resetIdle = u"ΑΡΧΙΚΟΠΟΙΗΣΗ ΔΙΑΓΡΑΦΗ ΟΛΩΝ"_s;
const QString resetArmedText = u"ΚΑΝΤΕ ΚΛΙΚ ΑΝ ΕΙΣΤΕ ΣΙΓΟΥΡΟΣ ΞΑΝΑ"_s;

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumHeight(32);
    return b;
}

// Works on a copy of the font, so the result has to be set on the widget again. A point size of 0
// keeps the size the font already has.
QFont bold(QFont font, int pointSize = 0)
{
    font.setBold(true);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

} // namespace

SettingsPanel::SettingsPanel(SettingsEditing &editing, MailReports &mail, Table &settingsTable,
                             Messenger &messenger, Sounds &sounds, Firewall &firewall, QWidget *parent)
    : QWidget(parent)
    , m_editing(editing)
    , m_mail(mail)
    , m_messenger(messenger)
    , m_sounds(sounds)
    , m_firewall(firewall)
    , m_settingsTable(settingsTable)
{
    m_lockedArea = new QWidget(this);
    m_lockedArea->setFixedWidth(SettingsWidth);
    m_lockedArea->setMinimumHeight(LockHeight);
    m_lockedArea->setMaximumHeight(LockHeight);
    m_lockedArea->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_settingsView = new GridView(&settingsTable, false, m_lockedArea);
    m_settingsView->tableModel()->setEditableColumn(1);
    auto *values = new SettingsValueDelegate(m_settingsView);
    m_settingsView->setItemDelegate(values);
    auto *note = new QLabel(u"0=ΟΧΙ ΚΑΙ 1=ΝΑΙ"_s, m_lockedArea);
    note->setFont(bold(note->font()));
    m_saveButton = button(u"Button25"_s, u"ΣΩΣΙΜΟ ΔΕΔΟΜΕΝΑ"_s, m_lockedArea);
    m_resetButton = button(u"Button9"_s, resetIdle, m_lockedArea);
    QPushButton *firewallButton = button(u"Button29"_s, u"FireWall (Run App As Admin)"_s, m_lockedArea);
    QPushButton *restoreButton = button(u"restoreBackupButton"_s, u"ΕΠΑΝΑΦΟΡΑ ΑΝΤΙΓΡΑΦΟΥ"_s, m_lockedArea);
    auto *locked = new QVBoxLayout(m_lockedArea);
    locked->setContentsMargins(0, 0, 0, 0);
    locked->setSpacing(4);
    locked->addWidget(m_settingsView, 1);
    locked->addWidget(note);
    locked->addWidget(m_saveButton);
    locked->addWidget(m_resetButton);
    locked->addWidget(firewallButton);
    locked->addWidget(restoreButton);

    m_mailCodeButton = button(u"Button26"_s, u"ΣΤΕΙΛΕ ΚΩΔΙΚΟ ΣΤΟ ΕΜΑΙΛ"_s, this);
    QPushButton *orderButton = button(u"Button27"_s, u"ΠΑΡΑΓΓΕΛΙΑ ΣΚΡΑΤΣ"_s, this);
    orderButton->setFont(bold(orderButton->font()));
    auto *unlocked = new QHBoxLayout;
    unlocked->addWidget(m_mailCodeButton);
    unlocked->addWidget(orderButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The room a larger window gives goes to the settings table, up to the ceiling of the
    // resize handler, and only then under it.
    layout->addWidget(m_lockedArea, 1);
    layout->addStretch(0);
    layout->addLayout(unlocked);

    buildLockPanel();

    m_resetTimer = new QTimer(this);
    m_resetTimer->setObjectName(u"Timer3"_s);
    m_resetTimer->setInterval(3000);
    m_resetTimer->setSingleShot(true);
    connect(m_resetTimer, &QTimer::timeout, &m_editing, &SettingsEditing::disarmReset);
    connect(&m_editing, &SettingsEditing::resetArmedChanged, this, &SettingsPanel::showResetArmed);

    connect(m_saveButton, &QPushButton::clicked, this, [this] { m_editing.save(m_messenger); });
    connect(values, &SettingsValueDelegate::valueEdited, this, [this](int number, const QString &value) {
        m_editing.noteEdited();
        showWhyMisread(number, value);
    });
    connect(m_settingsView, &GridView::cellSelected, this, [this](int column, int tableRow) {
        if (column == SettingsTable::Value)
            showWhyMisread(tableRow + 1, Settings(m_settingsTable).value(tableRow + 1));
    });
    connect(orderButton, &QPushButton::clicked, this, &SettingsPanel::orderSuggestionRequested);
    connect(m_mailCodeButton, &QPushButton::clicked, this, &SettingsPanel::mailAdminCode);
    connect(&m_mail, &MailReports::adminCodeMailFinished, this, &SettingsPanel::adminCodeMailed);
    connect(m_resetButton, &QPushButton::clicked, this, &SettingsPanel::resetClicked);
    connect(firewallButton, &QPushButton::clicked, this, &SettingsPanel::allowThroughFirewall);
    connect(restoreButton, &QPushButton::clicked, this, &SettingsPanel::restoreRequested);
}

void SettingsPanel::buildLockPanel()
{
    // The lock lies over the locked area, in front of it, and follows it.
    m_lock = new QFrame(this);
    m_lock->setObjectName(u"Panel2"_s);
    m_lock->setFrameShape(QFrame::Panel);
    m_lock->setFrameShadow(QFrame::Raised);
    m_lock->setLineWidth(2);
    m_lock->setAutoFillBackground(true);
    {
        QPalette palette = m_lock->palette();
        palette.setColor(QPalette::Window, Qt::yellow);
        m_lock->setPalette(palette);
    }
    auto *caption = new QLabel(u"PassWord"_s, m_lock);
    caption->setFont(bold(caption->font(), 16));
    caption->setAlignment(Qt::AlignCenter);
    m_adminCodeField = new QLineEdit(m_lock);
    m_adminCodeField->setObjectName(u"Edit6"_s);
    m_adminCodeField->setEchoMode(QLineEdit::Password);
    m_adminCodeField->setAlignment(Qt::AlignCenter);
    m_adminCodeField->setFixedWidth(220);
    m_adminCodeField->setFont(bold(m_adminCodeField->font(), 14));
    auto *hint = new QLabel(u"ΚΩΔΙΚΟΣ 6284 ΓΙΑ ΠΡΩΤΗ ΧΡΗΣΗ"_s, m_lock);
    hint->setAlignment(Qt::AlignCenter);
    auto *lock = new QVBoxLayout(m_lock);
    lock->addStretch(1);
    lock->addWidget(caption);
    lock->addWidget(m_adminCodeField, 0, Qt::AlignHCenter);
    lock->addWidget(hint);
    lock->addStretch(1);
    m_lock->setMinimumHeight(LockHeight);
    m_lock->resize(SettingsWidth, LockHeight);
    m_lock->raise();
    m_lockedArea->installEventFilter(this);
    m_lock->installEventFilter(this);
    m_adminCodeField->installEventFilter(this);
    // Covering is not enough: the keyboard would still reach the table and the buttons.
    m_lockedArea->setEnabled(false);
}

bool SettingsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_adminCodeField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            adminCodeEntered();
            return true;
        }
    }
    if (watched == m_lockedArea && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeLockPanel();
    else if (watched == m_lock
             && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        m_lockedArea->setEnabled(event->type() == QEvent::HideToParent);
    return QWidget::eventFilter(watched, event);
}

void SettingsPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only a ceiling: a smaller window takes the room back.
    m_lockedArea->setMaximumHeight(std::max(LockHeight, height() - DesignedHeight + LockHeight));
}

void SettingsPanel::placeLockPanel()
{
    // Both widgets have the panel as parent, so their geometry is in the same coordinates and can
    // be copied as it is.
    m_lock->setGeometry(m_lockedArea->geometry());
}

void SettingsPanel::adminCodeEntered()
{
    // The right code opens the lock for the rest of the run.
    const bool unlocked = m_editing.isAdminCode(m_adminCodeField->text());
    if (unlocked) {
        m_lock->hide();
        // A value that came in from the file and will be misread: the first one is named.
        const Settings settings(m_settingsTable);
        for (int number = 1; number <= m_settingsTable.rowCount(); ++number) {
            const QString reason = SettingsRows::misreadReason(number, settings.value(number));
            if (!reason.isEmpty()) {
                emit refused(reason);
                break;
            }
        }
    } else
        m_adminCodeField->clear();
    // The owner hears of every try, right or wrong.
    m_mail.startLoginNotice(unlocked);
}

void SettingsPanel::showWhyMisread(int number, const QString &value)
{
    const QString reason = SettingsRows::misreadReason(number, value);
    if (!reason.isEmpty())
        emit refused(reason);
}

void SettingsPanel::commitOpenEdit()
{
    // A value typed into a cell whose editor is still open counts as typed.
    if (QWidget *editor = m_settingsView->indexWidget(m_settingsView->currentIndex()))
        emit m_settingsView->itemDelegate()->commitData(editor);
}

void SettingsPanel::mailAdminCode()
{
    if (!m_mail.hasContact())
        return;
    // Switched off before the mail starts, so a second click cannot start another one.
    // adminCodeMailed() does not switch it on again, whatever the result, which is why its error
    // text speaks of restarting the program. Without a contact this line is not reached and the
    // button stays usable.
    m_mailCodeButton->setEnabled(false);
    m_mail.startAdminCodeMail();
}

void SettingsPanel::adminCodeMailed(bool sent)
{
    m_sounds.beep();
    if (sent) {
        m_messenger.message(u"Τσεκάρετε το εμαίλ που έχετε δηλώσει για να δείτε το κωδικό."_s);
    } else {
        m_messenger.error(
            u"Το εμαίλ με τον κωδικό δεν στάλθηκε. Ελέγξτε τη σύνδεση στο διαδίκτυο και το εμαίλ "
            u"επικοινωνίας στις ρυθμίσεις και δοκιμάστε ξανά μετά από επανεκκίνηση του προγράμματος."_s);
    }
}

void SettingsPanel::resetClicked()
{
    if (m_editing.resetArmed()) {
        // A second click within the 3000 ms finds the reset armed. The timer must stop before the
        // question opens, or it would run out and disarm the reset while the operator is still
        // reading.
        m_resetTimer->stop();
        if (m_messenger.ask(u"ΕΙΣΤΕ ΣΙΓΟΥΡΟΣ ΠΩΣ ΘΕΛΕΤΕ ΝΑ ΚΑΝΕΤΕ ΑΡΧΙΚΟΠΟΙΗΣΗ?"_s, u"ΝΑΙ"_s, u"ΟΧΙ"_s, true))
            resetEverything();
        return;
    }
    m_editing.armReset();
    m_resetTimer->start();
}

void SettingsPanel::showResetArmed(bool armed)
{
    m_resetButton->setText(armed ? resetArmedText : resetIdle);
}

void SettingsPanel::resetEverything()
{
    QStringList failed;
    if (!runGuarded(m_messenger, [&] { failed = m_editing.resetAll(); }))
        return;
    if (!failed.isEmpty()) {
        // Saying "deleted" when a file is still there would leave the operator with old data.
        m_messenger.error(u"Τα παρακάτω αρχεία δεν μπόρεσαν να διαγραφούν: %1"_s.arg(failed.join(u", "_s)));
        return;
    }
    m_messenger.message(ResetAll::doneMessage());
    // The program ends without saving anything, the settings' changes included.
    m_editing.forgetUnsavedEdits();
    window()->close();
}

void SettingsPanel::allowThroughFirewall()
{
    // The entry names this very program, wherever it was installed.
    const FirewallResult result
        = m_firewall.allowProgram(QCoreApplication::applicationFilePath(), u"Velkaro"_s);
    switch (result.outcome) {
    case FirewallResult::Outcome::Allowed:
        break;
    case FirewallResult::Outcome::NotNeeded:
        m_messenger.message(u"Το τείχος προστασίας αυτού του συστήματος δεν χρειάζεται καταχώρηση για το "
                            u"πρόγραμμα. Δεν άλλαξε τίποτα."_s);
        break;
    case FirewallResult::Outcome::Failed:
        qWarning().noquote() << "Firewall entry refused:" << result.detail << result.systemText;
        m_messenger.error(
            u"Το πρόγραμμα δεν καταχωρήθηκε στο τείχος προστασίας των Windows. Το σύστημα "
            u"απάντησε: %1\nΑν το πρόγραμμα δεν τρέχει ως διαχειριστής, ξεκινήστε το ως διαχειριστής και "
            u"δοκιμάστε ξανά."_s.arg(firewallReason(result)));
        break;
    }
}
