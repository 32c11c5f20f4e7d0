/*
 * Builds the program's settings from fixed defaults, command-line options, environment variables
 * and an INI file. ConfigOptions::resolve() leads: it takes the defaults, applies the two folders,
 * works out where the file is, then reads it over the defaults or, if it is missing and the caller
 * permits, writes it from them. The folders are not keys of the file, as its own default place
 * depends on one of them. Failures return false with one text for the operator and one for the
 * log. The helpers that read single values leave their target alone when the key is missing.
 */
#include "config/AppConfig.h"

#include "model/Money.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#ifdef Q_OS_WIN
#include <windows.h>
#include <aclapi.h>
#include <vector>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr auto IniName = "velkaro.ini"_L1;
constexpr auto DataDirOption = "data-dir"_L1;
constexpr auto ExchangeDirOption = "exchange-dir"_L1;
constexpr auto ConfigOption = "config"_L1;
constexpr int CipherKeyBytes = 16;

/// @p path made absolute and clean, ending in one separator. The data folder keeps the
/// Windows separator on Windows, where it has always been written that way.
QString folderPath(const QString &path, bool nativeSeparators)
{
    // cleanPath() drops a trailing separator, so "/srv/a/../b/" becomes "/srv/b" and gets its
    // ending back below; a root such as "/" already has one. Callers append file names directly
    // and rely on that ending.
    QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!folder.endsWith(u'/'))
        folder += u'/';
#ifdef Q_OS_WIN
    if (nativeSeparators)
        folder = QDir::toNativeSeparators(folder);
#else
    Q_UNUSED(nativeSeparators)
#endif
    return folder;
}

/// The option when given, else the environment variable when set, else empty.
QString optionOrEnvironment(const QString &option, const char *variable)
{
    // An option given as empty text counts as not given, so the environment variable still
    // applies.
    if (!option.isEmpty())
        return option;
    return qEnvironmentVariable(variable);
}

/// Gives the operator's Greek message and the technical detail for the log; returns false.
bool fail(QString *error, QString *detail, const QString &message, const QString &technical)
{
    // Either pointer may be null when the caller does not want that text. The constant result lets
    // callers write "return fail(...)".
    if (error)
        *error = message;
    if (detail)
        *detail = technical;
    return false;
}

/// What the operator can do about a wrong value.
QString fixValueHint(const QString &defaultValue)
{
    return u"\nΔιορθώστε την τιμή ή σβήστε τη γραμμή της για να ισχύσει η αρχική τιμή (%1)."_s.arg(
        defaultValue);
}

/// "group/key" as it looks in the file: "[group] key".
QString shownKey(const QString &key)
{
    const qsizetype slash = key.indexOf(u'/');
    return u'[' + key.left(slash) + "] "_L1 + key.mid(slash + 1);
}

