#include "seams/ui/BoxMessenger.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

int runCentred(QMessageBox &box)
{
    // No parent: the box is centred on the screen, not on whichever window is active.
    box.setWindowTitle(u"Velkaro"_s);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec();
}

} // namespace

void BoxMessenger::message(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
    runCentred(box);
}

void BoxMessenger::error(const QString &text)
{
    QApplication::beep();
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok);
    runCentred(box);
}

bool BoxMessenger::ask(const QString &title, const QString &yes, const QString &no, bool defaultNo)
{
    QMessageBox box(QMessageBox::Warning, QString(), title);
    QPushButton *yesButton = box.addButton(yes, QMessageBox::YesRole);
    QPushButton *noButton = box.addButton(no, QMessageBox::NoRole);
    box.setDefaultButton(defaultNo ? noButton : yesButton);
    // Escape or closing the box counts as the no button, whichever button is the default.
    box.setEscapeButton(noButton);
    runCentred(box);
    // Compares the clicked button itself, since exec() gives no standard button value for custom
    // buttons.
    return box.clickedButton() == yesButton;
}

Messenger::Answer BoxMessenger::askOrCancel(const QString &title, const QString &yes, const QString &no,
                                            const QString &cancel)
{
    QMessageBox box(QMessageBox::Warning, QString(), title);
    QPushButton *yesButton = box.addButton(yes, QMessageBox::YesRole);
    QPushButton *noButton = box.addButton(no, QMessageBox::NoRole);
    QPushButton *cancelButton = box.addButton(cancel, QMessageBox::RejectRole);
    box.setDefaultButton(yesButton);
    box.setEscapeButton(cancelButton);
    runCentred(box);
    if (box.clickedButton() == yesButton)
        return Answer::Yes;
    return box.clickedButton() == noButton ? Answer::No : Answer::Cancel;
}
