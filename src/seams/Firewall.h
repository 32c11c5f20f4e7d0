#pragma once

#include <QString>

/// What became of a request to let the program through the system's firewall.
struct FirewallResult
{
    enum class Outcome {
        /// The firewall lets the program through now.
        Allowed,
        /// This system's firewall keeps no list of allowed programs; nothing was changed.
        NotNeeded,
        /// The system refused; nothing was changed.
        Failed,
    };

    Outcome outcome = Outcome::Allowed;
    /// On failure, the system's own text of the reason; empty when the system has none.
    QString systemText;
    /// On failure, the system's code (an HRESULT on Windows); 0 when there is none.
    quint32 code = 0;
    /// On failure, the system's code and the call that failed, for the log.
    QString detail;
};

/// The system's firewall. Tests hand in a recorder.
class Firewall
{
public:
    virtual ~Firewall() = default;
    /// Lets the program @p programPath through the firewall under @p name, from every address
    /// and over either IP version.
    [[nodiscard]] virtual FirewallResult allowProgram(const QString &programPath, const QString &name) = 0;
};
