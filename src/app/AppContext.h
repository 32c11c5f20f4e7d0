#pragma once

#include "app/Clock.h"
#include "store/AgencyData.h"
#include "store/AppConfig.h"
#include "store/DataStore.h"
#include "store/TextCipher.h"

class Messenger;
class Sounds;

/// What every window and handler of one running program shares: its configuration, the
/// agency's data and store, the ciphers and the seams to the outside world.
class AppContext
{
public:
    AppContext(const AppConfig &appConfig, Messenger &messages, Sounds &sound, Clock &time)
        : config(appConfig)
        , ciphers(appConfig.cipherKey)
        , store(appConfig.dataDir)
        , messenger(messages)
        , sounds(sound)
        , clock(time)
    {
    }

    AppConfig config;
    Ciphers ciphers;
    AgencyData data;
    DataStore store;
    DateFormats formats;
    Messenger &messenger;
    Sounds &sounds;
    Clock &clock;
};
