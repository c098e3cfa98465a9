#!/usr/bin/python3
# Scores the beat-tracking benchmark's results against the corpus's ground truth with mir_eval and
# prints the table scripts/beat-bench.sh shows, writing it as TSV too.
#
#   scripts/beat-score.py CORPUS RESULTS TSV
#
# CORPUS is what scripts/beat-corpus.py built. RESULTS holds, for each track NAME, what the runs
# left: NAME.ours.csv (`emberlich analyse --beats`: "seconds,downbeat"), NAME.ours.out (its summary
# line), NAME.aubio.txt (`aubio beat`: one time a line), and times.tsv ("NAME<TAB>TOOL<TAB>seconds").
#
# How it scores, the usual way: mir_eval.beat.trim_beats drops every beat before 5 s, of the truth
# and of the estimate, before the F-measure (a beat within 70 ms), CMLt and AMLt (continuity:
# the right metrical level only, or any of double, half or the offbeat) and, on the downbeats
# alone, the downbeat F-measure. Beats an estimate places outside the span of the notes (a silent
# lead-in, the release tail after the last note) are not counted against either tracker, as the
# truth has none there. The tempo is right when the median interval between the estimate's beats
# is within 4% of the truth's median. A result that is missing or unreadable (no header, a time
# that is not a finite number) is scored as no beats found, said on stderr, and makes the exit
# status non-zero once the table is out.

import json
import os
import statistics
import sys
import warnings

import mir_eval
import numpy

TEMPO_TOLERANCE = 0.04
SPAN_SLACK = 0.07  # the F-measure's window: a beat just outside the notes still finds its match


def read_truth(path):
	times, downbeats = [], []
	with open(path) as f:
		for line in f:
			seconds, position = line.split("\t")
			times.append(float(seconds))
			if int(position) == 1:
				downbeats.append(float(seconds))
	return numpy.array(times), numpy.array(downbeats)


NO_BEATS = (numpy.array([]), numpy.array([]))
failures = []


def unreadable(path, why):
	"""A result that is missing or not what its tool writes counts as no beats found."""
	print("beat-score: %s: %s; scored as no beats" % (path, why), file=sys.stderr)
	failures.append(path)
	return NO_BEATS


def finite_times(texts):
	"""The times in order, or None when one is not a finite number."""
	try:
		times = [float(text) for text in texts]
	except ValueError:
		return None
	if not all(numpy.isfinite(times)):
		return None
	return numpy.array(sorted(times))


def read_ours(path):
	"""The beats and downbeats of `emberlich analyse --beats`, or None when it wrote none or
	wrote something else."""
	if not os.path.exists(path):
		return unreadable(path, "missing")
	with open(path, errors="replace") as f:
		lines = f.read().splitlines()
	if not lines or lines[0] != "seconds,downbeat":
		return unreadable(path, "no header seconds,downbeat")
	rows = [line.split(",") for line in lines[1:] if line]
	if any(len(row) != 2 or row[1] not in ("0", "1") for row in rows):
		return unreadable(path, "a row is not seconds,0 or seconds,1")
	times = finite_times(row[0] for row in rows)
	downbeats = finite_times(row[0] for row in rows if row[1] == "1")
	if times is None or downbeats is None:
		return unreadable(path, "a time is not a finite number")
	return times, downbeats


def read_aubio(path):
	if not os.path.exists(path):
		return unreadable(path, "missing")
	with open(path, errors="replace") as f:
		times = finite_times(line.split()[0] for line in f if line.strip())
	if times is None:
		return unreadable(path, "a time is not a finite number")
	return times, None  # aubio finds no downbeats


def read_confidence(path):
	"""From the summary line: "... 124.0 bpm (19 beats tracked, confidence 1.40), ..."."""
	if not os.path.exists(path):
		return None
	text = open(path).read()
	at = text.find("confidence ")
	if at < 0:
		return None
	word = text[at + len("confidence "):].split(")")[0].split(",")[0]
	try:
		return float(word)
	except ValueError:
		return None


def within(times, first, last):
	return times[(times >= first - SPAN_SLACK) & (times <= last + SPAN_SLACK)]


def median_bpm(times):
	if len(times) < 2:
		return None
	return 60.0 / float(numpy.median(numpy.diff(times)))


def score(truth, estimate, meta):
	"""The figures of one tracker on one track; None for each one it cannot have."""
	reference, reference_downbeats = truth
	times, downbeats = estimate
	times = within(times, meta["first_note"], meta["last_note"])
	bpm = median_bpm(times)
	reference = mir_eval.beat.trim_beats(reference)
	trimmed = mir_eval.beat.trim_beats(times)
	_, cmlt, _, amlt = mir_eval.beat.continuity(reference, trimmed)
	figures = {
		"bpm": bpm,
		"f": mir_eval.beat.f_measure(reference, trimmed),
		"cmlt": cmlt,
		"amlt": amlt,
		"tempo_ok": bpm is not None and abs(bpm / meta["median_bpm"] - 1.0) <= TEMPO_TOLERANCE,
		"downbeat_f": None,
	}
	if downbeats is not None:
		downbeats = within(downbeats, meta["first_note"], meta["last_note"])
		figures["downbeat_f"] = mir_eval.beat.f_measure(
			mir_eval.beat.trim_beats(reference_downbeats), mir_eval.beat.trim_beats(downbeats))
	return figures


