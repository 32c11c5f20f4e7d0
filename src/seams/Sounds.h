#pragma once

/// The two sounds of the program: the warning wave of a refused scan and the system beep that
/// acknowledges a finished action. Where no audio device exists they are silent.
class Sounds
{
public:
    virtual ~Sounds() = default;
    virtual void warning() = 0;
    virtual void beep() = 0;
};
