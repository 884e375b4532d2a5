#pragma once
// The fake cue player: it sounds nothing and records what it is told. Each
// player keeps its own steps in order (calls()), and writes each command as a
// line into a log that several players can share, so the order across the
// players shows ("MMControl2 Play omo.wav", "MMControl2 Close"). It can be
// told to fail or throw on chosen steps.
#include "media/Sound.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

class RecordingPlayer final : public MciPlayer {
public:
    // log: the shared command log; without one the player keeps a log of its own.
    explicit RecordingPlayer(QString name = QStringLiteral("MMControl1"), QStringList* log = nullptr)
        : name(std::move(name)), log(log ? log : &ownLog)
    {
    }
    RecordingPlayer(const RecordingPlayer&) = delete; // the log may be its own
    RecordingPlayer& operator=(const RecordingPlayer&) = delete;

    void setFileName(const QString& path) override
    {
        steps << QStringLiteral("FileName=") + path;
        if (throwing.contains(QStringLiteral("FileName")))
            throw std::runtime_error("FileName refused");
        fileName = path;
    }

    bool command(const QString& step) override
    {
        steps << step;
        const bool named = step != QLatin1String("Close");
        log->append(name + QLatin1Char(' ') + step
                    + (named ? QLatin1Char(' ') + fileName.section(QLatin1Char('/'), -1) : QString()));
        if (throwing.contains(step))
            throw std::runtime_error("command refused");
        return !failing.contains(step);
    }

    // This player's own steps, e.g. "Close", "FileName=/app/sound/start.wav", "Open", "Play".
    QStringList calls() const { return steps; }

    QString name;
    QString fileName;
    QSet<QString> failing;    // commands that return false
    QSet<QString> throwing;   // commands (or "FileName") that throw

private:
    QStringList ownLog;
    QStringList* log;
    QStringList steps;
};

// A factory for SetPlayerFactory that makes players as a slot screen asks for
// them: named MMControl1, 2 and 3, then from 1 again for the next screen, all
// writing into `log`; `made` counts them. Both must outlive the factory.
inline PlayerFactory RecordingPlayerFactory(QStringList& log, int& made)
{
    return [&log, &made]() -> std::unique_ptr<MciPlayer> {
        return std::make_unique<RecordingPlayer>(QStringLiteral("MMControl%1").arg(made++ % 3 + 1), &log);
    };
}