def read_times(path):
	times = {}
	if os.path.exists(path):
		with open(path) as f:
			for line in f:
				name, tool, seconds = line.rstrip("\n").split("\t")
				times[(name, tool)] = float(seconds)
	return times


COLUMNS = [
	# heading, width, what it shows
	("track", 22), ("style", 30), ("true", 6),
	("bpm", 6), ("F", 5), ("CMLt", 5), ("AMLt", 5), ("downF", 5), ("tempo", 5), ("conf", 5),
	("a.bpm", 6), ("a.F", 5), ("a.CMLt", 6), ("a.AMLt", 6), ("a.tempo", 7),
]


def cell(value, digits=2):
	if value is None:
		return "—"
	if isinstance(value, bool):
		return "yes" if value else "no"
	if isinstance(value, float):
		return "%.*f" % (digits, value)
	return str(value)


def fields(name, meta, ours, confidence, aubio):
	def of(figures, key):
		return None if figures is None else figures[key]
	return [name, meta["style"], meta["median_bpm"],
		of(ours, "bpm"), of(ours, "f"), of(ours, "cmlt"), of(ours, "amlt"), of(ours, "downbeat_f"), of(ours, "tempo_ok"),
		confidence,
		of(aubio, "bpm"), of(aubio, "f"), of(aubio, "cmlt"), of(aubio, "amlt"), of(aubio, "tempo_ok")]


def row_text(values):
	texts = []
	for (heading, width), value in zip(COLUMNS, values):
		digits = 1 if heading in ("true", "bpm", "a.bpm") else 2
		text = cell(value, digits)
		if heading == "style" and len(text) > width:
			text = text[:width - 1] + "…"
		texts.append(text.ljust(width) if heading in ("track", "style") else text.rjust(width))
	return " ".join(texts)


def mean_of(rows, index):
	values = [row[index] for row in rows if row[index] is not None]
	if not values:
		return None
	if isinstance(values[0], bool):
		return "%d/%d" % (sum(values), len(values))
	return statistics.mean(float(v) for v in values)


def main():
	if len(sys.argv) != 4:
		sys.exit("usage: scripts/beat-score.py CORPUS RESULTS TSV")
	corpus, results, tsv = sys.argv[1:]
	warnings.simplefilter("ignore")  # mir_eval warns of every empty list of downbeats
	names = sorted(f[:-len(".meta.json")] for f in os.listdir(corpus) if f.endswith(".meta.json"))
	times = read_times(os.path.join(results, "times.tsv"))
	rows = []
	for name in names:
		meta = json.load(open(os.path.join(corpus, name + ".meta.json")))
		truth = read_truth(os.path.join(corpus, name + ".beats"))
		ours = score(truth, read_ours(os.path.join(results, name + ".ours.csv")), meta)
		aubio = score(truth, read_aubio(os.path.join(results, name + ".aubio.txt")), meta)
		rows.append(fields(name, meta, ours, read_confidence(os.path.join(results, name + ".ours.out")), aubio))

	print("Beats before 5 s are dropped (mir_eval.beat.trim_beats), and beats outside the notes' span;")
	print("F: F-measure within 70 ms; CMLt / AMLt: continuity at the true / any metrical level;")
	print("downF: F-measure of the downbeats; tempo: median beat interval within 4%; a.*: aubio beat.")
	print()
	print(row_text([heading for heading, _ in COLUMNS]))
	for row in rows:
		print(row_text(row))
	means = ["mean", "", None] + [mean_of(rows, i) for i in range(3, len(COLUMNS))]
	means[3] = None  # a mean tempo across tracks says nothing
	means[10] = None
	print(row_text(means))
	ours_seconds = sum(v for (n, tool), v in times.items() if tool == "ours")
	aubio_seconds = sum(v for (n, tool), v in times.items() if tool == "aubio")
	print()
	print("%d tracks; seconds taken in all: emberlich analyse %.1f, aubio beat %.1f"
		% (len(rows), ours_seconds, aubio_seconds))

	with open(tsv + ".part", "w") as f:
		f.write("\t".join([heading for heading, _ in COLUMNS] + ["seconds", "a.seconds"]) + "\n")
		for row in rows:
			values = ["" if v is None else ("%.4f" % v if isinstance(v, float) else str(v)) for v in row]
			values = [("1" if v == "True" else "0" if v == "False" else v) for v in values]
			for tool in ("ours", "aubio"):
				seconds = times.get((row[0], tool))
				values.append("" if seconds is None else "%.3f" % seconds)
			f.write("\t".join(values) + "\n")
	os.replace(tsv + ".part", tsv)
	if failures:
		sys.exit("beat-score: %d results were missing or unreadable" % len(failures))


if __name__ == "__main__":
	main()
