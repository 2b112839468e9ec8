#!/usr/bin/env python3
"""Checks that a recorded sink monitor holds a given sound file as its first sound.

    cue_spans.py RECORDING.raw EXPECTED.wav [OTHER.wav ...]

The recording is raw signed 16-bit mono at 48 kHz (parec). Sounds are found by their level in
10 ms frames, with pauses shorter than 0.3 s counted inside a sound (the pauses between spoken
words). The first sound of the recording must last as long as EXPECTED's sound (within 0.06 s),
and closer to it than to each OTHER file, so that a chime is not taken for the spoken words.
"""
import array
import sys
import wave

FRAME = 0.010
GAP = 0.3
LEVEL = 0.01  # of full scale


def frames_of(samples, rate):
    step = max(1, int(rate * FRAME))
    for start in range(0, len(samples), step):
        chunk = samples[start:start + step]
        yield max((abs(s) for s in chunk), default=0) / 32768.0


def sounds(samples, rate):
    found = []
    start = last = None
    for index, peak in enumerate(frames_of(samples, rate)):
        t = index * FRAME
        if peak < LEVEL:
            continue
        if start is None or t - last > GAP:
            if start is not None:
                found.append((start, last + FRAME))
            start = t
        last = t
    if start is not None:
        found.append((start, last + FRAME))
    return found


def read_wav(path):
    with wave.open(path) as w:
        if w.getsampwidth() != 2:
            raise SystemExit(f"{path}: not 16-bit")
        data = array.array("h", w.readframes(w.getnframes()))
        channels = w.getnchannels()
        return data[::channels], w.getframerate()


def span_of(path):
    samples, rate = read_wav(path)
    found = sounds(samples, rate)
    if not found:
        raise SystemExit(f"{path}: silent")
    return found[-1][1] - found[0][0]


def main():
    recording, expected, others = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(recording, "rb") as f:
        samples = array.array("h", f.read())
    heard = sounds(samples, 48000)
    if not heard:
        raise SystemExit(f"{recording}: nothing was heard")
    start, end = heard[0]
    length = end - start
    want = span_of(expected)
    print(f"{recording}: first sound at {start:.2f} s, {length:.2f} s long; "
          f"{expected}: {want:.2f} s")
    if abs(length - want) > 0.06:
        raise SystemExit("the first sound is not the expected file")
    for other in others:
        if abs(length - span_of(other)) <= abs(length - want):
            raise SystemExit(f"the first sound is as much like {other}")


if __name__ == "__main__":
    main()
