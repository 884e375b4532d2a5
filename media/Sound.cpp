#include "media/Sound.h"

#include "app/Module1.h"
#include "media/AudioPlayer.h"

namespace {

PlayerFactory& factory()
{
    static PlayerFactory f;
    return f;
}

// A cue must never stop a play: a step that fails, even by throwing, is
// skipped and the next one still runs.
template <typename Step>
void ignoringErrors(Step step)
{
    try {
        step();
    } catch (...) {
    }
}

} // namespace

void PlayCue(MciPlayer& player, const QString& relativePath)
{
    ignoringErrors([&] { player.command(QStringLiteral("Close")); });
    ignoringErrors([&] { player.setFileName(Module1::AppDir + Module1::NativePath(relativePath)); });
    ignoringErrors([&] { player.command(QStringLiteral("Open")); });
    ignoringErrors([&] { player.command(QStringLiteral("Play")); });
}

void ClosePlayer(MciPlayer& player)
{
    ignoringErrors([&] { player.command(QStringLiteral("Close")); });
}

void SetPlayerFactory(PlayerFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<MciPlayer> MakePlayer()
{
    if (factory())
        return factory()();
    return std::make_unique<AudioPlayer>();
}
