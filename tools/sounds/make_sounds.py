#!/usr/bin/env python3
"""Writes the game's sounds and their audio index.

Every sound is synthesised here from sines, noise and envelopes (standard library only) and written
as a mono 16-bit WAV at 22,050 Hz into assets/audio/, together with the audio index assets/audio.xml
that lists each short name with its resource folder. The output is deterministic: run it again after
a change and commit what it writes.

    python3 tools/sounds/make_sounds.py            # writes into <repo>/assets
    python3 tools/sounds/make_sounds.py --check    # also prints length, peak and RMS of each file
"""

import argparse
import math
import os
import random
import struct
import wave

RATE = 22050
PEAK = 0.8  # every sound is normalised to this peak (about -2 dBFS)
FOLDER = "audio/"  # resource folder of the clips, as the index names it


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def add(buf, start, samples, gain=1.0, wrap=False):
    """Mixes samples into buf from index start; with wrap, what runs past the end continues at the
    start (so a loop's tails fall into its beginning and the loop is seamless)."""
    n = len(buf)
    for i, s in enumerate(samples):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += s * gain


def env_adsr(i, n, attack, release):
    """A linear attack and a cosine release over n samples."""
    a = int(attack * RATE)
    r = int(release * RATE)
    if a > 0 and i < a:
        return i / a
    if r > 0 and i > n - r:
        x = (n - i) / r
        return 0.5 - 0.5 * math.cos(math.pi * max(0.0, x))
    return 1.0


def tone(freq, seconds, partials=((1, 1.0),), decay=None, attack=0.005, release=0.02, vibrato=0.0, vib_rate=5.0,
         glide_to=None):
    """A sum of sine partials (multiple, amplitude) with an envelope. decay: exponential time constant
    in seconds; glide_to: the fundamental slides to this frequency over the sound."""
    n = int(seconds * RATE)
    out = []
    phase = [0.0] * len(partials)
    for i in range(n):
        t = i / RATE
        f = freq
        if glide_to is not None:
            f = freq * (glide_to / freq) ** (i / max(1, n - 1))
        if vibrato:
            f *= 1.0 + vibrato * math.sin(2 * math.pi * vib_rate * t)
        s = 0.0
        for k, (mult, amp) in enumerate(partials):
            phase[k] += 2 * math.pi * f * mult / RATE
            s += amp * math.sin(phase[k])
        e = env_adsr(i, n, attack, release)
        if decay:
            e *= math.exp(-t / decay)
        out.append(s * e)
    return out


def noise(seconds, seed, lowpass=None, highpass=None, attack=0.005, release=0.05, decay=None):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    lp = 0.0
    hp_prev_in = 0.0
    hp = 0.0
    a_lp = None if lowpass is None else 1.0 - math.exp(-2 * math.pi * lowpass / RATE)
    a_hp = None if highpass is None else math.exp(-2 * math.pi * highpass / RATE)
    out = []
    for i in range(n):
        x = rng.uniform(-1.0, 1.0)
        if a_lp is not None:
            lp += a_lp * (x - lp)
            x = lp
        if a_hp is not None:
            hp = a_hp * (hp + x - hp_prev_in)
            hp_prev_in = x
            x = hp
        e = env_adsr(i, n, attack, release)
        if decay:
            e *= math.exp(-(i / RATE) / decay)
        out.append(x * e)
    return out


def normalise(buf, peak=PEAK):
    m = max(abs(s) for s in buf) or 1.0
    return [s * peak / m for s in buf]


