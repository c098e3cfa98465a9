#!/usr/bin/python3
# Builds the beat-tracking benchmark's corpus: real MIDI arrangements (the openmsx set) and a few
# tracks written here in styles the house test tracks lack, each rendered to a WAV through
# fluidsynth and the General MIDI soundfont, with exact ground truth taken from the MIDI itself:
# every beat's time from the tempo map, and its place in the bar from the time signatures.
#
#   scripts/beat-corpus.py [FOLDER]      (default build/beat-corpus)
#
# For each track NAME the folder gets NAME.wav, NAME.beats ("seconds<TAB>position_in_bar", 1 on
# a downbeat) and NAME.meta.json (style, beats_per_bar, median tempo, the span of the notes). A
# track whose three files are all there is left as it is, so a second run costs nothing; delete
# the folder after changing this script.
#
# The Debian python is named on purpose: mido and mir_eval come from Debian's packages
# (scripts/setup.sh --beats), which another python on the PATH would not see.
#
# What counts as a beat: one note of the time signature's denominator (a quarter in 4/4 and 3/4),
# except that in compound time (6/8, 9/8, 12/8) the beat is the dotted quarter, three eighths,
# as it is felt and as annotators tap it. Bars start where a time signature is given and run on
# from there; a file with none is in 4/4. Only beats from the first note-on to the last note-off
# are annotated: MIDI files often start with a silent bar or two, and end in a release tail.
#
# Every track is cut to at most 90 seconds, the WAV and its beats at the same instant, with no
# fade: it keeps a run of the benchmark to a few minutes and a cut beat grid is still exact.

import argparse
import json
import math
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import wave

import mido

OPENMSX = "/usr/share/games/openttd/baseset/openmsx"
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 44100
MAX_SECONDS = 90.0

# The arrangements taken, each with a clear pulse, and what they are like. Left out: 5432gone
# (5/4) and the_hobo (6/4), since the trackers compared place bars of three or four beats only,
# so their downbeats would score the meter, not the tracking; chuggachugga, whose tempo falls from
# 180 to 69 bpm in its last bars as a sound effect of a train stopping, not a musical pulse;
# flying_scotsman (200 bpm quarters, where half the tempo is as right an answer); the rest only
# to keep the run short.
ARRANGEMENTS = [
	("boogi_marabi_redfarn", "arrangement, 3/4"),
	("busy_schedule", "arrangement, no time signature"),
	("careless_perc_redfarn", "arrangement, slow"),
	("chemistry_lab", "arrangement, no drums"),
	("city_blues_redfarn", "arrangement, blues"),
	("coconut_run2", "arrangement, fast"),
	("keep_on_rolling", "arrangement"),
	("midnight_snow_run", "arrangement, 120 to 150 bpm"),
	("mighty_giant_run", "arrangement, fast"),
	("say_what_redfarn", "arrangement"),
	("train_filled_with_cash", "arrangement, short lead-in"),
	("ttsong_iii_imuh3", "arrangement, one 2/4 bar"),
]

# General MIDI drum keys, on channel 10 (9 counted from 0).
DRUMS = 9
KICK, SIDE_STICK, SNARE, CLOSED_HAT, PEDAL_HAT, OPEN_HAT, CRASH, RIDE, SHAKER = 36, 37, 38, 42, 44, 46, 49, 51, 70


# --- ground truth from a MIDI file ---------------------------------------------------------------

def absolute_events(midi):
	"""Every message of every track with its tick from the start, in time order (a stable sort, so
	of two tempos at one tick the later track's wins, as a player would have it)."""
	events = []
	for number, track in enumerate(midi.tracks):
		tick = 0
		for order, message in enumerate(track):
			tick += message.time
			events.append((tick, number, order, message))
	events.sort(key=lambda e: (e[0], e[1], e[2]))
	return [(tick, message) for tick, _, _, message in events]


