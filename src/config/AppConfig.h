#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QCommandLineParser;

/// Everything the program needs to know before it reads its data folder: the folders, and
/// the values kept outside the settings table in velkaro.ini (cipher key, vendor server,
/// mail relay). Built from the command line, the environment and the INI file.
struct AppConfig
{
    QString dataDir; // with a trailing separator
    QString exchangeDir; // with a trailing separator
    QString configFile; // velkaro.ini in use

    QByteArray cipherKey; // 16 ASCII characters
    QByteArray cipherVector; // configured on the deterministic cipher; ECB ignores it

    QString serverHost; // vendor web server
    int serverPort = 80;
    int versionPort = 8070;
    int connectTimeoutMs = 5000;
    int requestTimeoutMs = 30000; // the longest one request to the vendor server may take

    QString mailHost;
    int mailPort = 587;
    QString mailSender;
    QString mailPassword;
    bool mailRequireTls = true;
    QString mailCaFile; // empty: the system's certificate authorities

    int staleHours = 24; // a watched agency's copies older than this are marked in the overview

    /// The vendor's Ed25519 public key that every downloaded installer must be signed with: the
    /// base64 text between the BEGIN and END lines of a PEM public key. Empty: no installer is
    /// ever started.
    QString updatePublicKey;

    /// [closing] sales_limit: shift sales above it are shown before the closing is saved, as
    /// written (either decimal separator); empty for no limit.
    QString salesLimit;

    /// [closing] till_sales: whether a closing asks for the scratch sales the till recorded for
    /// the shift, reads them from the till's file in the exchange folder, or does neither.
    enum class TillSales { Ask, File, Off };
    TillSales tillSales = TillSales::Ask;
    /// [closing] operators: the agency's operators offered at a closing, in the order written,
    /// trimmed, without empty names or repeats; none asks for no operator.
    QStringList operators;

    /// "ask", "file", "off": as written in the INI file.
    static QString tillSalesName(TillSales mode);

    /// Automatic backups of the data folder (see src/backup/).
    bool backupEnabled = true;
    /// Where the archives go, as written in the INI file: empty for "backups" in the data folder;
    /// a relative path is taken from the data folder.
    QString backupFolder;
    /// A second folder that gets every archive too (a USB stick, a network share); empty: none.
    QString backupSecondFolder;
    int backupKeepDaily = 30; // archives of the first start of a day kept in each folder
    int backupKeepShift = 60; // archives of shift closings kept in each folder

    /// The backup folders in use, absolute and clean: the main one, then the second when set
    /// (and not the same folder).
    QStringList backupFolders() const;

    /// The defaults of every value that lives in the INI file.
    static AppConfig defaults();

    /// Default folders: the fixed ones on Windows, ~/Velkaro/ and ~/tamiodata/ elsewhere.
    static QString defaultDataDir();
    static QString defaultExchangeDir();

    /// Reads @p file into @p config (values missing from the file keep their defaults).
    /// Returns false when the file exists but cannot be read, with @p error for the operator
    /// (Greek: the file, what is wrong, what to do) and @p detail for the log.
    [[nodiscard]] static bool readIni(const QString &file, AppConfig &config, QString *error,
                                      QString *detail = nullptr);
    /// Writes the INI file with the values of @p config. Returns false with @p error and @p detail.
    [[nodiscard]] static bool writeIni(const QString &file, const AppConfig &config, QString *error,
                                       QString *detail = nullptr);
};

/// Command-line and environment options shared by the program and the cipher tool.
struct ConfigOptions
{
    QString dataDir; // --data-dir or VELKARO_DATA_DIR
    QString exchangeDir; // --exchange-dir or VELKARO_EXCHANGE_DIR
    QString configFile; // --config

    /// Resolves folders and the INI file: explicit options win over the environment, which
    /// wins over the defaults. When @p createIni is set and the INI file is missing, it is
    /// written with its defaults. Returns false on an unreadable or invalid INI file, a cipher
    /// key that is not 16 bytes among them, with @p error for the operator (Greek) and
    /// @p detail for the log. The folders in @p config are settled even then.
    [[nodiscard]] bool resolve(AppConfig &config, bool createIni, QString *error,
                               QString *detail = nullptr) const;

    /// Registers --data-dir, --exchange-dir and --config on @p parser.
    static void addTo(QCommandLineParser &parser);
    /// The options given to @p parser, which addTo() prepared and which has parsed its arguments.
    static ConfigOptions fromArguments(const QCommandLineParser &parser);
};
