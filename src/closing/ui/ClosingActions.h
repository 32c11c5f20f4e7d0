#pragma once

#include "config/AppConfig.h"
#include "counting/CountCheck.h"

#include <QList>
#include <QObject>

class Messenger;
class ShiftClosing;
class Sounds;

/// What "ΚΑΤΑΧΩΡΗΣΗ ΠΩΛΗΣΕΩΝ" and "ΠΡΩΤΗ ΚΑΤΑΧΩΡΗΣΗ" do once the open packs' tab has asked for
/// them: the closing runs and the operator is told how it went. The buttons stay on the tab of
/// the count; the main window passes each press here.
class ClosingActions : public QObject
{
    Q_OBJECT

public:
    /// @p config says whether the till's figure is asked for, read or neither, and names the
    /// operators; @p window is the parent of the closing's window.
    ClosingActions(ShiftClosing &closing, const AppConfig &config, Messenger &messenger, Sounds &sounds,
                   QWidget *window);

    /// Closes the shift, the till's figure and the operator asked for first as velkaro.ini
    /// says; @p confirmedSoldOut are what the count check listed and the operator went on
    /// with. shiftClosed() says at once whether it is recorded and saved, before the operator
    /// is told anything more; shiftClosed(false) also when the operator went back to counting.
    void closeShift(const QList<CountCheck::Finding> &confirmedSoldOut);
    /// Records the starting stock, asking first when nothing is in stock; shiftClosed(true)
    /// follows when it is recorded.
    void registerFirstStock();

signals:
    /// Whether the count is closed now: the closing button stays disabled until the next
    /// clearing once it is.
    void shiftClosed(bool closed);
    /// A line for the status bar (the summary that was not printed).
    void statusMessage(const QString &text);

private:
    ShiftClosing &m_closing;
    AppConfig::TillSales m_tillSales;
    QStringList m_operators;
    QWidget *m_window;
    Messenger &m_messenger;
    Sounds &m_sounds;
};