#ifdef Q_OS_WIN
/// Gives @p file an access list of its own that lets in only this user, the system and the
/// administrators: C:\Velkaro\ lets every user of the computer read what is in it, and the
/// permission bits Qt sets are only the read-only attribute there.
void keepToOwner(const QString &file)
{
    // The early returns leave the file's access as it was and log nothing; only a failure of the
    // last step is logged.
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return;
    DWORD size = 0;
    // Called without a buffer, this only reports the size needed; the second call fills a buffer
    // of that size. If no size comes back, the user counts as unknown.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    const bool known = size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size);
    // Closed before the result is tested, so that no path leaves the handle open.
    CloseHandle(token);
    if (!known)
        return;
    BYTE system[SECURITY_MAX_SID_SIZE];
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    // On input these sizes tell the buffer's capacity, so they must be set before the calls below.
    DWORD systemSize = sizeof system;
    DWORD administratorsSize = sizeof administrators;
    if (!CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &systemSize)
        || !CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &administratorsSize))
        return;
    EXPLICIT_ACCESS_W entries[3] = {};
    // The user's SID lies inside the "user" buffer, so that buffer and the two arrays must outlive
    // the building of the list.
    const PSID sids[3] = { reinterpret_cast<TOKEN_USER *>(user.data())->User.Sid, system, administrators };
    for (int i = 0; i < 3; ++i) {
        entries[i].grfAccessPermissions = GENERIC_ALL;
        entries[i].grfAccessMode = SET_ACCESS;
        entries[i].grfInheritance = NO_INHERITANCE;
        entries[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
        // With the form TRUSTEE_IS_SID this field carries a pointer to a SID, not a name, hence
        // the cast.
        entries[i].Trustee.ptstrName = static_cast<LPWSTR>(sids[i]);
    }
    PACL list = nullptr;
    // Built from no earlier list, so the result holds these three entries and nothing else.
    if (SetEntriesInAclW(3, entries, nullptr, &list) != ERROR_SUCCESS)
        return;
    // Protected: nothing the folder grants is inherited.
    std::wstring path = QDir::toNativeSeparators(file).toStdWString();
    // Only the access list is replaced: the owner and the group are passed as null and stay as
    // they are.
    const DWORD result = SetNamedSecurityInfoW(
        path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
        nullptr, list, nullptr);
    // SetEntriesInAclW allocated the list, and it must be freed with LocalFree whether or not it
    // was applied.
    LocalFree(list);
    if (result != ERROR_SUCCESS)
        qWarning("Cannot keep %ls to its owner: error %lu", qUtf16Printable(QDir::toNativeSeparators(file)),
                 static_cast<unsigned long>(result));
}
#else
// Elsewhere the permission bits are enough: those of the group and of others are cleared and the
// owner's kept, so 0644 becomes 0600. A file with none of them set is not touched.
void keepToOwner(const QString &file)
{
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions now = QFile::permissions(file);
    if (now & others)
        QFile::setPermissions(file, now & ~others);
}
#endif

/// A text value; a hand-written value with an unquoted comma reads as a list, so join it back.
QString readText(const QSettings &settings, const QString &key, const QString &fallback)
{
    // A key written with nothing after "=" is present, so it gives empty text and not the
    // fallback. An unquoted a,b is read as two items and comes back as "a,b".
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return fallback;
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

// Takes a whole number within the inclusive range into the target. A missing key is no error: the
// target keeps its value and the result is true.
bool readInt(const QSettings &settings, const QString &key, int minimum, int maximum, int &target,
             const QString &file, QString *error, QString *detail)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return true;
    bool ok = false;
    // A value with an unquoted comma is a list, and a list of several items converts to empty
    // text, so "80,5" is refused here. readText() joins it again for the message.
    const int number = value.toString().trimmed().toInt(&ok);
    if (!ok || number < minimum || number > maximum) {
        const QString shown = QDir::toNativeSeparators(file);
        const QString text = readText(settings, key, {});
        // The target has not been changed yet, so the hint can offer it as the value that applies
        // once the line is deleted.
        return fail(
            error, detail,
            u"Στο αρχείο ρυθμίσεων «%1» η τιμή %2 πρέπει να είναι ακέραιος αριθμός από %3 έως %4, όχι «%5»."_s
                    .arg(shown, shownKey(key), QString::number(minimum), QString::number(maximum), text)
                + fixValueHint(QString::number(target)),
            u"%1: %2 = \"%3\" is not a whole number from %4 to %5"_s.arg(
                shown, shownKey(key), text, QString::number(minimum), QString::number(maximum)));
    }
    target = number;
    return true;
}

// Accepts three spellings of each answer in either case, so "YES" is true. Other text, empty text
// included, is refused and leaves the target unchanged.
bool readBool(const QSettings &settings, const QString &key, bool &target, const QString &file,
              QString *error, QString *detail)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return true;
    const QString text = value.toString().trimmed().toLower();
    if (text == "true"_L1 || text == "1"_L1 || text == "yes"_L1) {
        target = true;
        return true;
    }
    if (text == "false"_L1 || text == "0"_L1 || text == "no"_L1) {
        target = false;
        return true;
    }
    const QString shown = QDir::toNativeSeparators(file);
    const QString given = readText(settings, key, {});
    return fail(
        error, detail,
        u"Στο αρχείο ρυθμίσεων «%1» η τιμή %2 πρέπει να είναι true (ναι) ή false (όχι), όχι «%3»."_s.arg(
            shown, shownKey(key), given)
            + fixValueHint(target ? u"true"_s : u"false"_s),
        u"%1: %2 = \"%3\" is not a truth value"_s.arg(shown, shownKey(key), given));
}

