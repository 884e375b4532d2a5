/*
 * Composes each sound as a synth::Track. Voices are configured, then notes are placed by start
 * time, held length and MIDI pitch. finish normalises each mix to kPeakDbfs and converts it to
 * 16-bit samples. bell and brass are preset voices that the pieces copy and adjust. writeAll
 * renders the five pieces in turn and hands each to wav::write.
 */
#include "Sounds.h"

#include "Synth.h"
#include "WavWriter.h"

#include <QDir>

#include <array>

using namespace synth;

namespace sounds {
namespace {

// Every piece is scaled so that its loudest sample sits 3 dB below full scale.
constexpr double kPeakDbfs = -3.0;

// MIDI note numbers used below.
enum : int {
    // These follow MIDI numbering, one step per semitone, with 69 as A4, which midiToHz maps to
    // 440 Hz.
    F2 = 41, G2 = 43, A2 = 45, C3 = 48, G3 = 55, A3 = 57, B3 = 59,
    C4 = 60, D4 = 62, E4 = 64, F4 = 65, G4 = 67, A4 = 69,
    C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81, B5 = 83,
    C6 = 84, D6 = 86, E6 = 88, G6 = 91,
};

Voice bell()
{
    Voice v;
    v.wave = Wave::Organ;
    v.env = {0.004, 0.25, 0.35, 0.12};
    v.gain = 0.45;
    return v;
}

Voice brass()
{
    Voice v;
    v.wave = Wave::Saw;
    v.env = {0.03, 0.12, 0.75, 0.09};
    v.gain = 0.35;
    v.cutoffHz = 500.0;
    v.cutoffEnvHz = 3500.0;
    return v;
}

} // namespace

std::vector<int16_t> startJingle()
{
    Track t(1.0);
    const Voice v = bell();
    // A quick rising arpeggio, then a bright chord that rings out.
    const std::array<int, 5> run{C5, E5, G5, C6, E6};
    // Notes start 80 ms apart and are held for 90 ms, so each overlaps the next slightly; the
    // fifth note starts at 0.32 s.
    for (size_t i = 0; i < run.size(); ++i)
        t.note(v, 0.08 * double(i), 0.09, midiToHz(run[i]));
    Voice ring = v;
    ring.env = {0.004, 0.35, 0.4, 0.18};
    ring.vibratoHz = 6.0;
    ring.vibratoSemitones = 0.12;
    ring.vibratoDelay = 0.15;
    // The chord starts at 0.42 s, after the run, with vibrato fading in from 0.15 s into each
    // note.
    for (int n : {C6, E6, G6})
        t.note(ring, 0.42, 0.38, midiToHz(n));
    Voice sparkle; // a pure sine, so the fast upward glide stays clean
    sparkle.wave = Wave::Sine;
    sparkle.env = {0.002, 0.06, 0.0, 0.02};
    sparkle.gain = 0.12;
    sparkle.glideSemitones = 12.0;
    // C6+12 is C7. A glide of 12 semitones raises it one more octave by the end of its 0.10 s
    // hold.
    t.note(sparkle, 0.40, 0.10, midiToHz(C6 + 12));
    // The track does not wrap, so any sample rendered past 1 s is dropped.
    return t.finish(kPeakDbfs, 0.003, 0.03);
}

std::vector<int16_t> backgroundLoop()
{
    // 8 bars of 4/4 at 128 bpm: exactly 15 s. Notes that ring past the end
    // fold back onto the start, so the loop point is continuous.
    constexpr double beat = 60.0 / 128.0;
    // Passing true makes Track::add take indices modulo the track length.
    Track t(32 * beat, true);

    struct Note { double at; double len; int midi; };
    // C | Am | F | G | C | Am | F G | C
    static const Note melody[] = {
        {0, .5, E5}, {.5, .5, G5}, {1, 1, C6}, {2, .5, G5}, {2.5, .5, E5}, {3, 1, G5},
        {4, .5, A5}, {4.5, .5, G5}, {5, 1, E5}, {6, .5, C5}, {6.5, .5, E5}, {7, 1, A5},
        {8, .5, F5}, {8.5, .5, A5}, {9, 1, C6}, {10, .5, A5}, {10.5, .5, F5}, {11, 1, A5},
        {12, .5, G5}, {12.5, .5, B5}, {13, 1, D6}, {14, .5, B5}, {14.5, .5, G5}, {15, 1, D5},
        {16, .5, E5}, {16.5, .5, G5}, {17, .5, C6}, {17.5, .5, E6}, {18, .5, D6}, {18.5, .5, C6}, {19, 1, G5},
        {20, .5, A5}, {20.5, .5, C6}, {21, 1, E6}, {22, .5, D6}, {22.5, .5, C6}, {23, 1, A5},
        {24, .5, F5}, {24.5, .5, A5}, {25, 1, C6}, {26, .5, D6}, {26.5, .5, B5}, {27, 1, G5},
        {28, 1.5, C6}, {29.5, .5, G5}, {30, 1, E5}, {31, 1, D5},
    };
    Voice lead;
    lead.wave = Wave::Pulse;
    lead.duty = 0.25;
    lead.env = {0.006, 0.08, 0.55, 0.07};
    lead.gain = 0.22;
    lead.cutoffHz = 2500.0;
    lead.cutoffEnvHz = 3000.0;
    // Each note is held for 85% of its slot. For example, a one-beat note (0.46875 s) is held
    // about 0.40 s before its release starts.
    for (const Note &n : melody)
        t.note(lead, n.at * beat, n.len * beat * 0.85, midiToHz(n.midi));

    // Bass: root, fifth, octave, fifth on every beat; bar 7 splits F and G.
    static const int roots[] = {C3, A2, F2, G2, C3, A2, F2, C3};
    Voice bass;
    bass.wave = Wave::Triangle;
    bass.env = {0.004, 0.12, 0.6, 0.05};
    bass.gain = 0.5;
    // Offsets of 0, 7, 12 and 7 semitones give root, fifth, octave and fifth.
    const int pattern[] = {0, 7, 12, 7};
    for (int bar = 0; bar < 8; ++bar) {
        for (int b = 0; b < 4; ++b) {
            int root = roots[bar];
            // Bar index 6 (the seventh bar) switches beats 2 and 3 to G2 for the F-G split.
            if (bar == 6 && b >= 2)
                root = G2;
            t.note(bass, (bar * 4 + b) * beat, beat * 0.7, midiToHz(root + pattern[b]));
        }
    }

    // Soft off-beat chord stabs keep it bouncy.
    static const std::array<int, 3> chords[] = {
        {C4, E4, G4}, {A3, C4, E4}, {A3, C4, F4}, {G3, B3, D4},
        {C4, E4, G4}, {A3, C4, E4}, {A3, C4, F4}, {C4, E4, G4},
    };
    Voice stab;
    stab.wave = Wave::Organ;
    stab.env = {0.004, 0.1, 0.0, 0.03};
    stab.gain = 0.09;
    for (int bar = 0; bar < 8; ++bar) {
        for (int b = 0; b < 4; ++b) {
            // chords[3] is the G chord, matching the bass change in the second half of bar index
            // 6.
            auto chord = chords[bar];
            if (bar == 6 && b >= 2)
                chord = chords[3];
            for (int n : chord)
                t.note(stab, (bar * 4 + b + 0.5) * beat, beat * 0.2, midiToHz(n));
        }
    }

    // Light hi-hat on the off-beats.
    Rng rng(0x0b0b0b0bull);
    for (int b = 0; b < 32; ++b)
        t.tick((b + 0.5) * beat, 0.025, 0.06, rng);

    // The 3 ms fades keep the level dip at the loop point short.
    return t.finish(kPeakDbfs, 0.003, 0.003);
}

std::vector<int16_t> stopSound()
{
    Track t(0.6);
    Voice v;
    v.wave = Wave::Pulse;
    v.duty = 0.5;
    v.env = {0.004, 0.05, 0.8, 0.04};
    v.gain = 0.3;
    v.cutoffHz = 1200.0;
    v.cutoffEnvHz = 2500.0;
    t.note(v, 0.00, 0.10, midiToHz(G5));
    t.note(v, 0.12, 0.10, midiToHz(E5));
    Voice last = v;
    last.env = {0.004, 0.1, 0.7, 0.1};
    // The last note slides down 7 semitones over its 0.24 s hold, from C5 to F4.
    last.glideSemitones = -7.0;
    t.note(last, 0.24, 0.24, midiToHz(C5));
    Voice sub;
    sub.wave = Wave::Sine;
    sub.env = {0.004, 0.1, 0.5, 0.1};
    sub.gain = 0.35;
    sub.glideSemitones = -7.0;
    // A sine an octave below slides with it and adds weight.
    t.note(sub, 0.24, 0.24, midiToHz(C4));
    return t.finish(kPeakDbfs, 0.002, 0.04);
}

std::vector<int16_t> drumHit()
{
    Track t(0.35);
    Rng rng(0xd0d0ull);
    // The drum renders 0.07*7 = 0.49 s of samples, longer than the 0.35 s track, so the tail past
    // the end is dropped.
    t.drum(0.0, 190.0, 52.0, 0.07, 0.6, 1.0, rng);
    return t.finish(kPeakDbfs, 0.001, 0.03);
}

std::vector<int16_t> fanfare()
{
    Track t(2.0);
    const Voice b = brass();
    // Ta-ta-ta-taa, ta-taaa!
    t.note(b, 0.00, 0.09, midiToHz(G4));
    t.note(b, 0.13, 0.09, midiToHz(G4));
    t.note(b, 0.26, 0.09, midiToHz(G4));
    // The three short G4s start 0.13 s apart, and the C5 at 0.39 s is held longer as the first
    // accent.
    t.note(b, 0.39, 0.30, midiToHz(C5));
    t.note(b, 0.76, 0.10, midiToHz(A4));
    Voice hold = b;
    hold.env = {0.04, 0.2, 0.7, 0.2};
    hold.vibratoHz = 5.5;
    hold.vibratoSemitones = 0.15;
    hold.vibratoDelay = 0.3;
    for (int n : {C5, E5, G5})
        t.note(hold, 0.92, 0.82, midiToHz(n));
    Voice low = hold;
    low.gain = 0.3;
    // The low note keeps brass's 500 Hz base cutoff, but the envelope opens it by only 1500 Hz, so
    // it sounds darker than the chord.
    low.cutoffEnvHz = 1500.0;
    t.note(low, 0.92, 0.82, midiToHz(C4));
    Rng rng(0xfa4fa4ull);
    t.drum(0.92, 160.0, 60.0, 0.09, 0.5, 0.6, rng);
    return t.finish(kPeakDbfs, 0.002, 0.06);
}

bool writeAll(const QString &dir)
{
    if (!QDir().mkpath(dir))
        return false;
    const QDir d(dir);
    // Because of &&, the first failed write stops the chain and the later files are not written.
    return wav::write(d.filePath("start.wav"), startJingle())
           && wav::write(d.filePath("omo.wav"), backgroundLoop())
           && wav::write(d.filePath("stop.wav"), stopSound())
           && wav::write(d.filePath("don.wav"), drumHit())
           && wav::write(d.filePath("fan.wav"), fanfare());
}

} // namespace sounds
