#pragma once

#include <functional>

class FileError;
class Messenger;

/// Runs one operator action. A data file that cannot be written or read ends it there with
/// the error box (the changes made in memory stay); returns false then.
bool runGuarded(Messenger &messenger, const std::function<void()> &action);
/// The error box for @p error, with the technical detail in the log.
void reportFileError(Messenger &messenger, const FileError &error);
