#include "app/ui/WaveSounds.h"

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
    : m_wave1(new QSoundEffect)
{
    initResources();
    m_wave1->setObjectName(u"wave1"_s);
    m_wave1->setSource(QUrl(u"qrc:/sounds/wave1.wav"_s));
}

WaveSounds::~WaveSounds()
{
    delete m_wave1;
}

void WaveSounds::warning()
{
    // Without an audio device the effect never becomes ready and stays silent.
    m_wave1->stop();
    m_wave1->play();
}

void WaveSounds::beep()
{
    QApplication::beep();
}
