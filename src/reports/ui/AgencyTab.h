#pragma once

#include <QWidget>

#include <functional>

class Counting;
class Messenger;
class SessionState;
class Table;

/// The tab "ΣΚΡΑΤΣ ΠΡΑΚΤΟΡΕΙΟΥ": the agency snapshot with the print button below it and, in
/// watching mode only, the selector of the watched agency above it.
class AgencyTab : public QWidget
{
    Q_OBJECT

public:
    AgencyTab(Table &agencySnapshot, const Counting &counting, const SessionState &session, Messenger &messenger,
              QWidget *parent = nullptr);

    /// Where "ΑΠΟΘΗΚΕΥΣΗ PDF" asks for the file; empty when the operator cancels.
    void setPdfPathChooser(std::function<QString()> chooser) { m_choosePdfPath = std::move(chooser); }

private:
    void printReport();

    Table &m_agencySnapshot;
    const Counting &m_counting;
    const SessionState &m_session;
    Messenger &m_messenger;
    std::function<QString()> m_choosePdfPath;
};
