#pragma once

#include "TestSupport.h"

#include "app/AppContext.h"
#include "app/ui/TForm2.h"
#include "app/ui/TForm3.h"
#include "app/ui/Tform1.h"
#include "store/Settings.h"

#include <memory>

/// One running program on a temporary data folder, with recorders for messages and sounds,
/// wired as the program entry wires it.
struct Program
{
    explicit Program(const TempFolders &folders)
        : clock(QDateTime(QDate(2026, 3, 7), QTime(10, 30)))
        , context(folders.config(), messenger, sounds, clock)
        , form1(std::make_unique<Tform1>(context))
        , form3(std::make_unique<TForm3>(messenger, [this](const QString &number) {
            context.data.settings.setValue(SettingsRow::AgencyNumber, number);
            return form1->Button25Click();
        }))
    {
        form1->setForms(&form2, form3.get());
    }

    RecordingMessenger messenger;
    RecordingSounds sounds;
    FixedClock clock;
    AppContext context;
    std::unique_ptr<Tform1> form1;
    TForm2 form2;
    std::unique_ptr<TForm3> form3;
};
