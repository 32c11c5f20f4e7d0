#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class Messenger;

/// The agency-number window: asks once for the six-digit agency number and stores it in the
/// settings. It has no title-bar buttons and cannot be closed until a valid number is saved.
class TForm3 : public QWidget
{
    Q_OBJECT

public:
    /// @p saveNumber stores a valid number in the settings and saves them; it returns false
    /// when the save failed (the window then stays open).
    using SaveNumber = std::function<bool(const QString &number)>;
    TForm3(Messenger &messenger, SaveNumber saveNumber, QWidget *parent = nullptr);

    QLineEdit *Edit1;
    QPushButton *Button1;

    void FormCreate();
    void Button1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Messenger &m_messenger;
    SaveNumber m_saveNumber;
    bool m_closing = false;
};