class TempoMap:
	"""Ticks to seconds through every set_tempo, changes included (120 bpm until the first)."""

	def __init__(self, events, ticks_per_beat):
		self.ticks_per_beat = ticks_per_beat
		self.changes = [(0, 500000, 0.0)]  # tick, microseconds per quarter, seconds at that tick
		for tick, message in events:
			if message.type != "set_tempo":
				continue
			start, tempo, seconds = self.changes[-1]
			at = seconds + (tick - start) * tempo / 1e6 / ticks_per_beat
			if tick == start:
				self.changes[-1] = (tick, message.tempo, seconds)
			else:
				self.changes.append((tick, message.tempo, at))

	def seconds(self, tick):
		start, tempo, at = self.changes[0]
		for change in self.changes:
			if change[0] > tick:
				break
			start, tempo, at = change
		return at + (tick - start) * tempo / 1e6 / self.ticks_per_beat


def beat_length(numerator, denominator, ticks_per_beat):
	"""Ticks per beat and beats per bar for a time signature (see the note at the top on 6/8)."""
	note = ticks_per_beat * 4 / denominator
	if denominator >= 8 and numerator % 3 == 0 and numerator > 3:
		return note * 3, numerator // 3
	return note, numerator


def beat_ticks(events, ticks_per_beat, end_tick):
	"""(tick, position in bar from 1) for every beat up to end_tick; a bar starts at each time
	signature."""
	signatures = [(0, 4, 4)]
	for tick, message in events:
		if message.type == "time_signature":
			if tick == signatures[-1][0]:
				signatures[-1] = (tick, message.numerator, message.denominator)
			else:
				signatures.append((tick, message.numerator, message.denominator))
	beats = []
	for index, (start, numerator, denominator) in enumerate(signatures):
		stop = signatures[index + 1][0] if index + 1 < len(signatures) else end_tick + 1
		length, per_bar = beat_length(numerator, denominator, ticks_per_beat)
		n = 0
		while start + n * length < stop and start + n * length <= end_tick:
			beats.append((start + n * length, n % per_bar + 1, per_bar))
			n += 1
	return beats


def ground_truth(midi_path, cut_seconds):
	"""The beats (seconds, position, beats in that bar) from the first note-on to the last
	note-off or the cut, and the span of the notes."""
	midi = mido.MidiFile(midi_path)
	events = absolute_events(midi)
	tempo = TempoMap(events, midi.ticks_per_beat)
	ons = [tick for tick, m in events if m.type == "note_on" and m.velocity > 0]
	offs = [tick for tick, m in events if m.type == "note_off" or (m.type == "note_on" and m.velocity == 0)]
	first = tempo.seconds(min(ons))
	last = min(tempo.seconds(max(offs + ons)), cut_seconds)
	end_tick = max(offs + ons)
	beats = []
	for tick, position, per_bar in beat_ticks(events, midi.ticks_per_beat, end_tick):
		seconds = tempo.seconds(tick)
		# A hair of slack, so a beat on the first note's own tick is not lost to rounding.
		if first - 1e-6 <= seconds <= last + 1e-6:
			beats.append((seconds, position, per_bar))
	return beats, first, last


# --- rendering -----------------------------------------------------------------------------------

def render(midi_path, wav_path):
	"""fluidsynth's offline render (-F, no audio device, no MIDI input, no shell): the same
	file gives the same samples every time."""
	subprocess.run(["fluidsynth", "-ni", "-q", "-F", wav_path, "-r", str(RATE), "-g", "0.6", SOUNDFONT, midi_path],
		check=True, stdout=subprocess.DEVNULL)


def cut_wav(wav_path, seconds):
	"""Truncates the WAV to `seconds`, no fade. Returns its length in seconds."""
	with wave.open(wav_path, "rb") as source:
		params = source.getparams()
		frames = min(source.getnframes(), int(round(seconds * source.getframerate())))
		data = source.readframes(frames)
	with wave.open(wav_path, "wb") as target:
		target.setparams(params)
		target.writeframes(data)
	return frames / params.framerate


def median_tempo(times):
	gaps = [b - a for a, b in zip(times, times[1:])]
	return 60.0 / statistics.median(gaps) if gaps else 0.0


