#pragma once

#include "wav_cue.h"

#include <QAudioDevice>
#include <QAudioFormat>

#include <vector>

namespace cue_samples {

/// Whether the in-process players can read this WAV format: 8/16/24/32-bit PCM or 32-bit float.
bool playable(const quorvanta_win::WavFormat &format);

/// The cue in the output's rate and channel count: mono goes to every channel, more channels are
/// mixed down to mono first; the rate is converted by linear interpolation, plenty for cues.
std::vector<float> convert(const quorvanta_win::WavCue &cue, const QAudioFormat &out);

/// The output format: the device's own rate and channels, in 16-bit samples where it takes them
/// (every desktop device does), else floats, else whatever it prefers.
QAudioFormat outputFormat(const QAudioDevice &device);

/// Writes `mix` (clamped to [-1, 1]) into `out` in the given sample format.
void writeSamples(const std::vector<float> &mix, QAudioFormat::SampleFormat format, char *out);

} // namespace cue_samples
