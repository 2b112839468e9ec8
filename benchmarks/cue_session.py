#!/usr/bin/env python3
"""Measures every cue of a recorded session against the cue files.

    cue_session.py RECORDING.raw SOUNDS_DIR PRESENTERS

The recording is raw signed 16-bit mono at 48 kHz (parec) of a session whose presenters each
get a warning, three ticks and an alarm. Sounds are stretches of 1 ms frames whose peak is above
1 % of full scale; quiet for more than 0.3 s ends a sound. The files have no quiet inside, so
quiet of more than 5 ms inside a heard cue is a break (a dry stream stays silent for at least a
server period). A cue is whole when it has no break and its length is within 10 ms of its file's. Prints one line per cue and a summary; exits 1 when a cue is not
whole or missing.
"""
import array
import sys
import wave

LEVEL = 0.01 * 32768
SEPARATION_MS = 300
BREAK_MS = 5  # quiet inside a cue longer than this is a break (a server period is longer)


def sounds(samples, rate):
    step = rate // 1000
    found = []
    last_loud = None
    quiet = 0
    for frame, start in enumerate(range(0, len(samples) - step + 1, step)):
        loud = max(abs(s) for s in samples[start:start + step]) > LEVEL
        if loud:
            if last_loud is None or frame - last_loud > SEPARATION_MS:
                found.append({"start": frame, "length": 1, "quiet": 0, "longest": 0})
            else:
                cue = found[-1]
                cue["quiet"] += quiet
                cue["longest"] = max(cue["longest"], quiet)
                cue["length"] = frame - cue["start"] + 1
            last_loud = frame
            quiet = 0
        elif last_loud is not None:
            quiet += 1
    return found


def file_length(path):
    with wave.open(path) as w:
        data = array.array("h", w.readframes(w.getnframes()))[:: w.getnchannels()]
        found = sounds(data, w.getframerate())
    return found[-1]["start"] + found[-1]["length"] - found[0]["start"]


def main():
    recording, folder, presenters = sys.argv[1], sys.argv[2], int(sys.argv[3])
    lengths = {name: file_length(f"{folder}/{name}.wav") for name in ("warning", "tick", "alarm")}
    expected = ["warning", "tick", "tick", "tick", "alarm"] * presenters
    with open(recording, "rb") as f:
        samples = array.array("h", f.read())
    heard = sounds(samples, 48000)
    whole = 0
    for index, name in enumerate(expected):
        if index >= len(heard):
            print(f"  {index + 1:2d} {name:7s} not heard")
            continue
        cue = heard[index]
        error = cue["length"] - lengths[name]
        ok = abs(error) <= 10 and cue["longest"] <= BREAK_MS
        whole += ok
        print(f"  {index + 1:2d} {name:7s} at {cue['start'] / 1000:7.3f} s: {cue['length']:4d} ms "
              f"(file {lengths[name]} ms, {error:+d}), quiet inside {cue['quiet']} ms"
              f"{'' if ok else '  <- broken'}")
    extra = len(heard) - len(expected)
    print(f"  {whole} of {len(expected)} cues whole" +
          (f"; {extra} sounds more than expected" if extra > 0 else ""))
    sys.exit(0 if whole == len(expected) and extra <= 0 else 1)


if __name__ == "__main__":
    main()
