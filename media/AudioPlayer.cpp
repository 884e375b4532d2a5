#include "media/AudioPlayer.h"

#include "media/AudioEngine.h"
#include "media/AudioThread.h"
#include "media/SoundCache.h"

#include <QFileInfo>

namespace {

// Files up to this size are decoded on the calling thread by "Open" (a few ms);
// the five cues we ship are 31 KB to 1.3 MB.
constexpr qint64 DecodeHereBytes = 4LL * 1024 * 1024;

} // namespace

using Audio::Engine;
using Audio::Start;

AudioPlayer::AudioPlayer(const QByteArray& sink)
    : m_sink(sink), m_voice(Audio::NewVoiceId())
{
    Audio::Post([](Engine& e) { e.warmUp(); });
}

AudioPlayer::~AudioPlayer()
{
    ++*m_token;
    // Stops the stream in the audio thread; never waits for it here.
    Audio::Post([id = m_voice](Engine& e) { e.removeVoice(id); }, Start::Never);
}

void AudioPlayer::setFileName(const QString& path)
{
    m_fileName = path;
}

bool AudioPlayer::command(const QString& name)
{
    if (name.compare(QLatin1String("Open"), Qt::CaseInsensitive) == 0) {
        ++*m_token;
        m_sound.reset();
        m_deferred.clear();
        const QFileInfo info(m_fileName);
        if (!info.isFile() || info.size() > Wav::MaxFileBytes)
            return false;
        // A cue-sized file is decoded here, so Open can say whether it plays.
        // A larger one is decoded by the audio thread when it is played: the
        // screen never waits for it (a 64 MB file takes over a second).
        if (info.size() > DecodeHereBytes) {
            m_deferred = m_fileName;
            return true;
        }
        m_sound = Audio::LoadSound(m_fileName);
        return m_sound != nullptr;
    }
    if (name.compare(QLatin1String("Play"), Qt::CaseInsensitive) == 0) {
        if (m_sound) {
            Audio::Post([id = m_voice, sink = m_sink, sound = m_sound](Engine& e) { e.play(id, sink, sound); });
            return true;
        }
        if (m_deferred.isEmpty())
            return false;
        // Closed, opened anew or gone while decoding: then it must not start.
        Audio::Post([id = m_voice, sink = m_sink, path = m_deferred, token = m_token, at = m_token->load()](Engine& e) {
            const auto sound = Audio::LoadSound(path);
            if (sound && token->load() == at)
                e.play(id, sink, sound);
            else
                e.stop(id);
        });
        return true;
    }
    if (name.compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0) {
        const bool wasOpen = m_sound != nullptr || !m_deferred.isEmpty();
        ++*m_token;
        m_sound.reset();
        m_deferred.clear();
        Audio::Post([id = m_voice](Engine& e) { e.stop(id); }, Start::Never);
        return wasOpen;
    }
    return false;
}
