#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

/// Keeps one running program per data folder. The first process listens on a local socket;
/// a later one hands it its arguments, which makes it bring its window to the front, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    /// @p key identifies the installation (the data folder).
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    /// True when this process is the first one and now listens. False when another instance
    /// answered and took @p arguments: the caller ends then.
    bool claim(const QStringList &arguments);

    QString serverName() const { return m_serverName; }

signals:
    /// Another start handed over its arguments.
    void activationRequested(const QStringList &arguments);

private:
    bool handOver(const QStringList &arguments);
    void onNewConnection();

    QString m_serverName;
    QString m_lockPath;
    QLocalServer *m_server = nullptr;
};
