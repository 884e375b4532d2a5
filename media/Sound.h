#pragma once
// Sound cues on the three players of the slot screen.
#include <QString>
#include <functional>
#include <memory>

// The media-player control as the program drives it: a file name and the
// commands "Close", "Open" and "Play". "Play" returns at once.
class MciPlayer {
public:
    virtual ~MciPlayer() = default;
    virtual void setFileName(const QString& path) = 0;
    // Performs the command; false when it failed (callers ignore failures).
    virtual bool command(const QString& name) = 0;
};

// Relative paths of the five cues, backslash-separated as the program writes them.
namespace CueFile {
inline const QString Start = QStringLiteral("sound\\start.wav");
inline const QString Omo = QStringLiteral("sound\\omo.wav");
inline const QString Stop = QStringLiteral("sound\\stop.wav");
inline const QString Don = QStringLiteral("sound\\don.wav");
inline const QString Fan = QStringLiteral("sound\\fan.wav");
}

// Close, FileName = AppDir + relative path, Open, Play; each step's error ignored.
void PlayCue(MciPlayer& player, const QString& relativePath);
// Close with errors ignored.
void ClosePlayer(MciPlayer& player);

// Makes the players a slot screen owns. Tests replace the factory; an empty
// function restores the real audio player.
using PlayerFactory = std::function<std::unique_ptr<MciPlayer>()>;
void SetPlayerFactory(PlayerFactory factory);
std::unique_ptr<MciPlayer> MakePlayer();
