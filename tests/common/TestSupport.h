#pragma once

#include "config/AppConfig.h"
#include "model/Table.h"
#include "seams/Clock.h"
#include "seams/Messenger.h"
#include "seams/Sounds.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

/// Records every message instead of showing a box; ask() answers with nextAnswer. With @c shown
/// set, every message is recorded and then shown by it too (the program's real boxes, for a
/// test that needs their nested event loops), and ask() answers as the operator did there.
class RecordingMessenger : public Messenger
{
public:
    void message(const QString &text) override
    {
        messages << text;
        if (shown)
            shown->message(text);
    }
    void error(const QString &text) override
    {
        errors << text;
        if (shown)
            shown->error(text);
    }
    bool ask(const QString &title, const QString &yes, const QString &no, bool defaultNo) override
    {
        questions << title;
        return shown ? shown->ask(title, yes, no, defaultNo) : nextAnswer;
    }
    Answer askOrCancel(const QString &title, const QString &yes, const QString &no,
                       const QString &cancel) override
    {
        questions << title;
        return shown ? shown->askOrCancel(title, yes, no, cancel) : nextChoice;
    }

    QStringList messages;
    QStringList errors;
    QStringList questions;
    bool nextAnswer = false;
    Answer nextChoice = Answer::Cancel;
    Messenger *shown = nullptr;
};

class RecordingSounds : public Sounds
{
public:
    void warning() override { ++warnings; }
    void beep() override { ++beeps; }
    int warnings = 0;
    int beeps = 0;
};

class FixedClock : public Clock
{
public:
    explicit FixedClock(const QDateTime &time)
        : m_time(time)
    { }
    QDateTime now() const override { return m_time; }
    void set(const QDateTime &time) { m_time = time; }

private:
    QDateTime m_time;
};

/// A fresh data folder and exchange folder for one test, with the default configuration
/// pointed at them.
class TempFolders
{
public:
    TempFolders();

    bool isValid() const { return m_root.isValid(); }
    QString dataDir() const; // with trailing '/'
    QString exchangeDir() const; // with trailing '/'
    QString cloudDir() const; // not created
    QString dataPath(const QString &fileName) const { return dataDir() + fileName; }
    AppConfig config() const;

private:
    QTemporaryDir m_root;
};

/// Every file of @p folder by name, with its bytes: a folder's state, to compare before and after.
QMap<QString, QByteArray> filesIn(const QString &folder);
/// The table of a data file as the next start would load it (empty when it cannot).
std::unique_ptr<Table> storedTable(const QString &path, const QString &name = QStringLiteral("stored"));

/// Reads a whole file, empty when missing.
QByteArray readFile(const QString &path);
/// Writes a whole file, creating its folder.
bool writeFile(const QString &path, const QByteArray &bytes);
/// The words in Latin letters left in an operator's message once @p names (file names, paths,
/// keys and values of files) are taken out: empty when the rest is all Greek.
QStringList latinWords(QString text, const QStringList &names);

/// Deciphers one randomised value with the openssl command and the default key: the first 16
/// bytes are the vector.
QString opensslDecrypt(const QString &hex);
/// Enciphers @p text as the registry does (ECB, no vector) with the openssl command and the
/// default key: uppercase hexadecimal.
QString opensslRegistryEntry(const QString &text);
