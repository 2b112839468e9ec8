#!/usr/bin/env python3
"""Writes the spoken cues that go into the meeting: resources/voice_cues/{en,ja}/{warning,alarm}.wav.

    python3 tools/voices/make_voice_cues.py [output folder]
    python3 tools/voices/make_voice_cues.py --compare    # measure every candidate voice, write nothing

Needs the Debian packages espeak-ng, festival and festvox-us-slt-hts (and flite for --compare).
Standard library otherwise.

Meeting applications pass speech and suppress everything else, so the cues the meeting hears are
spoken words, not beeps. The voices come from the best synthesisers the Debian archive carries:

  en  Festival with the HTS voice cmu_us_slt_arctic_hts (a statistical voice, far smoother than
      the formant and diphone voices), 32 kHz.
  ja  eSpeak NG's Japanese voice, 22.05 kHz. Open JTalk is packaged but no voice for it is in the
      archive's main section, and eSpeak NG reads no kanji, so the Japanese texts are in kana.

Every file is processed the same way: rumble below 100 Hz removed, leading and trailing silence trimmed (with a
short margin so no consonant is cut), faded in and out over a few milliseconds so nothing starts
or stops on a click, and brought to a common loudness with the peak kept at -1 dBFS at most, so
the two languages and the two cues sound equally loud and nothing clips. Mono 16-bit PCM, which
the plug-in plays on any device through the sound server's conversion.
"""

import array
import math
import os
import subprocess
import sys
import tempfile
import wave

TEXTS = {
    ("en", "warning"): "Ten seconds left.",
    ("en", "alarm"): "Time is up.",
    ("ja", "warning"): "あと じゅうびょう です。",  # あと10秒です
    ("ja", "alarm"): "じかん です。",  # 時間です
}

TARGET_RMS_DBFS = -16.0  # loud enough to come through a meeting's automatic gain control
PEAK_LIMIT_DBFS = -1.0
SILENCE_BELOW_DBFS = -40.0  # relative to the file's own peak
LEAD_MARGIN_S = 0.03
TAIL_MARGIN_S = 0.08
FADE_S = 0.005
HIGH_PASS_HZ = 100.0


def festival(text, voice, path):
    subprocess.run(["text2wave", "-eval", f"({voice})", "-o", path], input=text.encode(),
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def espeak(text, voice, speed, path, pitch=50):
    subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "-w", path, text],
                   check=True)


def flite(text, voice, path):
    subprocess.run(["flite", "-voice", voice, "-t", text, "-o", path], check=True)


SYNTHESISERS = {
    "en": lambda text, path: festival(text, "voice_cmu_us_slt_arctic_hts", path),
    "ja": lambda text, path: espeak(text, "ja", 140, path),
}

# What --compare measures: the chosen voices against the other ones in the archive.
CANDIDATES = {
    "en": {
        "festival-slt-hts": SYNTHESISERS["en"],
        "flite-slt": lambda t, p: flite(t, "slt", p),
        "flite-awb": lambda t, p: flite(t, "awb", p),
        "flite-rms": lambda t, p: flite(t, "rms", p),
        "espeak-en-us-150": lambda t, p: espeak(t, "en-us", 150, p),
    },
    "ja": {
        "espeak-ja-140": SYNTHESISERS["ja"],
        "espeak-ja-120": lambda t, p: espeak(t, "ja", 120, p),
        "espeak-ja-170": lambda t, p: espeak(t, "ja", 170, p),
        "espeak-ja-140-high": lambda t, p: espeak(t, "ja", 140, p, pitch=70),
    },
}


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise SystemExit(f"{path}: expected 16-bit samples")
        channels = w.getnchannels()
        data = array.array("h", w.readframes(w.getnframes()))
        if sys.byteorder == "big":
            data.byteswap()
        mono = [sum(data[i:i + channels]) / channels / 32768.0
                for i in range(0, len(data), channels)]
        return w.getframerate(), mono


def write_wav(path, rate, samples):
    data = array.array("h", (max(-32767, min(32767, round(v * 32767))) for v in samples))
    if sys.byteorder == "big":
        data.byteswap()
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data.tobytes())


