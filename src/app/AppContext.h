/*
 * Builds the program's long-lived objects in dependency order and hands each one references to
 * those it works with. The subsystems share one AgencyData, and most also share the DataStore and
 * the SessionState, so a change made by one is seen by the others. Two links are made once
 * everything exists: failed cloud copies reach the operator through the messenger, and a saved
 * shift closing starts a background backup.
 */
#pragma once

#include "agency/AgencyData.h"
#include "backup/Backups.h"
#include "catalogue/CatalogueDownload.h"
#include "catalogue/CodeList.h"
#include "closed/ClosedPackActions.h"
#include "closed/Receptions.h"
#include "closed/ReturnReminder.h"
#include "closing/ShiftClosing.h"
#include "config/AppConfig.h"
#include "counting/Counting.h"
#include "history/HistoryEditing.h"
#include "mail/MailReports.h"
#include "model/SessionState.h"
#include "model/TextCipher.h"
#include "online/HttpClient.h"
#include "online/Updater.h"
#include "seams/Clock.h"
#include "seams/Messenger.h"
#include "settings/SettingsEditing.h"
#include "store/DataStore.h"
#include "store/FileError.h"
#include "sync/WatchedView.h"
#include "till/ExchangeFiles.h"

#include <QDebug>

class Firewall;
class Printer;
class Sounds;

/// The objects of one running program, wired together where the program starts: its
/// configuration, the agency's data and store, the ciphers, the state of the run, the
/// subsystems that act on them and the seams to the outside world.
class AppContext
{
public:
    // Members are constructed in the order they are declared below, whatever the order of this
    // list. The arguments passed by reference must outlive the context; the printer is only handed
    // on to the shift closing and not kept here.
    AppContext(const AppConfig &appConfig, Messenger &messages, Sounds &sound, Clock &time, Printer &printer,
               Firewall &systemFirewall)
        : config(appConfig)
        , ciphers(appConfig.cipherKey)
        , store(appConfig.dataDir, appConfig.exchangeDir)
        , backups(config, store, ciphers.crypt1, time)
        , counting(data, store, ciphers.crypt2, session)
        , settingsEditing(data, store, ciphers.crypt1, backups)
        , exchange(store, ciphers.crypt1)
        , receptions(data, store, ciphers.crypt1, ciphers.crypt2, session, time, counting, exchange)
        , closing(data, store, ciphers.crypt1, session, time, counting, exchange, receptions, printer)
        , closedPackActions(data, store, ciphers.crypt1, session, time, counting)
        , returnReminder(data, session)
        , historyEditing(data, store, session)
        , watchedView(data, counting, ciphers.crypt1)
        , http(HttpSettings::fromConfig(appConfig))
        , catalogueDownload(data, store, http,
                            HttpClient::url(appConfig.serverHost, appConfig.serverPort,
                                            QString::fromLatin1(CodeList::ListPath)))
        , updater(http, Updater::Server { appConfig.serverHost, appConfig.serverPort, appConfig.versionPort },
                  appConfig.dataDir, appConfig.updatePublicKey, time)
        , mailReports(data, store, mailRelay(appConfig), appConfig.mailSender, appConfig.mailPassword)
        , messenger(messages)
        , sounds(sound)
        , clock(time)
        , firewall(systemFirewall)
    {
        // Cloud copies are written in the background; one that fails is still reported.
        store.setCloudErrorHandler([this](const FileError &error) {
            // The technical text goes to the debug log, while the operator sees only the readable
            // message.
            qWarning().noquote() << error.logText();
            messenger.error(error.message());
        });
        // Every closed shift is kept, in the background once its files are saved.
        QObject::connect(&closing, &ShiftClosing::shiftSaved, &backups,
                         [this] { backups.takeInBackground(Backup::Kind::Closing); });
    }

    // Static because the constructor calls it while members are still being built: it reads
    // nothing but its argument.
    static MailRelay mailRelay(const AppConfig &config)
    {
        MailRelay relay;
        relay.host = config.mailHost;
        relay.port = config.mailPort;
        relay.requireTls = config.mailRequireTls;
        relay.caFile = config.mailCaFile;
        relay.connectTimeoutMs = config.connectTimeoutMs;
        return relay;
    }

    // The declaration order is part of the wiring: an object must stand after those its
    // constructor receives, as receptions does after counting and exchange, and closing after
    // receptions. Destruction runs in reverse, so the subsystems go before the data and store they
    // refer to. Moving a member up could hand out a reference to an object not yet constructed.
    AppConfig config;
    Ciphers ciphers;
    AgencyData data;
    DataStore store;
    SessionState session;
    Backups backups;
    Counting counting;
    SettingsEditing settingsEditing;
    ExchangeFiles exchange;
    Receptions receptions;
    ShiftClosing closing;
    ClosedPackActions closedPackActions;
    ReturnReminder returnReminder;
    HistoryEditing historyEditing;
    WatchedView watchedView;
    HttpClient http;
    CatalogueDownload catalogueDownload;
    Updater updater;
    MailReports mailReports;
    // References to objects owned by the caller, which have to exist until the context is
    // destroyed.
    Messenger &messenger;
    Sounds &sounds;
    Clock &clock;
    Firewall &firewall;
};
