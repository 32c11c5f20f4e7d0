#pragma once

#include <QString>

/// Modal messages to the operator. The program's own texts are fixed Greek messages shown
/// centred on the screen; errors carry the system's reason. Tests hand in a recorder.
class Messenger
{
public:
    virtual ~Messenger() = default;
    /// A modal information message; returns when the operator closed it.
    virtual void message(const QString &text) = 0;
    /// The error box for an action that could not finish (a file that cannot be written).
    virtual void error(const QString &text) = 0;
    /// A yes/no question; @p defaultNo makes "ΟΧΙ" the default button.
    virtual bool ask(const QString &title, const QString &yes, const QString &no, bool defaultNo) = 0;

    enum class Answer { Yes, No, Cancel };
    /// A yes/no question with a third way out that does neither; "yes" is the default button,
    /// Escape and the title bar's close answer @c Cancel.
    virtual Answer askOrCancel(const QString &title, const QString &yes, const QString &no,
                               const QString &cancel)
        = 0;
};
