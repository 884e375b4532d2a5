#pragma once
// The five cue files as tone-coded fixtures: each cue its own frequency and
// its own WAV layout, so a recording tells which cue sounded and every layout
// is played through the real output at least once.
#include "SoundFixtures.h"
#include "WavWriter.h"
#include "app/Module1.h"
#include "media/Sound.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

struct CueTone {
    QString file;        // as the program names it, e.g. CueFile::Start
    const char* name;
    double hz;           // multiples of 50 Hz: bin centres of a 20 ms frame
    double seconds;
    wav::Format format;
};

inline const std::vector<CueTone>& cueTones()
{
    using namespace wav;
    static const std::vector<CueTone> tones = {
        {CueFile::Start, "start", 500, 1.0, {Pcm, Pcm, 16, 1, 44100}},
        {CueFile::Omo, "omo", 300, 6.0, {Pcm, Pcm, 24, 2, 48000}},
        {CueFile::Stop, "stop", 1100, 0.5, {Pcm, Pcm, 32, 1, 22050}},
        {CueFile::Don, "don", 1700, 0.3, {Float, Float, 32, 1, 8000}},
        {CueFile::Fan, "fan", 2500, 1.0, {Extensible, Pcm, 32, 2, 96000}},
    };
    return tones;
}

// Writes the cue files under appDir (which ends in a separator).
inline bool writeCueFiles(const QString& appDir, double amplitude = 0.2)
{
    for (const CueTone& t : cueTones()) {
        const QString path = appDir + Module1::NativePath(t.file);
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        if (!wav::writeFile(path, wav::encode(t.format, SoundFixtures::tone(t.hz, t.seconds, t.format.rate,
                                                                            t.format.channels, amplitude))))
            return false;
    }
    return true;
}
