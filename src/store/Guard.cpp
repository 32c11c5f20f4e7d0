#include "store/Guard.h"

#include "seams/Messenger.h"
#include "store/FileError.h"

#include <QDebug>

bool runGuarded(Messenger &messenger, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const FileError &e) {
        reportFileError(messenger, e);
        return false;
    }
}

void reportFileError(Messenger &messenger, const FileError &error)
{
    // The box says it in Greek; the system's own words go to the log. A refusal is a rule the
    // operator has just been told, not a fault for anyone to look into later.
    if (!error.isRefusal())
        qWarning().noquote() << error.logText();
    messenger.error(error.message());
}
