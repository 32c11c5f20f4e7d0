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
        // The box says it in Greek; the system's own words go to the log.
        qWarning().noquote() << e.logText();
        messenger.error(e.message());
        return false;
    }
}
