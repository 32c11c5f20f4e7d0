#include "seams/ui/WaveSounds.h"

#include <QApplication>
#include <QSoundEffect>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

static void initResources()
{
    // The sound lives in a static library: its resources need an explicit start.
    Q_INIT_RESOURCE(velkaro);
}

WaveSounds::WaveSounds()
    : m_warningWave(new QSoundEffect)
{
    initResources();
    m_warningWave->setObjectName(u"wave1"_s);
    m_warningWave->setSource(QUrl(u"qrc:/sounds/wave1.wav"_s));
}

WaveSounds::~WaveSounds()
{
    delete m_warningWave;
}

void WaveSounds::warning()
{
    // Without an audio device the effect never becomes ready and stays silent.
    m_warningWave->stop();
    m_warningWave->play();
}

void WaveSounds::beep()
{
    QApplication::beep();
}