def db(value):
    return 20 * math.log10(value) if value > 0 else -math.inf


def rms_of(samples):
    return math.sqrt(sum(v * v for v in samples) / len(samples)) if samples else 0.0


def one_pole(rate, samples, cutoff, high):
    a = math.exp(-2 * math.pi * cutoff / rate)
    out, low = [], 0.0
    for x in samples:
        low = (1 - a) * x + a * low
        out.append(x - low if high else low)
    return out


def band_share(rate, samples, low, high):
    """The share of the energy between `low` and `high` Hz (gentle second-order edges)."""
    band = one_pole(rate, one_pole(rate, samples, low, True), low, True)
    band = one_pole(rate, one_pole(rate, band, high, False), high, False)
    total = sum(v * v for v in samples)
    return sum(v * v for v in band) / total if total else 0.0


def process(rate, samples):
    # Rumble below 100 Hz carries no words; a voice codec drops it anyway, and it only eats
    # headroom (Festival's voice has a quarter of its energy there).
    samples = one_pole(rate, one_pole(rate, samples, HIGH_PASS_HZ, True), HIGH_PASS_HZ, True)
    peak = max(abs(v) for v in samples)
    if peak == 0:
        raise SystemExit("the synthesiser produced silence")
    # Trim on a 10 ms envelope, so a single quiet sample inside a pause does not count.
    threshold = peak * 10 ** (SILENCE_BELOW_DBFS / 20)
    window = max(1, rate // 100)
    loud = [i for i in range(0, len(samples), window)
            if max(abs(v) for v in samples[i:i + window]) > threshold]
    start = max(0, loud[0] - int(LEAD_MARGIN_S * rate))
    end = min(len(samples), loud[-1] + window + int(TAIL_MARGIN_S * rate))
    samples = samples[start:end]
    fade = int(FADE_S * rate)
    for i in range(min(fade, len(samples))):
        samples[i] *= i / fade
        samples[-1 - i] *= i / fade
    # Loudness over the voiced part only, so the pauses between words do not pull the level down.
    voiced = [v for i in range(0, len(samples), window)
              for v in samples[i:i + window]
              if max(abs(x) for x in samples[i:i + window]) > threshold * 10]
    gain = min(10 ** (TARGET_RMS_DBFS / 20) / rms_of(voiced),
               10 ** (PEAK_LIMIT_DBFS / 20) / max(abs(v) for v in samples))
    return [v * gain for v in samples]


def describe(rate, samples):
    return (f"{len(samples) / rate:5.2f} s  {rate:5d} Hz  peak {db(max(abs(v) for v in samples)):6.1f}"
            f" dBFS  rms {db(rms_of(samples)):6.1f} dBFS"
            f"  below 100 Hz {100 * (1 - band_share(rate, samples, 100, rate / 2)):4.1f} %"
            f"  1-4 kHz {100 * band_share(rate, samples, 1000, 4000):4.1f} %")


def synthesise(synth, text, tmp):
    raw = os.path.join(tmp, "raw.wav")
    synth(text, raw)
    return read_wav(raw)


def compare():
    with tempfile.TemporaryDirectory() as tmp:
        for (language, cue), text in TEXTS.items():
            print(f"{language} {cue}: {text}")
            for name, synth in CANDIDATES[language].items():
                try:
                    rate, raw = synthesise(synth, text, tmp)
                except (OSError, subprocess.CalledProcessError) as error:
                    print(f"  {name:22s} unavailable: {error}")
                    continue
                print(f"  {name:22s} raw       {describe(rate, raw)}")
                print(f"  {'':22s} processed {describe(rate, process(rate, raw))}")


def main():
    if sys.argv[1:] == ["--compare"]:
        compare()
        return
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "voice_cues")
    with tempfile.TemporaryDirectory() as tmp:
        for (language, cue), text in TEXTS.items():
            rate, raw = synthesise(SYNTHESISERS[language], text, tmp)
            samples = process(rate, raw)
            path = os.path.join(out, language, cue + ".wav")
            write_wav(path, rate, samples)
            print(f"{path}: {describe(rate, samples)}")


if __name__ == "__main__":
    main()
