#pragma once

#include <QWidget>

#include <functional>

class Counting;
class Messenger;
class QButtonGroup;
class QGroupBox;
class QPushButton;
class SessionState;
class Table;

/// The tab "ΣΚΡΑΤΣ ΠΡΑΚΤΟΡΕΙΟΥ": the agency snapshot with the print button below it and, in
/// watching mode only, the selector of the watched agency above it.
class AgencyTab : public QWidget
{
    Q_OBJECT

public:
    AgencyTab(Table &agencySnapshot, const Counting &counting, const SessionState &session,
              Messenger &messenger, QWidget *parent = nullptr);

    /// Where "ΑΠΟΘΗΚΕΥΣΗ PDF" asks for the file; empty when the operator cancels.
    void setPdfPathChooser(std::function<QString()> chooser) { m_choosePdfPath = std::move(chooser); }

    /// Fills the selector of the watched agencies, one item per caption (which may be empty),
    /// in one row of as many columns as items plus one, with the first item selected; shown
    /// only when @p visible.
    void setWatchedAgencies(const QStringList &captions, bool visible);
    /// Checks the selector's item @p index as a pick would, without announcing a pick.
    void selectWatchedAgency(int index);

signals:
    /// The operator picked another agency in the selector.
    void watchedAgencyPicked(int index);
    /// The operator asked for the overview of every watched agency.
    void overviewRequested();

private:
    void printReport();

    Table &m_agencySnapshot;
    const Counting &m_counting;
    const SessionState &m_session;
    Messenger &m_messenger;
    std::function<QString()> m_choosePdfPath;
    QGroupBox *m_watchedAgencyBox;
    QButtonGroup *m_watchedAgencies;
    QPushButton *m_overviewButton;
};
