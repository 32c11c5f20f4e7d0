#pragma once

#include <QWidget>

#include <functional>

class Messenger;
class QLineEdit;
class QPushButton;

/// The agency-number window: asks once for the six-digit agency number and stores it in the
/// settings. It has no title-bar buttons and cannot be closed until a valid number is saved.
class AgencyNumberDialog : public QWidget
{
    Q_OBJECT

public:
    /// @p saveNumber stores a valid number in the settings and saves them; it returns false
    /// when the save failed (the window then stays open).
    using SaveNumber = std::function<bool(const QString &number)>;
    AgencyNumberDialog(Messenger &messenger, SaveNumber saveNumber, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void submit();

    Messenger &m_messenger;
    SaveNumber m_saveNumber;
    bool m_closing = false;
    QLineEdit *m_numberField;
    QPushButton *m_submitButton;
};
