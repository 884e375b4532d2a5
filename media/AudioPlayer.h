#pragma once
// The real player behind the slot screen's three cue players.
//
// "Open" decodes a cue-sized file here (a small cache makes repeated cues
// cheap) and leaves a larger one to the audio thread;
// "Play" and "Close" only post to one shared audio thread, which owns every
// QAudioSink and feeds it. So the calling thread never waits for the sound
// server, even when none is running or it hangs.
#include "media/Sound.h"
#include "media/WavDecoder.h"

#include <QByteArray>
#include <atomic>
#include <memory>

class AudioVoice;

class AudioPlayer final : public MciPlayer {
public:
    // deviceId: a QAudioDevice id to play on; empty for the default output.
    explicit AudioPlayer(const QByteArray& deviceId = {});
    ~AudioPlayer() override;
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    void setFileName(const QString& path) override;
    // "Open": false when the file is missing, no regular file or over the cap;
    // a cue-sized file is decoded here and false when it is not playable WAV.
    // "Play": starts the open file from its start (false when none is open).
    // "Close": stops at once and forgets the file. Other names: false.
    bool command(const QString& name) override;

private:
    QString m_fileName;
    std::shared_ptr<const DecodedSound> m_sound;
    QString m_deferred;   // a large file the audio thread decodes at Play
    // Changes at every Open, Close and at the end: a large file still being
    // decoded by the audio thread starts only if nothing changed meanwhile.
    std::shared_ptr<std::atomic<int>> m_token = std::make_shared<std::atomic<int>>(0);
    AudioVoice* m_voice = nullptr;   // lives in the audio thread
};