/// The names of a comma-separated list, trimmed, without empty ones and without repeats. An
/// unquoted list reads as a list, a quoted one as one text: both are split.
QStringList readNames(const QSettings &settings, const QString &key)
{
    // The first of several equal names keeps its place: "A, B,, A" gives A and B. The comparison
    // minds case, so "a" and "A" are two names.
    QStringList names;
    for (const QString &part : readText(settings, key, {}).split(u',')) {
        const QString name = part.trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

/// [closing] till_sales as written, the default for a value that is none of the three: a
/// closing goes on whatever is written there, and the log says what was taken.
AppConfig::TillSales readTillSales(const QSettings &settings, const QString &file,
                                   AppConfig::TillSales fallback)
{
    const QString key = u"closing/till_sales"_s;
    if (!settings.contains(key))
        return fallback;
    const QString text = readText(settings, key, {}).trimmed();
    for (const AppConfig::TillSales mode :
         { AppConfig::TillSales::Ask, AppConfig::TillSales::File, AppConfig::TillSales::Off }) {
        // Compared with the same words that writeIni() writes, in either case, so "File" is
        // accepted.
        if (text.compare(AppConfig::tillSalesName(mode), Qt::CaseInsensitive) == 0)
            return mode;
    }
    qWarning("%ls: [closing] till_sales = \"%ls\" is not ask, file or off; \"%ls\" is used",
             qUtf16Printable(QDir::toNativeSeparators(file)), qUtf16Printable(text),
             qUtf16Printable(AppConfig::tillSalesName(fallback)));
    return fallback;
}

} // namespace

// These words are what stands in the file. If one were changed, files holding the old word would
// fall back to the default with a warning.
QString AppConfig::tillSalesName(TillSales mode)
{
    // There is no default case, so that a compiler that checks switches can point here when a mode
    // is added.
    switch (mode) {
    case TillSales::Ask:
        return u"ask"_s;
    case TillSales::File:
        return u"file"_s;
    case TillSales::Off:
        return u"off"_s;
    }
    Q_UNREACHABLE();
    return {};
}

AppConfig AppConfig::defaults()
{
    AppConfig config;
    config.dataDir = defaultDataDir();
    config.exchangeDir = defaultExchangeDir();
    // The data folder ends in a separator, so the name is simply appended. resolve() works this
    // out again once the data folder is settled.
    config.configFile = config.dataDir + IniName;
    // The same key everywhere: enciphered files travel between installations and the till
    // program reads them with this key.
    config.cipherKey = QByteArrayLiteral("VelkaroZel2016!K");
    config.cipherVector = QByteArrayLiteral("ZelVector2016!IV");
    // No server and no relay until the vendor's installation names them: an installation
    // never reaches a machine nobody chose.
    config.serverHost.clear();
    config.serverPort = 80;
    config.versionPort = 8070;
    config.connectTimeoutMs = 5000;
    config.requestTimeoutMs = 30000;
    config.mailHost.clear();
    config.mailPort = 587;
    config.mailSender.clear();
    config.mailPassword.clear();
    config.mailRequireTls = true;
    config.staleHours = 24;
    config.salesLimit.clear();
    config.tillSales = TillSales::Ask;
    config.operators.clear();
    config.backupEnabled = true;
    config.backupFolder.clear();
    config.backupSecondFolder.clear();
    config.backupKeepDaily = 30;
    config.backupKeepShift = 60;
    return config;
}

// The folders the archives go to, absolute and clean: one, or two when a different second one is
// set. There is always a first, as an empty setting stands for "backups".
QStringList AppConfig::backupFolders() const
{
    const auto absolute = [this](const QString &folder) {
        // A relative folder is taken from the data folder, not the working directory: with
        // "/srv/Velkaro/" and "backups" it is "/srv/Velkaro/backups". An absolute one stays where
        // it is. Cleaning also makes "x/" and "x" equal for the comparison below.
        return QDir::cleanPath(QFileInfo(QDir(dataDir), folder).absoluteFilePath());
    };
    QStringList folders { absolute(backupFolder.isEmpty() ? u"backups"_s : backupFolder) };
    if (!backupSecondFolder.isEmpty()) {
        const QString second = absolute(backupSecondFolder);
        // The same folder twice would hold each archive once and rotate it twice. Windows'
        // file names know no case.
#ifdef Q_OS_WIN
        constexpr Qt::CaseSensitivity names = Qt::CaseInsensitive;
#else
        constexpr Qt::CaseSensitivity names = Qt::CaseSensitive;
#endif
        if (second.compare(folders.first(), names) != 0)
            folders << second;
    }
    return folders;
}

// Both default folders end in a separator as folderPath() would leave them, because they do not
// pass through it.
QString AppConfig::defaultDataDir()
{
#ifdef Q_OS_WIN
    return u"C:\\Velkaro\\"_s;
#else
    return QDir::homePath() + "/Velkaro/"_L1;
#endif
}

QString AppConfig::defaultExchangeDir()
{
#ifdef Q_OS_WIN
    return u"c:/tamiodata/"_s;
#else
    return QDir::homePath() + "/tamiodata/"_L1;
#endif
}

// Reads the file over the values already in the given config. A missing file is a success that
// changes nothing, and on failure the config is left exactly as it was.
bool AppConfig::readIni(const QString &file, AppConfig &config, QString *error, QString *detail)
{
    const QString shown = QDir::toNativeSeparators(file);
    const QFileInfo info(file);
    if (!info.exists())
        return true;
    // QSettings reads an unreadable file as an empty one, so try it first.
    const QString replaceHint
        = u"\nΜετονομάστε το για να γράψει το πρόγραμμα νέο αρχείο με τις αρχικές τιμές."_s;
    // A folder of that name passes the existence check too, so it is told apart here to get a
    // message of its own.
    if (info.isDir()) {
        return fail(error, detail,
                    u"Στη θέση του αρχείου ρυθμίσεων «%1» υπάρχει φάκελος."_s.arg(shown) + replaceHint,
                    u"%1 is a folder, not a file"_s.arg(shown));
    }
    QFile probe(file);
    if (!probe.open(QIODevice::ReadOnly)) {
        return fail(
            error, detail,
            u"Το αρχείο ρυθμίσεων «%1» δεν μπορεί να διαβαστεί.\nΕλέγξτε ότι επιτρέπεται η ανάγνωσή του."_s
                .arg(shown),
            u"Cannot open %1: %2"_s.arg(shown, probe.errorString()));
    }
    probe.close();

    const QSettings settings(file, QSettings::IniFormat);
    // Here the file could be opened, so what remains is mostly a matter of its form; the status
    // goes into the log text.
    if (settings.status() != QSettings::NoError) {
        return fail(error, detail,
                    u"Το αρχείο ρυθμίσεων «%1» είναι αλλοιωμένο και δεν διαβάζεται.\nΔιορθώστε το με έναν "
                    u"επεξεργαστή κειμένου ή μετονομάστε το για να γράψει το πρόγραμμα νέο αρχείο με τις "
                    u"αρχικές τιμές."_s.arg(shown),
                    u"%1 is not a valid INI file (QSettings status %2)"_s.arg(
                        shown, QString::number(settings.status())));
    }

    // The values are gathered in a copy, so a refusal halfway down cannot leave the caller with a
    // mixture of old and new settings.
    AppConfig read = config;
    const QByteArray key = readText(settings, u"cipher/key"_s, QString::fromLatin1(read.cipherKey)).toUtf8();
    // The length is that of the UTF-8 bytes, not of the letters: sixteen Greek letters take 32
    // bytes and are refused, which is why the message asks for Latin ones.
    if (key.size() != CipherKeyBytes) {
        return fail(error, detail,
                    u"Στο αρχείο ρυθμίσεων «%1» το κλειδί κρυπτογράφησης [cipher] key πρέπει να έχει ακριβώς "
                    u"16 χαρακτήρες: λατινικά γράμματα, ψηφία ή σύμβολα, όχι ελληνικά.\nΔιορθώστε το ώστε να "
                    u"είναι ίδιο με των άλλων εγκαταστάσεων ή σβήστε τη γραμμή του για να ισχύσει το αρχικό "
                    u"κλειδί."_s.arg(shown),
                    u"%1: [cipher] key is %2 bytes long, not %3"_s.arg(shown, QString::number(key.size()),
                                                                       QString::number(CipherKeyBytes)));
    }
    read.cipherKey = key;
    read.cipherVector
        = readText(settings, u"cipher/vector"_s, QString::fromLatin1(read.cipherVector)).toUtf8();

    read.serverHost = readText(settings, u"server/host"_s, read.serverHost);
    read.mailHost = readText(settings, u"mail/host"_s, read.mailHost);
    read.mailSender = readText(settings, u"mail/sender"_s, read.mailSender);
    read.mailPassword = readText(settings, u"mail/password"_s, read.mailPassword);
    read.mailCaFile = readText(settings, u"mail/ca_file"_s, read.mailCaFile);
    read.updatePublicKey = readText(settings, u"update/public_key"_s, read.updatePublicKey).trimmed();
    read.backupFolder = readText(settings, u"backup/folder"_s, read.backupFolder).trimmed();
    read.backupSecondFolder
        = readText(settings, u"backup/second_folder"_s, read.backupSecondFolder).trimmed();
    // A relative path is taken from the folder of the INI file. An empty one must stay empty:
    // resolved, it would turn into that folder itself.
    if (!read.mailCaFile.isEmpty())
        read.mailCaFile = QFileInfo(info.absoluteDir(), read.mailCaFile).absoluteFilePath();
    // The limit is kept as the text that was written; it is parsed here only to be checked. An
    // unquoted 1500,50 arrives whole because readText() joins it.
    read.salesLimit = readText(settings, u"closing/sales_limit"_s, read.salesLimit).trimmed();
    if (!read.salesLimit.isEmpty()) {
        bool ok = false;
        const Money limit = Money::parseEitherSeparator(read.salesLimit, &ok);
        // Zero and negative amounts are refused too. No limit is expressed by an empty value,
        // which skips this check.
        if (!ok || limit <= Money()) {
            return fail(
                error, detail,
                u"Στο αρχείο ρυθμίσεων «%1» η τιμή [closing] sales_limit πρέπει να είναι ποσό σε ευρώ "
                u"μεγαλύτερο από το μηδέν (για παράδειγμα 1500 ή 1500,50), όχι «%2».\nΣβήστε την τιμή "
                u"για να μην υπάρχει όριο."_s.arg(shown, read.salesLimit),
                u"%1: [closing] sales_limit = \"%2\" is not a positive amount"_s.arg(shown, read.salesLimit));
        }
    }
    // The fallback comes from the defaults and not from the config passed in, so a missing key
    // resets the mode to the default.
    read.tillSales = readTillSales(settings, file, AppConfig::defaults().tillSales);
    // A key that is present but empty clears the list, while a missing one leaves the operators as
    // they were.
    if (settings.contains(u"closing/operators"_s))
        read.operators = readNames(settings, u"closing/operators"_s);
    // The chain stops at the first refused value, and the message is about that one alone; later
    // ones show up only after it is corrected.
    if (!readInt(settings, u"server/port"_s, 1, 65535, read.serverPort, file, error, detail)
        || !readInt(settings, u"server/version_port"_s, 1, 65535, read.versionPort, file, error, detail)
        || !readInt(settings, u"server/connect_timeout_ms"_s, 1, 600000, read.connectTimeoutMs, file, error,
                    detail)
        || !readInt(settings, u"server/timeout_ms"_s, 1, 3600000, read.requestTimeoutMs, file, error, detail)
        || !readInt(settings, u"mail/port"_s, 1, 65535, read.mailPort, file, error, detail)
        || !readBool(settings, u"mail/require_tls"_s, read.mailRequireTls, file, error, detail)
        || !readInt(settings, u"watching/stale_hours"_s, 1, 8760, read.staleHours, file, error, detail)
        || !readBool(settings, u"backup/enabled"_s, read.backupEnabled, file, error, detail)
        || !readInt(settings, u"backup/keep_daily"_s, 1, 3650, read.backupKeepDaily, file, error, detail)
        || !readInt(settings, u"backup/keep_shift"_s, 1, 3650, read.backupKeepShift, file, error, detail))
        return false;

    // Handed over in one step, after the last check has passed.
    config = read;
    return true;
}

// Writes the settings under the names readIni() looks up: group "cipher" and key "key" here are
// "cipher/key" there. A name changed on one side only would make the value silently fall back when
// read.
bool AppConfig::writeIni(const QString &file, const AppConfig &config, QString *error, QString *detail)
{
    // The file holds the relay's password: only its owner may read it. Created so before
    // anything is in it; QSettings keeps the permissions of the file it replaces.
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFileInfo::exists(file)) {
        QFile created(file);
        // A failure to create the file is not reported here; the status after sync() tells whether
        // the writing worked.
        if (created.open(QIODevice::WriteOnly, ownerOnly))
            created.close();
    }
    // Needed besides the permissions above, which take effect only on a file that is being
    // created; one already there is narrowed here, before the password is written.
    keepToOwner(file);
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(u"cipher"_s);
    // The reverse of the toUtf8() in readIni(), so the bytes come back the same as long as they
    // are valid UTF-8.
    settings.setValue(u"key"_s, QString::fromUtf8(config.cipherKey));
    settings.setValue(u"vector"_s, QString::fromUtf8(config.cipherVector));
    settings.endGroup();
    settings.beginGroup(u"server"_s);
    settings.setValue(u"host"_s, config.serverHost);
    settings.setValue(u"port"_s, config.serverPort);
    settings.setValue(u"version_port"_s, config.versionPort);
    settings.setValue(u"connect_timeout_ms"_s, config.connectTimeoutMs);
    settings.setValue(u"timeout_ms"_s, config.requestTimeoutMs);
    settings.endGroup();
    settings.beginGroup(u"mail"_s);
    settings.setValue(u"host"_s, config.mailHost);
    settings.setValue(u"port"_s, config.mailPort);
    settings.setValue(u"sender"_s, config.mailSender);
    settings.setValue(u"password"_s, config.mailPassword);
    settings.setValue(u"require_tls"_s, config.mailRequireTls);
    settings.setValue(u"ca_file"_s, config.mailCaFile);
    settings.endGroup();
    settings.beginGroup(u"watching"_s);
    settings.setValue(u"stale_hours"_s, config.staleHours);
    settings.endGroup();
    settings.beginGroup(u"update"_s);
    settings.setValue(u"public_key"_s, config.updatePublicKey);
    settings.endGroup();
    settings.beginGroup(u"closing"_s);
    settings.setValue(u"sales_limit"_s, config.salesLimit);
    settings.setValue(u"till_sales"_s, tillSalesName(config.tillSales));
    // One text, which QSettings quotes, rather than a list, which it writes as an odd form of its own.
    settings.setValue(u"operators"_s, config.operators.join(u", "_s));
    settings.endGroup();
    settings.beginGroup(u"backup"_s);
    settings.setValue(u"enabled"_s, config.backupEnabled);
    settings.setValue(u"folder"_s, config.backupFolder);
    settings.setValue(u"second_folder"_s, config.backupSecondFolder);
    settings.setValue(u"keep_daily"_s, config.backupKeepDaily);
    settings.setValue(u"keep_shift"_s, config.backupKeepShift);
    settings.endGroup();
    // Writes now instead of when the object is destroyed, so that the status below covers the
    // writing and the new file is there for its access list to be set.
    settings.sync();
#ifdef Q_OS_WIN
    // QSettings replaces the file with a new one, which takes the folder's access list.
    keepToOwner(file);
#endif
    if (settings.status() != QSettings::NoError) {
        const QString shown = QDir::toNativeSeparators(file);
        return fail(
            error, detail,
            u"Το αρχείο ρυθμίσεων «%1» δεν μπόρεσε να γραφτεί.\nΕλέγξτε ότι ο φάκελός του επιτρέπει "
            u"εγγραφή και ότι ο δίσκος έχει ελεύθερο χώρο."_s.arg(shown),
            u"Cannot write %1 (QSettings status %2)"_s.arg(shown, QString::number(settings.status())));
    }
    return true;
}

