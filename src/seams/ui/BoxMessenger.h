#pragma once

#include "seams/Messenger.h"

/// Messages as modal message boxes centred on the screen.
class BoxMessenger : public Messenger
{
public:
    void message(const QString &text) override;
    void error(const QString &text) override;
    bool ask(const QString &title, const QString &yes, const QString &no, bool defaultNo) override;
    Answer askOrCancel(const QString &title, const QString &yes, const QString &no,
                       const QString &cancel) override;
};
