#pragma once

#include "TestSupport.h"

#include "app/AppContext.h"
#include "app/Startup.h"
#include "app/ui/AgencyNumberDialog.h"
#include "app/ui/MainWindow.h"
#include "app/ui/NoticeWindow.h"
#include "seams/ui/QtLinePrinter.h"
#include "store/Settings.h"

#include <QByteArray>
#include <QObject>
#include <memory>

/// The control named @p name under @p root. A missing control ends the test run with its name,
/// since every caller would otherwise go on with a null pointer.
template<typename T>
T *child(const QObject *root, const QString &name)
{
    T *found = root->findChild<T *>(name);
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return found;
}

/// One running program on a temporary data folder, with recorders for messages and sounds,
/// wired as the program entry wires it.
struct Program
{
    explicit Program(const TempFolders &folders)
        : Program(folders.config())
    {
    }

    explicit Program(const AppConfig &config)
        : clock(QDateTime(QDate(2026, 3, 7), QTime(10, 30)))
        , printer(printDir.filePath(QStringLiteral("summary.pdf")))
        , context(config, messenger, sounds, clock, printer)
        , startup(Startup::run(context))
        , window(std::make_unique<MainWindow>(context, startup))
        , agencyNumber(std::make_unique<AgencyNumberDialog>(messenger, [this](const QString &number) {
            context.data.settings.setValue(SettingsRow::AgencyNumber, number);
            return context.settingsEditing.save(context.messenger);
        }))
    {
        window->setAgencyNumberDialog(agencyNumber.get());
        window->setNoticeWindow(&notice);
    }

    /// The control @p name of the main window.
    template<typename T>
    T *control(const QString &name) const
    {
        return child<T>(window.get(), name);
    }

    RecordingMessenger messenger;
    RecordingSounds sounds;
    FixedClock clock;
    /// Printed summaries go to summary.pdf in a folder of their own.
    QTemporaryDir printDir;
    QtLinePrinter printer;
    AppContext context;
    StartupResult startup;
    std::unique_ptr<MainWindow> window;
    NoticeWindow notice;
    std::unique_ptr<AgencyNumberDialog> agencyNumber;
};
