// Fuzzes the WAV decoder on arbitrary bytes: it must never crash, and what it
// accepts must be playable as it says.
#include "FuzzTarget.h"
#include "media/WavDecoder.h"

#include <cmath>

using FuzzTarget::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes = FuzzTarget::bytes(data, size);
    DecodedSound sound;
    QString why;
    const bool ok = Wav::Decode(bytes, sound, &why);
    if (!ok) {
        require(!why.isEmpty(), "a refusal gives its reason");
        require(sound.samples.isEmpty() && sound.frameCount() == 0, "a refused file leaves no samples");
        return 0;
    }
    require(sound.sampleRate >= 1 && sound.sampleRate <= 384000, "sample rate within 1..384000");
    require(sound.channels == 1 || sound.channels == 2, "mono or stereo");
    require(sound.frameCount() > 0, "at least one frame");
    require(sound.samples.size() == sound.frameCount() * sound.channels * qsizetype(sizeof(float)),
            "whole frames of float samples");
    // Never more samples than the bytes could hold (one byte a sample at least).
    require(sound.frameCount() * sound.channels <= qint64(size), "no more samples than bytes");
    const float* s = sound.data();
    for (qint64 i = 0, n = sound.frameCount() * sound.channels; i < n; ++i)
        require(std::isfinite(s[i]) && s[i] >= -1.0f && s[i] <= 1.0f, "samples finite within [-1, 1]");
    return 0;
}
