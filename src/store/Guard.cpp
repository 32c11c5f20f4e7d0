#include "store/Guard.h"

#include "seams/Messenger.h"
#include "store/FileError.h"

bool runGuarded(Messenger &messenger, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const FileError &e) {
        messenger.error(e.message());
        return false;
    }
}
