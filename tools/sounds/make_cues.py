#!/usr/bin/env python3
"""Writes the three cue sounds of the timer into resources/assets/sounds.

    python3 tools/sounds/make_cues.py [output folder]

Standard library only. Every cue is synthesised from sine partials with soft attacks and
exponential decays, normalised to a fixed peak well below full scale (so nothing clips when a
tick and the alarm overlap on one device), and written as 44.1 kHz mono 16-bit PCM WAV.

  tick.wav     a short, dry wood-block-like blip at 1.2 kHz: the 3-2-1 countdown (padded to
               about 0.4 s with silence, see make_tick)
  warning.wav  a soft two-note chime, E5 then A5: ten seconds left
  alarm.wav    a rising bell arpeggio C5 E5 G5 landing on C6: time is up
"""

import math
import os
import struct
import sys
import wave

RATE = 44100


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def tone(freq, seconds, decay, partials=((1.0, 1.0),), attack=0.004):
    """A struck tone: partials are (frequency ratio, amplitude); decay is the time constant."""
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) * math.exp(-t / decay)
        # A short fade at the very end so that no sound stops on a click.
        tail = min(1.0, (n - i) / (RATE * 0.01))
        v = sum(a * math.sin(2 * math.pi * freq * r * t) for r, a in partials)
        out.append(v * env * tail)
    return out


def mix_at(base, part, offset_seconds):
    start = int(RATE * offset_seconds)
    end = start + len(part)
    if end > len(base):
        base.extend([0.0] * (end - len(base)))
    for i, v in enumerate(part):
        base[start + i] += v
    return base


def normalise(samples, peak_dbfs):
    peak = max(abs(v) for v in samples)
    gain = 10 ** (peak_dbfs / 20) / peak
    return [v * gain for v in samples]


BELL = ((1.0, 1.0), (2.0, 0.35), (3.01, 0.12), (4.2, 0.05))
SOFT = ((1.0, 1.0), (2.0, 0.2), (3.0, 0.05))


def make_tick():
    # The silence after the blip is deliberate: a sound player that waits for a minimum amount
    # of audio before it starts a stream (Qt 6.4's PulseAudio output does) dropped the bare
    # 95 ms tick whole when it was the first cue of a run.
    blip = tone(1200, 0.09, 0.018, partials=((1.0, 1.0), (2.76, 0.25)), attack=0.002)
    return blip + silence(0.3)


def make_warning():
    out = tone(659.25, 0.6, 0.16, partials=SOFT)
    return mix_at(out, tone(880.0, 0.7, 0.2, partials=SOFT), 0.2)


def make_alarm():
    out = []
    for k, freq in enumerate((523.25, 659.25, 783.99)):
        mix_at(out, tone(freq, 0.6, 0.18, partials=BELL), 0.14 * k)
    return mix_at(out, tone(1046.5, 1.1, 0.35, partials=BELL), 0.42)


CUES = {
    # name: (generator, peak in dBFS)
    "tick.wav": (make_tick, -6.0),
    "warning.wav": (make_warning, -4.0),
    "alarm.wav": (make_alarm, -3.0),
}


def write(path, samples):
    frames = b"".join(struct.pack("<h", int(round(v * 32767))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "resources", "assets", "sounds")
    out_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else default)
    os.makedirs(out_dir, exist_ok=True)
    for name, (make, peak_dbfs) in CUES.items():
        samples = normalise(silence(0.005) + make(), peak_dbfs)
        peak = max(abs(v) for v in samples)
        if peak >= 1.0:
            raise SystemExit(f"{name} would clip")
        path = os.path.join(out_dir, name)
        write(path, samples)
        print(f"{path}: {len(samples) / RATE * 1000:.0f} ms, peak {20 * math.log10(peak):.1f} dBFS")


if __name__ == "__main__":
    main()
