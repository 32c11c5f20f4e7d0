#include "closing/ui/ClosingActions.h"

#include "closed/Receptions.h"
#include "closing/ShiftClosing.h"
#include "seams/Messenger.h"
#include "seams/Sounds.h"
#include "store/Guard.h"

using namespace Qt::Literals::StringLiterals;

ClosingActions::ClosingActions(ShiftClosing &closing, Messenger &messenger, Sounds &sounds, QObject *parent)
    : QObject(parent)
    , m_closing(closing)
    , m_messenger(messenger)
    , m_sounds(sounds)
{
}

void ClosingActions::closeShift()
{
    ClosingOutcome outcome;
    const bool saved = runGuarded(m_messenger, [&] { outcome = m_closing.close(); });
    emit shiftClosed(outcome.closed);
    if (!saved)
        return;
    if (outcome.nothingScanned)
        m_messenger.message(ShiftClosing::nothingScannedMessage());
    if (outcome.closed)
        m_sounds.beep();
    if (outcome.summaryNotPrinted)
        emit statusMessage(ShiftClosing::summaryNotPrintedMessage());
    for (const FileError &error : std::as_const(outcome.laterErrors))
        reportFileError(m_messenger, error);
    if (outcome.registryRefused)
        m_messenger.message(Receptions::nothingCountedMessage());
}

void ClosingActions::registerFirstStock()
{
    // With nothing recorded a stray press would make a starting stock of nothing.
    if (m_closing.stockIsEmpty()
        && !m_messenger.ask(ShiftClosing::emptyStockQuestion(), u"ΝΑΙ"_s, u"ΟΧΙ"_s, true))
        return;
    if (runGuarded(m_messenger, [this] { m_closing.registerFirstStock(); }))
        emit shiftClosed(true);
}
