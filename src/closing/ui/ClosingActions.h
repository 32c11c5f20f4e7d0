#pragma once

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
    ClosingActions(ShiftClosing &closing, Messenger &messenger, Sounds &sounds, QObject *parent = nullptr);

    /// Closes the shift; shiftClosed() says at once whether it is recorded and saved, before
    /// the operator is told anything more.
    void closeShift();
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
    Messenger &m_messenger;
    Sounds &m_sounds;
};