def note(name):
    """Frequency of a note such as "C5" or "F#4" (A4 = 440 Hz)."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1, "A": 0,
             "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12)


BELL = ((1, 1.0), (2.76, 0.35), (5.4, 0.18), (8.93, 0.06))
SOFT = ((1, 1.0), (2, 0.25), (3, 0.08))
BRASS = ((1, 1.0), (2, 0.6), (3, 0.45), (4, 0.3), (5, 0.2), (6, 0.12))


# ---- effects ----

def touching_button():
    """A soft click: a short, rounded blip over a tick of filtered noise."""
    buf = silence(0.09)
    add(buf, 0, tone(1150, 0.06, SOFT, decay=0.018, attack=0.001, release=0.01), 0.8)
    add(buf, 0, noise(0.012, 11, lowpass=4000, attack=0.0005, release=0.006), 0.35)
    return normalise(buf)


def finish_step():
    """A two-note chime, the second a fifth above."""
    buf = silence(1.1)
    add(buf, 0, tone(note("E6"), 0.9, BELL, decay=0.35, attack=0.002, release=0.2), 0.7)
    add(buf, int(0.12 * RATE), tone(note("B6"), 0.95, BELL, decay=0.4, attack=0.002, release=0.25), 0.6)
    return normalise(buf)


def win():
    """A short fanfare: a rising arpeggio and a held major chord with a little vibrato."""
    buf = silence(2.0)
    step = 0.13
    for k, n in enumerate(["C5", "E5", "G5"]):
        add(buf, int(k * step * RATE), tone(note(n), 0.2, BRASS, attack=0.01, release=0.06), 0.5)
    start = int(3 * step * RATE)
    for n in ["C5", "E5", "G5", "C6"]:
        add(buf, start, tone(note(n), 1.5, BRASS, attack=0.02, release=0.5, vibrato=0.004, vib_rate=5.5), 0.3)
    add(buf, start, tone(note("C4"), 1.5, SOFT, attack=0.02, release=0.5), 0.35)
    return normalise(buf)


def squelch(seconds, start_hz, end_hz, seed, wobble=18.0):
    """A wet squelch: a gliding low blob, amplitude-wobbled, over low-passed noise."""
    n = int(seconds * RATE)
    blob = tone(start_hz, seconds, ((1, 1.0), (2, 0.3), (3, 0.12)), attack=0.01, release=seconds * 0.5,
                glide_to=end_hz)
    wet = noise(seconds, seed, lowpass=900, highpass=120, attack=0.01, release=seconds * 0.6)
    out = []
    for i in range(n):
        t = i / RATE
        w = 0.65 + 0.35 * math.sin(2 * math.pi * wobble * t + 1.3 * math.sin(2 * math.pi * 3.1 * t))
        out.append((blob[i] * 0.8 + wet[i] * 0.9) * w)
    return normalise(out)


def slime_drag():
    return squelch(0.42, 210, 120, 21, wobble=14.0)


def slime_touch():
    return squelch(0.22, 380, 150, 22, wobble=26.0)


def spray():
    """A hiss that swells and fades."""
    return normalise(noise(0.7, 31, highpass=2500, attack=0.06, release=0.3))


def dryer():
    """A hair-dryer drone: a low hum with warm noise."""
    buf = silence(1.2)
    add(buf, 0, tone(118, 1.2, ((1, 1.0), (2, 0.5), (3, 0.25), (4, 0.1)), attack=0.1, release=0.25), 0.35)
    add(buf, 0, noise(1.2, 41, lowpass=1800, highpass=200, attack=0.1, release=0.25), 0.9)
    return normalise(buf)


def show_phone():
    """An upward whoosh."""
    n = int(0.45 * RATE)
    base = noise(0.45, 51, lowpass=3000, highpass=300, attack=0.2, release=0.15)
    sweep = tone(300, 0.45, SOFT, attack=0.2, release=0.15, glide_to=900)
    return normalise([base[i] * 0.8 + sweep[i] * 0.25 for i in range(n)])


def take_phone():
    """A camera shutter: two quick clicks."""
    buf = silence(0.25)
    for k, t in enumerate([0.0, 0.09]):
        add(buf, int(t * RATE), noise(0.05, 61 + k, lowpass=6000, highpass=800, attack=0.0005, release=0.03,
                                      decay=0.012), 1.0)
        add(buf, int(t * RATE), tone(1800 - 500 * k, 0.04, SOFT, decay=0.01, attack=0.0005), 0.4)
    return normalise(buf)


# ---- music ----

def home_music():
    """A gentle 24-second loop at 80 beats a minute: soft pads, a bell arpeggio and a round bass over
    C - Am - F - G, twice. Every note is mixed with wrap-around, so the tails of the last bar sound
    in the first and the loop point is seamless."""
    beat = 0.75
    bar = 4 * beat
    buf = silence(8 * bar)
    chords = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]] * 2
    basses = ["C3", "A2", "F2", "G2"] * 2
    arps = [["C5", "E5", "G5", "E5", "C6", "G5", "E5", "G5"],
            ["A4", "C5", "E5", "C5", "A5", "E5", "C5", "E5"],
            ["F4", "A4", "C5", "A4", "F5", "C5", "A4", "C5"],
            ["G4", "B4", "D5", "B4", "G5", "D5", "B4", "D5"],
            ["E5", "G5", "C6", "G5", "E5", "C5", "G4", "C5"],
            ["C5", "E5", "A5", "E5", "C5", "A4", "E4", "A4"],
            ["A4", "C5", "F5", "C5", "A4", "F4", "C5", "F5"],
            ["B4", "D5", "G5", "D5", "B4", "G4", "D5", "B4"]]
    for b in range(8):
        start = int(b * bar * RATE)
        for n in chords[b]:
            # Pads overlap the next bar by a beat; the wrap carries the last one into the first.
            add(buf, start, tone(note(n), bar + beat, ((1, 1.0), (2, 0.12), (1.003, 0.5)), attack=0.8,
                                 release=1.6), 0.16, wrap=True)
        add(buf, start, tone(note(basses[b]), 2 * beat, SOFT, attack=0.03, release=0.6, decay=1.2), 0.3, wrap=True)
        add(buf, start + int(2 * beat * RATE),
            tone(note(basses[b]), 2 * beat, SOFT, attack=0.03, release=0.6, decay=1.2), 0.22, wrap=True)
        for k, n in enumerate(arps[b]):
            add(buf, start + int(k * beat / 2 * RATE), tone(note(n), 1.4, BELL, decay=0.45, attack=0.004,
                                                             release=0.3), 0.13, wrap=True)
    return normalise(buf, 0.7)


SOUNDS = {
    "TouchingButton": touching_button,
    "FinishStep": finish_step,
    "Win": win,
    "SlimeDrag": slime_drag,
    "SlimeTouch": slime_touch,
    "Spray": spray,
    "dry": dryer,
    "ShowPhone": show_phone,
    "TakePhone": take_phone,
    "Home": home_music,
}


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = bytearray()
        for s in samples:
            frames += struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767)))
        w.writeframes(bytes(frames))


def write_index(path, names):
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<AudioSerialization>", "  <files>"]
    for name in names:
        lines += ["    <AudioFile>", f"      <fileName>{name}</fileName>", f"      <fullPath>{FOLDER}</fullPath>",
                  "    </AudioFile>"]
    lines += ["  </files>", "</AudioSerialization>", ""]
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


def measure(path):
    """Length in seconds, peak and RMS (0..1) of a 16-bit mono WAV."""
    with wave.open(path, "rb") as w:
        n = w.getnframes()
        data = struct.unpack(f"<{n}h", w.readframes(n))
    peak = max(abs(s) for s in data) / 32768
    rms = math.sqrt(sum(s * s for s in data) / n) / 32768
    return n / RATE, peak, rms


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--assets", default=os.path.join(here, "..", "..", "assets"))
    parser.add_argument("--check", action="store_true", help="print length, peak and RMS of each file")
    args = parser.parse_args()
    folder = os.path.join(args.assets, FOLDER)
    os.makedirs(folder, exist_ok=True)
    for name, make in SOUNDS.items():
        path = os.path.join(folder, name + ".wav")
        write_wav(path, make())
        if args.check:
            seconds, peak, rms = measure(path)
            print(f"{name:16s} {seconds:6.2f} s  peak {peak:.3f}  rms {rms:.3f}")
    write_index(os.path.join(args.assets, "audio.xml"), SOUNDS.keys())


if __name__ == "__main__":
    main()
