#pragma once

// Plain C++ and the Windows headers only: the firewall speaks COM and wide strings, and
// SystemFirewall turns its answer into the program's terms.

#include <string>

/// What became of adding a program to the Windows firewall.
struct WindowsFirewallResult
{
    /// S_OK when the entry was added, otherwise the HRESULT of the call that failed.
    long code = 0;
    /// The call that failed, for the log; empty on success.
    std::string failedStep;
    /// The system's text for @p code in the system's language; empty on success and when the
    /// system has no text for it.
    std::wstring systemText;

    bool succeeded() const { return code >= 0; }
};

/// Adds @p programPath to the allowed applications of the firewall's current profile under
/// @p name: every remote address, either IP version, enabled. The firewall accepts the change
/// only from a program running with administrator rights.
WindowsFirewallResult allowThroughWindowsFirewall(const std::wstring &programPath, const std::wstring &name);