// Fills the config from the beginning, whatever it held before. With createIni false nothing on
// disk is created or changed, and a missing file simply means the defaults with the folders given.
bool ConfigOptions::resolve(AppConfig &config, bool createIni, QString *error, QString *detail) const
{
    config = AppConfig::defaults();

    const QString data = optionOrEnvironment(dataDir, "VELKARO_DATA_DIR");
    const QString exchange = optionOrEnvironment(exchangeDir, "VELKARO_EXCHANGE_DIR");
    // Must come before the file's place is worked out, because the default file lies in the data
    // folder: with "/srv/v" as data folder it is "/srv/v/velkaro.ini".
    if (!data.isEmpty())
        config.dataDir = folderPath(data, true);
    if (!exchange.isEmpty())
        config.exchangeDir = folderPath(exchange, false);
    // A file named by option is independent of the data folder; a relative name is taken from the
    // working directory.
    config.configFile = configFile.isEmpty() ? config.dataDir + IniName
                                             : QDir::cleanPath(QFileInfo(configFile).absoluteFilePath());

    if (QFileInfo::exists(config.configFile)) {
        // A file put in place by hand may be readable by all; it holds the relay's password.
        // Only the program does this, and only where it owns the file.
        if (createIni)
            keepToOwner(config.configFile);
        // On failure the config still holds the defaults and the chosen folders, since readIni()
        // changes it only on success.
        return AppConfig::readIni(config.configFile, config, error, detail);
    }
    if (!createIni)
        return true;

    // The folder can be missing on a first start or when the option names a new place; mkpath()
    // makes the parents as well and succeeds if the folder is already there.
    const QString folder = QFileInfo(config.configFile).absolutePath();
    if (!QDir().mkpath(folder)) {
        const QString shown = QDir::toNativeSeparators(folder);
        return fail(
            error, detail,
            u"Ο φάκελος «%1», όπου γράφεται το αρχείο ρυθμίσεων, δεν μπόρεσε να δημιουργηθεί.\nΕλέγξτε "
            u"ότι η διαδρομή του είναι σωστή και ότι επιτρέπεται η δημιουργία του."_s.arg(shown),
            u"Cannot create the folder %1"_s.arg(shown));
    }
    // The file is written with the values now in force, so the keys are there to be edited. The
    // config itself needs no reading back.
    return AppConfig::writeIni(config.configFile, config, error, detail);
}

// The default folders appear only in the help text. Registered as default values they would make
// each option look given, and the environment variables would no longer be consulted.
void ConfigOptions::addTo(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(DataDirOption,
                                        u"Data folder (default %1; environment VELKARO_DATA_DIR)."_s.arg(
                                            QDir::toNativeSeparators(AppConfig::defaultDataDir())),
                                        u"folder"_s));
    parser.addOption(QCommandLineOption(
        ExchangeDirOption,
        u"Folder shared with the till program (default %1; "
        "environment VELKARO_EXCHANGE_DIR)."_s.arg(QDir::toNativeSeparators(AppConfig::defaultExchangeDir())),
        u"folder"_s));
    parser.addOption(QCommandLineOption(
        ConfigOption, u"Configuration file (default velkaro.ini in the data folder)."_s, u"file"_s));
}

// The parser must have been through addTo() and have parsed the arguments. An option that was not
// given yields empty text, which resolve() takes as a sign to look further.
ConfigOptions ConfigOptions::fromArguments(const QCommandLineParser &parser)
{
    ConfigOptions options;
    options.dataDir = parser.value(DataDirOption);
    options.exchangeDir = parser.value(ExchangeDirOption);
    options.configFile = parser.value(ConfigOption);
    return options;
}
