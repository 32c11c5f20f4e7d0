/*
 * Carries a press of either closing button from the questions to the report. closeShift() gathers
 * the confirmed packs, the till's figure and the operator into one ShiftTillDetails, passes it to
 * ShiftClosing under runGuarded(), then signals and reports from the ClosingOutcome.
 * registerFirstStock() does the same with a single question and no details.
 */
#include "closing/ui/ClosingActions.h"

#include "closed/Receptions.h"
#include "closing/ShiftClosing.h"
#include "closing/ui/TillFigureDialog.h"
#include "seams/Messenger.h"
#include "seams/Sounds.h"
#include "store/Guard.h"

using namespace Qt::Literals::StringLiterals;

ClosingActions::ClosingActions(ShiftClosing &closing, const AppConfig &config, Messenger &messenger,
                               Sounds &sounds, QWidget *window)
    : QObject(window)
    , m_closing(closing)
    , m_tillSales(config.tillSales)
    , m_operators(config.operators)
    , m_window(window)
    , m_messenger(messenger)
    , m_sounds(sounds)
{ }

void ClosingActions::closeShift(const QList<CountCheck::Finding> &confirmedSoldOut)
{
    ShiftTillDetails details;
    for (const CountCheck::Finding &finding : confirmedSoldOut) {
        // Findings of other kinds may be in the list too; they are not taken as sold out.
        if (finding.kind == CountCheck::Finding::Kind::NotCounted)
            details.confirmedSoldOut.append({ finding.code, finding.pack });
    }
    // With nothing counted the closing only says so: nothing to ask.
    if (!m_closing.nothingCounted() && m_tillSales != AppConfig::TillSales::Off) {
        // Set in file mode as well, even when no dialog follows.
        details.tillAsked = true;
        const bool typed = m_tillSales == AppConfig::TillSales::Ask;
        if (!typed)
            details.till = m_closing.tillFigureFromFile();
        const QStringList operators = m_closing.operatorChoices(m_operators);
        // In file mode with no operators there is nothing to type or choose, so the figure read
        // above goes straight to the closing.
        if (typed || !operators.isEmpty()) {
            TillFigureDialog dialog(m_closing.countedSales(),
                                    typed ? TillFigureDialog::Figure::Typed
                                          : TillFigureDialog::Figure::FromFile,
                                    details.till, operators, m_window);
            // close() has not run yet, so going back leaves nothing to undo.
            if (dialog.exec() != QDialog::Accepted) {
                emit shiftClosed(false);
                return;
            }
            // In file mode this is the same figure that was passed in.
            details.till = dialog.till();
            details.operatorName = dialog.operatorName();
        }
    }
    ClosingOutcome outcome;
    const bool saved = runGuarded(m_messenger, [&] { outcome = m_closing.close(details); });
    // Sent before the early return, so that a closing that failed to save is signalled too.
    emit shiftClosed(outcome.closed);
    if (!saved)
        return;
    // The checks from here on are independent: one closing can beep and still report an unprinted
    // summary and file errors.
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
    // No signal follows a failure here, unlike in closeShift().
    if (runGuarded(m_messenger, [this] { m_closing.registerFirstStock(); }))
        emit shiftClosed(true);
}