def build_track(folder, name, style, midi_path):
	wav = os.path.join(folder, name + ".wav")
	beats_file = os.path.join(folder, name + ".beats")
	meta_file = os.path.join(folder, name + ".meta.json")
	if all(os.path.exists(f) for f in (wav, beats_file, meta_file)):
		return False
	with tempfile.TemporaryDirectory(dir=folder) as scratch:
		rendered = os.path.join(scratch, "render.wav")
		render(midi_path, rendered)
		length = cut_wav(rendered, MAX_SECONDS)
		beats, first, last = ground_truth(midi_path, min(length, MAX_SECONDS))
		times = [b[0] for b in beats]
		bar_sizes = [b[2] for b in beats]
		meta = {
			"name": name,
			"style": style,
			"source": os.path.basename(midi_path),
			"seconds": round(length, 4),
			"cut": length >= MAX_SECONDS - 1e-3,
			"first_note": round(first, 4),
			"last_note": round(last, 4),
			"beats": len(beats),
			"beats_per_bar": statistics.mode(bar_sizes),
			"median_bpm": round(median_tempo(times), 3),
			"min_bpm": round(min(60.0 / (b - a) for a, b in zip(times, times[1:])), 3),
			"max_bpm": round(max(60.0 / (b - a) for a, b in zip(times, times[1:])), 3),
		}
		with open(os.path.join(scratch, "beats"), "w") as f:
			for seconds, position, _ in beats:
				f.write("%.6f\t%d\n" % (seconds, position))
		with open(os.path.join(scratch, "meta"), "w") as f:
			json.dump(meta, f, indent=1)
			f.write("\n")
		# The WAV last: its presence with the other two is what marks the track done.
		os.replace(os.path.join(scratch, "beats"), beats_file)
		os.replace(os.path.join(scratch, "meta"), meta_file)
		os.replace(rendered, wav)
	return True


# --- tracks written here -------------------------------------------------------------------------

class Song:
	"""A type-0 MIDI file built from notes at absolute ticks."""

	PPQ = 480

	def __init__(self, bpm, numerator=4, denominator=4):
		self.events = []  # (tick, order, message); order puts meta before note-offs before note-ons
		self.tempo(0, bpm)
		self.events.append((0, 0, mido.MetaMessage("time_signature", numerator=numerator, denominator=denominator)))
		self.beats_per_bar = numerator

	def tempo(self, tick, bpm):
		self.events.append((int(round(tick)), 0, mido.MetaMessage("set_tempo", tempo=int(round(mido.bpm2tempo(bpm))))))

	def program(self, channel, program):
		self.events.append((0, 1, mido.Message("program_change", channel=channel, program=program)))
		self.control(channel, 7, 127)  # full channel volume: the soundfont's default mix is quiet

	def drums(self):
		self.control(DRUMS, 7, 127)

	def control(self, channel, control, value):
		self.events.append((0, 1, mido.Message("control_change", channel=channel, control=control, value=value)))

	def bend(self, channel, pitch):
		self.events.append((0, 1, mido.Message("pitchwheel", channel=channel, pitch=pitch)))

	def note(self, channel, beat, beats, key, velocity):
		"""A note from `beat` (in quarters from the start) lasting `beats`."""
		start = int(round(beat * self.PPQ))
		stop = max(start + 1, int(round((beat + beats) * self.PPQ)))
		velocity = max(1, min(127, int(velocity)))
		self.events.append((start, 3, mido.Message("note_on", channel=channel, note=key, velocity=velocity)))
		self.events.append((stop, 2, mido.Message("note_off", channel=channel, note=key, velocity=0)))

	def chord(self, channel, beat, beats, keys, velocity):
		for key in keys:
			self.note(channel, beat, beats, key, velocity)

	def save(self, path):
		midi = mido.MidiFile(type=0, ticks_per_beat=self.PPQ)
		track = mido.MidiTrack()
		tick = 0
		for at, _, message in sorted(self.events, key=lambda e: (e[0], e[1])):
			track.append(message.copy(time=at - tick))
			tick = at
		track.append(mido.MetaMessage("end_of_track", time=self.PPQ))
		midi.tracks.append(track)
		midi.save(path)


