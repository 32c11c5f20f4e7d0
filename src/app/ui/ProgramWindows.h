#pragma once

#include "app/AppContext.h"
#include "app/Startup.h"
#include "app/ui/AgencyNumberDialog.h"
#include "app/ui/MainWindow.h"
#include "app/ui/NoticeWindow.h"
#include "config/Settings.h"

/// The main window with the notice window and the agency-number dialog it drives, wired as
/// the program runs them: only the main window ends the program.
struct ProgramWindows
{
    ProgramWindows(AppContext &context, const StartupResult &startup, Messenger &messenger)
        : window(context, startup)
        , agencyNumber(messenger, [&context](const QString &number) {
            context.data.settings.setValue(SettingsRow::AgencyNumber, number);
            return context.settingsEditing.save(context.messenger);
        })
    {
        notice.setAttribute(Qt::WA_QuitOnClose, false);
        agencyNumber.setAttribute(Qt::WA_QuitOnClose, false);
        window.setAgencyNumberDialog(&agencyNumber);
        window.setNoticeWindow(&notice);
    }

    MainWindow window;
    NoticeWindow notice;
    AgencyNumberDialog agencyNumber;
};
