#!/usr/bin/env python3
"""Writes the alarm sounds into one sound folder: a short double beep per alarm kind.

  make_alarm_sounds.py FOLDER NAME...

Each NAME becomes FOLDER/NAME (16-bit mono WAV). The n-th name sounds n semitones above the
first, so every alarm kind can be told apart by ear.
"""
import math
import os
import struct
import sys
import wave

RATE = 16000
BASE_PITCH = 440.0      # Hz of the first alarm kind
BEEP_SECONDS = 0.18
GAP_SECONDS = 0.08
FADE_SECONDS = 0.01     # ramps at both ends keep the speaker from clicking
VOLUME = 0.5


def beep(pitch):
    count = int(RATE * BEEP_SECONDS)
    fade = int(RATE * FADE_SECONDS)
    samples = []
    for i in range(count):
        envelope = min(1.0, i / fade, (count - 1 - i) / fade)
        samples.append(VOLUME * envelope * math.sin(2 * math.pi * pitch * i / RATE))
    return samples


def tone(pitch):
    silence = [0.0] * int(RATE * GAP_SECONDS)
    return beep(pitch) + silence + beep(pitch) + silence


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples)
    temporary = path + ".part"
    with wave.open(temporary, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)
    os.replace(temporary, path)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    folder, names = argv[1], argv[2:]
    os.makedirs(folder, exist_ok=True)
    for index, name in enumerate(names):
        write_wav(os.path.join(folder, name), tone(BASE_PITCH * 2 ** (index / 12)))


if __name__ == "__main__":
    main(sys.argv)
