// Compiled into every program built with MinGW (the program, its tools and tests), before main:
// Qt's regular expressions then match without PCRE2's JIT compiler.
//
// With JIT, Qt keeps each thread's JIT stack in a thread_local object. MinGW's emulated TLS
// frees a thread's thread_local storage before that object's destructor runs, so the end of
// any thread that matched a pattern (a background job listing backups, a save's clean-up)
// frees the stack through a dangling pointer: a crash, or, inside the thread library's own
// clean-up, a lock left taken for good that stops the process from ever ending.
#include <QByteArray>
#include <QtGlobal>

namespace {

[[maybe_unused]] const bool regexJitOff = [] {
    // Qt reads it once, when it first optimises a pattern; no pattern is matched before main.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_REGEXP_JIT"))
        qputenv("QT_ENABLE_REGEXP_JIT", QByteArray("0"));
    return true;
}();

} // namespace
