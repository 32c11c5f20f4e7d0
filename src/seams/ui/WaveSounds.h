#pragma once

#include "seams/Sounds.h"

class QSoundEffect;

/// The warning wave held in the program's resources and the system beep.
class WaveSounds : public Sounds
{
public:
    WaveSounds();
    ~WaveSounds() override;

    void warning() override;
    void beep() override;

private:
    QSoundEffect *m_warningWave = nullptr;
};
