#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A small offline synthesiser: oscillators, ADSR envelopes, a two-pole
// low-pass and a mixing track. Everything is deterministic.
namespace synth {

constexpr double kRate = 44100.0;

// splitmix64: fixed seeds give the same sequence on every platform.
class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed) {}
    uint64_t next();
    double uniform();                       // [0, 1)
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return int(uniform() * n); }

private:
    uint64_t m_state;
};

double midiToHz(double midi);

enum class Wave { Sine, Triangle, Pulse, Saw, Organ };

struct Adsr {
    double attack = 0.005;  // seconds
    double decay = 0.1;     // seconds
    double sustain = 0.7;   // level 0..1
    double release = 0.08;  // seconds

    // Level at time t after note-on for a note held for `held` seconds.
    double at(double t, double held) const;
};

struct Voice {
    Wave wave = Wave::Sine;
    double duty = 0.5;          // Pulse only
    Adsr env;
    double gain = 0.5;
    double vibratoHz = 0.0;
    double vibratoSemitones = 0.0;
    double vibratoDelay = 0.0;  // seconds before vibrato fades in
    double glideSemitones = 0.0; // pitch change over the held part
    double cutoffHz = 0.0;      // 0: no filter
    double cutoffEnvHz = 0.0;   // added to the cutoff, scaled by the envelope
};

// A mono mix bus. With wrap set, anything that runs past the end is folded
// back onto the start, which makes a loop seamless.
class Track {
public:
    Track(double seconds, bool wrap = false);

    void note(const Voice &voice, double start, double held, double hz);
    // A drum: sine swept from `fromHz` to `toHz` with exponential decay,
    // plus a short low-passed noise burst.
    void drum(double start, double fromHz, double toHz, double decay, double noiseLevel,
              double gain, Rng &rng);
    // A short high-passed noise tick (hi-hat).
    void tick(double start, double decay, double gain, Rng &rng);

    // Fades the ends (raised cosine) and scales the peak to `peakDbfs`.
    std::vector<int16_t> finish(double peakDbfs, double fadeIn, double fadeOut) const;

    size_t size() const { return m_samples.size(); }

private:
    void add(long index, double value);

    std::vector<double> m_samples;
    bool m_wrap;
};

} // namespace synth
