#include "app/AppContext.h"
#include "app/BackupCommands.h"
#include "app/QtGreek.h"
#include "app/Startup.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ProgramWindows.h"
#include "app/ui/SingleInstance.h"
#include "config/AppConfig.h"
#include "seams/Log.h"
#include "seams/SystemFirewall.h"
#include "seams/ui/BoxMessenger.h"
#include "seams/ui/QtLinePrinter.h"
#include "seams/ui/WaveSounds.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTextStream>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// In UTF-8, as the backup commands' streams write: on Windows the program has no console, and
// what it prints is read from a file or a pipe, where the local code page would lose characters.
void print(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

/// --list-backups and --restore: no window, no display needed.
int backupCommand(int argc, char *argv[], const QCommandLineParser &parser, const QString &archive)
{
    // A process may hold one application object at a time, so main calls this function before it
    // builds its QApplication.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    AppConfig config = AppConfig::defaults();
    QString error;
    QString detail;
    if (!ConfigOptions::fromArguments(parser).resolve(config, true, &error, &detail)) {
        err << error << u'\n' << detail << u'\n';
        return 1;
    }
    // An empty archive name stands for the listing, which goes ahead without a claim on the
    // folder.
    if (archive.isEmpty())
        return BackupCommands::list(config, out);
    // While the program runs on this folder its tables would be saved over the restored files.
    SingleInstance instance(config.dataDir);
    if (!instance.claim({})) {
        err << u"Η ΕΠΑΝΑΦΟΡΑ ΔΕΝ ΕΓΙΝΕ: ΤΟ ΠΡΟΓΡΑΜΜΑ ΤΡΕΧΕΙ ΜΕ ΑΥΤΟΝ ΤΟΝ ΦΑΚΕΛΟ ΔΕΔΟΜΕΝΩΝ. ΚΛΕΙΣΤΕ ΤΟ ΚΑΙ "
               u"ΔΟΚΙΜΑΣΤΕ ΞΑΝΑ.\n"_s;
        return 1;
    }
    return BackupCommands::restore(config, archive, out, err);
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // --version and --help answer without a display.
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Velkaro: scratch-ticket stock of a lottery agency."_s);
    const QCommandLineOption helpOption({ u"h"_s, u"help"_s }, u"Shows this help."_s);
    const QCommandLineOption versionOption({ u"v"_s, u"version"_s }, u"Shows the version."_s);
    const QCommandLineOption listBackupsOption(u"list-backups"_s,
                                               u"Lists the backups of the agency and exits."_s);
    const QCommandLineOption restoreOption(
        u"restore"_s,
        u"Puts the backup ARCHIVE back in the data folder and exits; refused while "
        u"the program runs on that folder."_s,
        u"ARCHIVE"_s);
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(listBackupsOption);
    parser.addOption(restoreOption);
    ConfigOptions::addTo(parser);
    if (!parser.parse(arguments)) {
        print(stderr,
              parser.errorText() + u"\n\n"_s
                  + parser.helpText().replace(u"<executable_name>"_s, u"velkaro"_s));
        return 2;
    }
    if (parser.isSet(versionOption)) {
        print(stdout, QStringLiteral(VELKARO_VERSION_TEXT "\n"));
        return 0;
    }
    if (parser.isSet(helpOption)) {
        print(stdout, parser.helpText().replace(u"<executable_name>"_s, u"velkaro"_s));
        return 0;
    }

    if (parser.isSet(listBackupsOption) || parser.isSet(restoreOption))
        return backupCommand(argc, argv, parser,
                             parser.isSet(restoreOption) ? parser.value(restoreOption) : QString());

    QApplication app(argc, argv);
    // Before the first box: Qt's own buttons and dialogs speak Greek like the rest.
    const bool qtInGreek = QtGreek::install();
    QApplication::setApplicationName(u"Velkaro"_s);
    QApplication::setApplicationVersion(QStringLiteral(VELKARO_VERSION_TEXT));
    // The installed desktop entry: the desktop shows its name and icon for the window.
    QGuiApplication::setDesktopFileName(u"gr.velkaro.Velkaro"_s);

    AppConfig config = AppConfig::defaults();
    QString error;
    QString detail;
    if (!ConfigOptions::fromArguments(parser).resolve(config, true, &error, &detail)) {
        // The data folder is settled before the INI file is read; when it cannot hold the log
        // (it may not exist yet), the detail goes to standard error.
        if (!Log(config.dataDir).write(u"Configuration: "_s + detail))
            print(stderr, u"velkaro: "_s + detail + u'\n');
        QMessageBox::critical(nullptr, u"Velkaro"_s, error);
        return 1;
    }

    SingleInstance instance(config.dataDir);
    if (!instance.claim(arguments))
        return 0;
    // Warnings of the running program are kept in the log of its data folder.
    Log::takeQtMessages(config.dataDir);
    if (!qtInGreek)
        Log(config.dataDir)
            .write(u"Qt's Greek translation could not be loaded: Qt's own texts stay in English."_s);

    BoxMessenger messenger;
    WaveSounds sounds;
    Clock clock;
    QtLinePrinter printer;
    SystemFirewall firewall;
    AppContext context(config, messenger, sounds, clock, printer, firewall);

    const StartupResult startup = Startup::run(context);
    ProgramWindows windows(context, startup, messenger);
    MainWindow &window = windows.window;

    QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window] {
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.show();
        window.raise();
        window.activateWindow();
    });

    window.showOnScreen();
    const int exitCode = QApplication::exec();
    // A shift closed just before the window was closed: its backup is still being written.
    context.backups.waitUntilDone(60'000);
    return exitCode;
}
