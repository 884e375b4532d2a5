/*
 * Renders audio by summing note, drum and noise-tick events into a buffer of doubles owned by
 * Track, then converting it to 16-bit once in finish. Each event keeps its own phase and filter
 * state as it runs sample by sample, and writes through add. add either drops indices outside the
 * buffer or wraps them for looping tracks. Notes take their waveform from oscillator and their
 * amplitude from Adsr::at, and the same envelope also opens the optional two-pole low-pass filter.
 * Rng supplies repeatable noise for a given seed.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {

constexpr double kPi = 3.14159265358979323846;

// PolyBLEP step correction; t is the phase in cycles, dt the phase step.
double polyBlep(double t, double dt)
{
    // Near a saw's jump (phase just past 0 or just before 1) this returns a quadratic correction,
    // and zero elsewhere. t=0 gives -1 and t near 1 gives +1, so subtracting it pulls both sides
    // of the jump toward 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double wrap01(double x)
{
    return x - std::floor(x);
}

double oscillator(const Voice &v, double phase, double dt)
{
    switch (v.wave) {
    case Wave::Sine:
        return std::sin(2.0 * kPi * phase);
    case Wave::Triangle:
        // Phase 0 and 1 give -1, and phase 0.5 gives +1.
        return 1.0 - 4.0 * std::abs(phase - 0.5);
    case Wave::Saw:
        return (2.0 * phase - 1.0) - polyBlep(phase, dt);
    case Wave::Pulse: {
        const double a = (2.0 * phase - 1.0) - polyBlep(phase, dt);
        // A second saw is offset by 1-duty cycles. Subtracting it from the first gives a pulse
        // that keeps the band-limited edges.
        const double shifted = wrap01(phase + 1.0 - v.duty);
        const double b = (2.0 * shifted - 1.0) - polyBlep(shifted, dt);
        return a - b; // zero mean for any duty: 2*duty-2 then 2*duty
    }
    case Wave::Organ:
        return 0.6 * std::sin(2.0 * kPi * phase) + 0.3 * std::sin(4.0 * kPi * phase)
               + 0.15 * std::sin(6.0 * kPi * phase);
    }
    return 0.0;
}

} // namespace

uint64_t Rng::next()
{
    // The state advances by a fixed odd constant on each call and is then mixed by xor-shifts and
    // multiplies. A given seed therefore always yields the same sequence.
    uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

double Rng::uniform()
{
    // Keeps the top 53 bits, which a double holds exactly, and scales them by 2^-53 into [0, 1).
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}

double midiToHz(double midi)
{
    // Each 12 steps doubles the frequency. For example, 81 gives 880 Hz.
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

double Adsr::at(double t, double held) const
{
    // Level while held: a linear rise 0 to 1 over attack, then a linear fall to sustain over
    // decay, then flat. A zero attack or decay is never divided by, because its comparison fails
    // first.
    auto sustained = [this](double u) {
        if (u < attack)
            return u / attack;
        if (u < attack + decay)
            return 1.0 - (1.0 - sustain) * (u - attack) / decay;
        return sustain;
    };
    if (t < 0.0)
        return 0.0;
    if (t < held)
        return sustained(t);
    // Release starts from whatever level was reached at held, so a note released during its attack
    // fades from below 1. A zero release cuts straight to silence.
    const double level = sustained(held);
    const double r = t - held;
    return r >= release ? 0.0 : level * (1.0 - r / release);
}

Track::Track(double seconds, bool wrap)
    : m_samples(size_t(std::lround(seconds * kRate)), 0.0), m_wrap(wrap)
{
}

void Track::add(long index, double value)
{
    const long n = long(m_samples.size());
    if (m_wrap)
        index = ((index % n) + n) % n;
    if (index >= 0 && index < n)
        m_samples[size_t(index)] += value;
}

void Track::note(const Voice &v, double start, double held, double hz)
{
    const long first = std::lround(start * kRate);
    // Renders the hold plus the release tail, rounded up to whole samples, so the envelope reaches
    // 0 inside the loop.
    const long count = long(std::ceil((held + v.env.release) * kRate));
    double phase = 0.0;
    double lp1 = 0.0;
    double lp2 = 0.0;
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        const double env = v.env.at(t, held);
        // Glide is linear in semitones over the hold and stays at its full amount during release.
        // The 1e-6 floor avoids dividing by zero when the hold is 0.
        double semis = v.glideSemitones * std::min(1.0, t / std::max(held, 1e-6));
        if (v.vibratoSemitones > 0.0 && t > v.vibratoDelay) {
            // Vibrato depth ramps in over 0.15 s after vibratoDelay.
            const double fadeIn = std::min(1.0, (t - v.vibratoDelay) / 0.15);
            semis += fadeIn * v.vibratoSemitones * std::sin(2.0 * kPi * v.vibratoHz * t);
        }
        const double f = hz * std::pow(2.0, semis / 12.0);
        const double dt = f / kRate;
        double s = oscillator(v, phase, dt);
        phase = wrap01(phase + dt);
        if (v.cutoffHz > 0.0) {
            // The cutoff follows the envelope and is capped at 0.45 of the sample rate. The
            // coefficient a is applied in two one-pole stages in series for a steeper slope.
            const double cutoff = std::min(0.45 * kRate, v.cutoffHz + v.cutoffEnvHz * env);
            const double a = 1.0 - std::exp(-2.0 * kPi * cutoff / kRate);
            lp1 += a * (s - lp1);
            lp2 += a * (lp1 - lp2);
            s = lp2;
        }
        // Overlapping events simply add here; only finish rescales the sum.
        add(first + i, s * env * v.gain);
    }
}

void Track::drum(double start, double fromHz, double toHz, double decay, double noiseLevel,
                 double gain, Rng &rng)
{
    const long first = std::lround(start * kRate);
    // Seven time constants leave exp(-7) of the start level, about 0.09%.
    const long count = long(std::ceil(decay * 7.0 * kRate));
    double phase = 0.0;
    double noiseLp = 0.0;
    const double sweep = decay * 0.6;
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        // Pitch falls exponentially from fromHz toward toHz, with a time constant of 0.6*decay.
        const double f = toHz + (fromHz - toHz) * std::exp(-t / sweep);
        phase = wrap01(phase + f / kRate);
        // A 2 ms linear attack avoids a click at the onset.
        const double attack = std::min(1.0, t / 0.002);
        const double body = std::sin(2.0 * kPi * phase) * std::exp(-t / decay);
        noiseLp += 0.35 * (rng.uniform(-1.0, 1.0) - noiseLp);
        // The noise is low-passed once and dies away with an 18 ms time constant, far faster than
        // the body.
        const double noise = noiseLp * std::exp(-t / 0.018) * noiseLevel;
        add(first + i, gain * attack * (body + noise));
    }
}

void Track::tick(double start, double decay, double gain, Rng &rng)
{
    const long first = std::lround(start * kRate);
    const long count = long(std::ceil(decay * 6.0 * kRate));
    double lp = 0.0;
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        const double n = rng.uniform(-1.0, 1.0);
        lp += 0.5 * (n - lp);
        // Raw noise minus its low-passed copy leaves a high-passed hiss. The 1 ms ramp avoids a
        // click.
        add(first + i, gain * (n - lp) * std::exp(-t / decay) * std::min(1.0, t / 0.001));
    }
}

std::vector<int16_t> Track::finish(double peakDbfs, double fadeIn, double fadeOut) const
{
    std::vector<double> s = m_samples;
    const size_t n = s.size();
    // Each fade is clamped to the buffer length. Its raised-cosine gain runs from 0 to just under
    // 1.
    const size_t inLen = std::min(n, size_t(fadeIn * kRate));
    const size_t outLen = std::min(n, size_t(fadeOut * kRate));
    for (size_t i = 0; i < inLen; ++i)
        s[i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(inLen));
    for (size_t i = 0; i < outLen; ++i)
        s[n - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(outLen));

    double peak = 0.0;
    for (double v : s)
        peak = std::max(peak, std::abs(v));
    const double target = 32767.0 * std::pow(10.0, peakDbfs / 20.0);
    // The loudest sample is scaled to target; for example, -3 dBFS gives about 23197. A silent
    // buffer stays all zeros.
    const double scale = peak > 0.0 ? target / peak : 0.0;

    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = int16_t(std::clamp(std::lround(s[i] * scale), -32767L, 32767L));
    return out;
}

} // namespace synth
