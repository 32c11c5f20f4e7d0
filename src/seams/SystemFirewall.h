#pragma once

#include "seams/Firewall.h"

/// The firewall of the system the program runs on. On Windows the program is added to the
/// firewall's allowed applications; the firewalls of other systems filter by port and address,
/// not by program, so there nothing is changed and the answer is that no entry is needed.
class SystemFirewall : public Firewall
{
public:
    FirewallResult allowProgram(const QString &programPath, const QString &name) override;
};
