#pragma once
// The real player behind the slot screen's three cue players.
//
// "Open" decodes the file here (a small cache makes repeated cues cheap);
// "Play" and "Close" only post to one shared audio thread, which owns every
// QAudioSink and feeds it. So the calling thread never waits for the sound
// server, even when none is running or it hangs.
#include "media/Sound.h"
#include "media/WavDecoder.h"

#include <QByteArray>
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
    // "Open": decodes the file; false when it is missing or not playable WAV.
    // "Play": starts the open file from its start (false when none is open).
    // "Close": stops at once and forgets the file. Other names: false.
    bool command(const QString& name) override;

private:
    QString m_fileName;
    std::shared_ptr<const DecodedSound> m_sound;
    AudioVoice* m_voice = nullptr;   // lives in the audio thread
};