def power_chord(root):
	return [root, root + 7, root + 12]


def rock(random_source):
	"""Distorted guitar power chords on eighths, kick on 1 and 3, snare on 2 and 4, bass guitar;
	two bars of guitar alone first."""
	song = Song(132)
	song.drums()
	guitar, bass = 0, 1
	song.program(guitar, 30)  # distortion guitar
	song.program(bass, 33)    # finger bass
	roots = [40, 36, 43, 38]  # E C G D
	bars = 28
	for bar in range(bars):
		root = roots[(bar // 2) % 4]
		start = bar * 4
		for eighth in range(8):
			beat = start + eighth / 2
			accent = 100 if eighth % 2 == 0 else 84
			song.chord(guitar, beat, 0.42, power_chord(root), accent + random_source.randint(-6, 6))
			if bar >= 2:
				song.note(bass, beat, 0.45, root - 12, 92 + random_source.randint(-6, 6))
		if bar < 2:
			continue
		if bar % 4 == 2:
			song.note(DRUMS, start, 1.5, CRASH, 100)
		for beat in range(4):
			song.note(DRUMS, start + beat, 0.25, KICK if beat % 2 == 0 else SNARE, 112 + random_source.randint(-6, 6))
		for eighth in range(8):
			song.note(DRUMS, start + eighth / 2, 0.2, CLOSED_HAT, (90 if eighth % 2 == 0 else 66) + random_source.randint(-5, 5))
	song.note(DRUMS, bars * 4, 2, CRASH, 110)
	song.chord(guitar, bars * 4, 2, power_chord(40), 100)
	return song


def hip_hop(random_source):
	"""Half time at 86 bpm: a syncopated kick, the snare on 3 only, hats on eighths with sixteenth
	rolls, electric piano chords and a synth bass following the kick; two bars of keys and hats
	first."""
	song = Song(86)
	song.drums()
	keys, bass = 0, 1
	song.program(keys, 4)   # electric piano
	song.program(bass, 38)  # synth bass
	chords = [[57, 60, 64, 67], [53, 57, 60, 64], [55, 59, 62, 65], [52, 55, 59, 62]]
	kick_patterns = [[0, 3, 10, 11], [0, 6, 10, 14]]  # sixteenths of the bar
	roots = [33, 29, 31, 28]
	bars = 18
	for bar in range(bars):
		start = bar * 4
		song.chord(keys, start, 3.8, chords[bar % 4], 70 + random_source.randint(-5, 5))
		for eighth in range(8):
			song.note(DRUMS, start + eighth / 2, 0.2, CLOSED_HAT, (80 if eighth % 2 == 0 else 58) + random_source.randint(-6, 6))
		if bar % 2 == 1:  # a sixteenth roll into the next bar
			for sixteenth in (13, 15):
				song.note(DRUMS, start + sixteenth / 4, 0.1, CLOSED_HAT, 52 + random_source.randint(-6, 6))
		if bar < 2:
			continue
		for sixteenth in kick_patterns[bar % 2]:
			song.note(DRUMS, start + sixteenth / 4, 0.25, KICK, 115 + random_source.randint(-5, 5))
			song.note(bass, start + sixteenth / 4, 0.5, roots[bar % 4], 100)
		song.note(DRUMS, start + 2, 0.25, SNARE, 118)
	return song


def drum_and_bass(random_source):
	"""Two-step at 174 bpm: kick on 1 and the and of 3, snare on 2 and 4, sixteenth hats, a
	reese-like bass of two detuned saws, a pad; four bars (under six seconds) of pad and hats
	first."""
	song = Song(174)
	song.drums()
	saw_low, saw_high, pad = 0, 1, 2
	song.program(saw_low, 81)  # sawtooth lead, played low
	song.program(saw_high, 81)
	song.bend(saw_high, 400)   # a few cents sharp: the beating of a reese
	song.program(pad, 89)      # warm pad
	roots = [26, 26, 29, 24]
	bars = 36
	for bar in range(bars):
		start = bar * 4
		if bar % 4 == 0:
			chord = [[50, 53, 57], [46, 50, 53], [48, 52, 55], [45, 48, 52]][(bar // 4) % 4]
			song.chord(pad, start, 15.8, chord, 60)
		for sixteenth in range(16):
			velocity = (78 if sixteenth % 2 == 0 else 52) + random_source.randint(-8, 8)
			song.note(DRUMS, start + sixteenth / 4, 0.1, CLOSED_HAT, velocity)
		if bar < 4:
			continue
		song.note(DRUMS, start, 0.25, KICK, 120)
		song.note(DRUMS, start + 2.5, 0.25, KICK, 112)
		song.note(DRUMS, start + 1, 0.25, SNARE, 120)
		song.note(DRUMS, start + 3, 0.25, SNARE, 120)
		if random_source.random() < 0.4:
			song.note(DRUMS, start + 3.75, 0.1, SNARE, 50)  # a ghost note
		if bar % 2 == 0:
			root = roots[(bar // 2) % 4]
			for channel in (saw_low, saw_high):
				song.note(channel, start, 6.5, root, 96)
	return song


def ballad(random_source):
	"""Piano and strings with rubato: the tempo drifts smoothly between 66 and 78 bpm through a
	tempo change every eighth; a soft kick on the first beat of some bars is all the percussion;
	two bars of piano alone first."""
	song = Song(72)
	song.drums()
	piano, strings = 0, 1
	song.program(piano, 0)
	song.program(strings, 48)
	progression = [[48, 52, 55], [45, 48, 52], [41, 45, 48], [43, 47, 50]]  # C Am F G
	bars = 15
	for eighth in range(bars * 8 + 8):
		beat = eighth / 2
		# Two slow waves, so the drift does not repeat bar by bar.
		bpm = 72 + 5.8 * math.sin(2 * math.pi * beat / 22) + 1.8 * math.sin(2 * math.pi * beat / 7.3)
		song.tempo(beat * Song.PPQ, bpm)
	for bar in range(bars):
		start = bar * 4
		chord = progression[bar % 4]
		for eighth in range(8):
			key = chord[eighth % 3] + 12 * (1 + (eighth // 3) % 2)
			song.note(piano, start + eighth / 2, 0.9, key, (72 if eighth % 4 == 0 else 56) + random_source.randint(-6, 6))
		song.note(piano, start, 3.9, chord[0] - 12, 70)
		if bar >= 2:
			song.chord(strings, start, 3.95, [k + 12 for k in chord], 58)
			if bar % 2 == 0:
				song.note(DRUMS, start, 0.5, KICK, 58)
	song.chord(piano, bars * 4, 4, [36, 48, 52, 55, 60], 70)
	return song


def swing(random_source):
	"""Swing at 150 bpm: the ride's ding, ding-a ding with the upbeat two thirds through the
	beat, pedal hi-hat on 2 and 4, a walking bass and comping piano; two bars of ride and hi-hat
	first."""
	song = Song(150)
	song.drums()
	bass, piano = 0, 1
	song.program(bass, 32)  # acoustic bass
	song.program(piano, 0)
	# ii-V-I-VI in F: the chord tones a walking line steps through.
	changes = [([43, 46, 50, 53], [55, 58, 60, 65]), ([36, 40, 43, 46], [52, 55, 58, 62]),
		([41, 45, 48, 52], [57, 60, 64, 65]), ([38, 42, 45, 48], [54, 57, 60, 62])]
	bars = 32
	for bar in range(bars):
		start = bar * 4
		line, voicing = changes[bar % 4]
		for beat in range(4):
			song.note(DRUMS, start + beat, 0.3, RIDE, 92 + random_source.randint(-6, 6))
			if beat % 2 == 1:
				song.note(DRUMS, start + beat, 0.2, PEDAL_HAT, 88)
				song.note(DRUMS, start + beat + 2 / 3, 0.2, RIDE, 70 + random_source.randint(-6, 6))
		if bar < 2:
			continue
		for beat in range(4):
			key = line[beat] if random_source.random() < 0.8 else line[beat] + random_source.choice([-1, 2])
			song.note(bass, start + beat, 0.9, key, 96 + random_source.randint(-6, 6))
		for at in random_source.sample([0, 2 / 3 + 1, 2, 2 / 3 + 2, 3], 2):
			song.chord(piano, start + at, 0.3, voicing, 66 + random_source.randint(-6, 6))
	return song


def waltz(random_source):
	"""A waltz at 160 bpm in 3/4: bass on 1, chords on 2 and 3, a violin melody from the third
	bar; two bars of the oom-pah-pah alone first."""
	song = Song(160, 3, 4)
	bass, chords, melody = 0, 1, 2
	song.program(bass, 58)     # tuba
	song.program(chords, 21)   # accordion
	song.program(melody, 40)   # violin
	progression = [(36, [52, 55, 60]), (43, [53, 55, 59]), (43, [50, 53, 59]), (36, [52, 55, 60]),
		(41, [53, 57, 60]), (36, [52, 55, 60]), (43, [50, 55, 59]), (36, [48, 52, 55])]
	scale = [60, 62, 64, 65, 67, 69, 71, 72, 74, 76]
	bars = 48
	step = 4
	for bar in range(bars):
		start = bar * 3
		root, chord = progression[bar % 8]
		song.note(bass, start, 0.9, root, 100)
		for beat in (1, 2):
			song.chord(chords, start + beat, 0.5, chord, 74 + random_source.randint(-5, 5))
		if bar < 2:
			continue
		lengths = random_source.choice([[3], [2, 1], [1, 1, 1], [1.5, 0.5, 1]])
		at = 0.0
		for length in lengths:
			step = max(0, min(len(scale) - 1, step + random_source.choice([-2, -1, 1, 1, 2])))
			song.note(melody, start + at, length * 0.95, scale[step], 84 + random_source.randint(-6, 6))
			at += length
	song.note(bass, bars * 3, 2, 36, 100)
	song.chord(chords, bars * 3, 2, [48, 52, 55, 60], 80)
	return song


GENERATED = [
	("gen_rock_132", "rock, distorted guitar", rock),
	("gen_hiphop_86", "half-time hip hop", hip_hop),
	("gen_dnb_174", "drum and bass", drum_and_bass),
	("gen_ballad_rubato", "rubato ballad", ballad),
	("gen_swing_150", "swing", swing),
	("gen_waltz_160", "waltz, 3/4", waltz),
]


def main():
	parser = argparse.ArgumentParser(description="Builds the beat-tracking benchmark's corpus.")
	parser.add_argument("folder", nargs="?", default="build/beat-corpus")
	folder = parser.parse_args().folder
	for tool in ("fluidsynth",):
		if shutil.which(tool) is None:
			sys.exit("beat-corpus: %s is missing: run scripts/setup.sh --beats" % tool)
	for needed in (SOUNDFONT, OPENMSX):
		if not os.path.exists(needed):
			sys.exit("beat-corpus: %s is missing: run scripts/setup.sh --beats" % needed)
	os.makedirs(folder, exist_ok=True)
	made = 0
	for name, style in ARRANGEMENTS:
		made += build_track(folder, name, style, os.path.join(OPENMSX, name + ".mid"))
	for seed, (name, style, compose) in enumerate(GENERATED, start=1):
		midi_path = os.path.join(folder, name + ".mid")
		compose(random.Random(seed)).save(midi_path)
		made += build_track(folder, name, style, midi_path)
	print("beat-corpus: %d tracks in %s (%d made now)" % (len(ARRANGEMENTS) + len(GENERATED), folder, made))


if __name__ == "__main__":
	main()
