#pragma once
// A fake cue player that records what it is told, for tests of code that
// plays cues. Can be told to fail or throw on chosen steps. Several players
// can share one log (with the factory below) so the order across players shows.
#include "media/Sound.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

struct PlayerLog {
    // "<player>:<step>", e.g. "2:Close", "1:FileName=/app/sound/start.wav", "1:Play".
    QStringList entries;
    int playersMade = 0;
};

class RecordingPlayer final : public MciPlayer {
public:
    explicit RecordingPlayer(QString name = QStringLiteral("1"), std::shared_ptr<PlayerLog> log = {})
        : name(std::move(name)), log(log ? std::move(log) : std::make_shared<PlayerLog>())
    {
    }

    void setFileName(const QString& path) override
    {
        record(QStringLiteral("FileName=") + path);
        if (throwing.contains(QStringLiteral("FileName")))
            throw std::runtime_error("FileName refused");
        fileName = path;
    }

    bool command(const QString& step) override
    {
        record(step);
        if (throwing.contains(step))
            throw std::runtime_error("command refused");
        return !failing.contains(step);
    }

    // This player's own steps, without the "<player>:" prefix.
    QStringList calls() const
    {
        QStringList own;
        const QString prefix = name + QLatin1Char(':');
        for (const QString& e : log->entries)
            if (e.startsWith(prefix))
                own << e.mid(prefix.size());
        return own;
    }

    QString name;
    std::shared_ptr<PlayerLog> log;
    QString fileName;
    QSet<QString> failing;    // commands that return false
    QSet<QString> throwing;   // commands (or "FileName") that throw

private:
    void record(const QString& step) { log->entries << name + QLatin1Char(':') + step; }
};

// A factory for SetPlayerFactory: players named "1", "2", "3"... in the order
// they are made, all writing to `log`.
inline PlayerFactory RecordingPlayerFactory(std::shared_ptr<PlayerLog> log)
{
    return [log]() -> std::unique_ptr<MciPlayer> {
        return std::make_unique<RecordingPlayer>(QString::number(++log->playersMade), log);
    };
}
