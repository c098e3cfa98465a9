// `emberlich analyse`: what a render makes of a music track, as a picture and, frame by frame,
// as CSV, read with the render's own audio options so it shows exactly what that render uses;
// and, for a script, the beats it found, one row each.

#include "tools/analyse/AnalysisPlot.h"
#include "tools/analyse/BeatList.h"
#include "tools/analyse/FrameTable.h"
#include "tools/audio/TrackOverview.h"
#include "tools/base/FileBeside.h"
#include "tools/base/StopSignal.h"
#include "tools/base/TextFile.h"
#include "tools/base/SameFile.h"
#include "tools/cli/AudioOptions.h"
#include "tools/cli/Command.h"
#include "tools/cli/SharedOptions.h"
#include "tools/image/PngFile.h"
#include "tools/output/FfmpegRun.h"
#include "tools/output/OutputPath.h"
#include "tools/output/WritesOver.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace tools {
namespace {

constexpr ImageSize kDefaultPlotSize{ 1600, 600 };

struct AnalyseOptions {
	audio::AudioOptions audio;  // the track is the command's one argument
	std::optional<float> bpm;
	std::string output = "analysis.png";
	std::string csv;  // empty: no table
	std::string beats;  // empty: no list of beats
	double fps = kDefaultFps;
	ImageSize size = kDefaultPlotSize;
	bool quiet = false;
};

std::optional<ImageSize> plotSize(const std::string& text, std::string* error)
{
	const std::optional<ImageSize> size = parseImageSize(text, error);
	if (size && (size->width < kMinPlotWidth || size->height < kMinPlotHeight)) {
		*error = "'" + text + "' is too small: the picture needs at least " + std::to_string(kMinPlotWidth) + "x"
			+ std::to_string(kMinPlotHeight);
		return std::nullopt;
	}
	return size;
}

// The track is the command's argument, so the rows that say how it is read need nothing.
OptionRows analyseRows(AnalyseOptions* options)
{
	OptionRow track = valueRow("TRACK", "", "",
		"the track (" + readableTracksText() + "), read as `emberlich render --audio TRACK`\nreads it");
	track.read = readInto<std::string>(&options->audio.file, fileName);
	track.required = true;
	OptionRow output = valueRow("-o,--output", "OUT.png", "output",
		"the picture (default " + options->output + "): the waveform, the levels of the\n"
		"bass, mid and treble bands, the Audio Level in effect, the grid's tempo\n"
		"and the tracker's confidence, under the beat grid (downbeats taller),\n"
		"with the tempo found in its title line");
	output.read = readInto<std::string>(&options->output, fileName);
	OptionRow size = valueRow("--size", "WxH", "output",
		"size of the picture in pixels (default " + sizeText(options->size) + ", at least "
			+ sizeText({ kMinPlotWidth, kMinPlotHeight }) + ")");
	size.read = readInto<ImageSize>(&options->size, plotSize);
	OptionRow csv = valueRow("--csv", "FILE", "output",
		"also a table with a header row and one row per frame at --fps, at the\n"
		"frame's own time k / fps as a render reads it: seconds, the level of\n"
		"each band (bass, mid, treble, all, as --audio-band would make it, with\n"
		"--audio-gain), level (the Audio Level in effect), beat_phase and\n"
		"bar_phase (0 on each beat and downbeat, below 1),\n"
		"bpm (the grid's tempo at that beat) and confidence (how sure the\n"
		"tracker is of the beats in the seconds around the frame, 0 to 1)");
	csv.read = readInto<std::string>(&options->csv, fileName);
	OptionRow beats = valueRow("--beats", "FILE", "output",
		"also a list of the beats from the start of the track to its end, after a\n"
		"header row: seconds, and downbeat (1 on a bar's first beat, else 0)");
	beats.read = readInto<std::string>(&options->beats, fileName);
	OptionRow fps = fpsRow(&options->fps,
		"rows per second of the table (default " + numberText(options->fps) + "; 29.97 and 59.94 are the exact\n"
		"NTSC rates, as a render takes them)");
	fps.group = "output";
	fps.needs = { { "--csv", "" } };
	OptionRow quiet = quietRow(&options->quiet, "no summary line and no warning; errors are still printed");
	OptionRow bpm = bpmRow(&options->bpm,
		"that replaces the tracked tempo, as in a\n"
		"render: the onsets still place its beats and bars, or --first-beat does");
	bpm.group = "audio";
	return joinRows({ { track, output, size, csv, fps, beats, quiet }, audio::levelRows(&options->audio, {}),
		audio::gridRows(&options->audio, {}), { bpm } });
}

const char* const kAnalyseFooter =
	"Reads TRACK, the command's one argument, as `emberlich render --audio TRACK` with the\n"
	"same options reads it: the level of each band, the Audio Level sent to the plugin and\n"
	"the beat grid, as a picture and, with --csv, frame by frame.\n"
	"\n"
	"examples:\n"
	"  emberlich analyse song.mp3\n"
	"  emberlich analyse song.mp3 --audio-band treble --bpm 124 -o song.png --csv song.csv\n"
	"  emberlich analyse song.mp3 --beats song-beats.csv";

// A CSV file `option` writes: not over the track, and in a folder that takes it.
bool checkTextOutput(const std::string& option, const std::string& path, const std::vector<NamedFile>& track,
	std::string* error)
{
	const OutputPath text{ OutputKind::Png, path, "csv", folderOf(path) };
	if (const std::optional<std::string> refusal = inputWrittenOver(option, text, 0, 0, track)) {
		*error = *refusal;
		return false;
	}
	return checkFolderWritable(folderOf(path), error);
}

// The beats --beats lists: the grid's, from the start of the track to its end.
std::vector<audio::GridBeat> trackBeats(const audio::TrackOverview& overview)
{
	return overview.cues.grid().beatsBetween(0.0, overview.seconds());
}

// Every check that needs no decoding, so a bad name costs nothing and leaves nothing behind.
bool checkOutputs(const AnalyseOptions& options, std::string* error)
{
	const std::optional<OutputPath> picture = classifyOutput(options.output, error);
	if (!picture)
		return false;
	if (picture->kind != OutputKind::Png) {
		*error = "-o: the picture is one .png file, not '" + options.output + "'";
		return false;
	}
	if (!checkFolderWritable(picture->folder, error))
		return false;
	const std::vector<NamedFile> track = { { "TRACK", options.audio.file } };
	if (const std::optional<std::string> refusal = inputWrittenOver("-o", *picture, 0, 0, track)) {
		*error = *refusal;
		return false;
	}
	if (!options.csv.empty()) {
		if (sameFile(options.csv, options.output)) {
			*error = "--csv: the table needs a name other than the picture's";
			return false;
		}
		if (!checkTextOutput("--csv", options.csv, track, error))
			return false;
	}
	if (!options.beats.empty()) {
		if (sameFile(options.beats, options.output)) {
			*error = "--beats: the list needs a name other than the picture's";
			return false;
		}
		if (!options.csv.empty() && sameFile(options.beats, options.csv)) {
			*error = "--beats: the list needs a name other than the table's";
			return false;
		}
		if (!checkTextOutput("--beats", options.beats, track, error))
			return false;
	}
	return true;
}

// What a render says of the samples that were not numbers, of a tempo --bpm-range left out and
// of a tempo the tracker was unsure of: the reading's own words.
void warnIfUnsure(const audio::TrackOverview& overview, const AnalyseOptions& options)
{
	if (options.quiet)
		return;
	for (const std::optional<std::string>& warning : { overview.soundWarning(), overview.tempoWarning() }) {
		if (warning)
			std::fprintf(stderr, "emberlich analyse: warning: %s\n", warning->c_str());
	}
}

class AnalyseCommand : public Command {
public:
	explicit AnalyseCommand(CLI::App* app)
	{
		addRows(app, analyseRows(&options_));
		addFooter(app, kAnalyseFooter);
	}

	int run() override
	{
		catchStopSignals();
		std::string error;
		if (!checkOutputs(options_, &error))
			fail(kExitUsage, error);
		const std::unique_ptr<LabelFont> font = orFail(
			LabelFont::open(defaultLabelFontPath(), plotLabelPixels(options_.size), &error), kExitFailed, error);
		// A track that cannot be read is the command line's fault, as it is for a render.
		const std::optional<audio::TrackOverview> overview = audio::overviewTrack(options_.audio, options_.bpm, &error);
		failIfStopped();
		if (!overview)
			fail(kExitUsage, error);
		warnIfUnsure(*overview, options_);
		const std::string others = writeFiles(*overview, *font);
		if (!options_.quiet) {
			std::printf("wrote %s%s: %s\n", options_.output.c_str(), others.c_str(),
				audio::trackSummary(overview->file, overview->cues).c_str());
		}
		return kExitOk;
	}

private:
	// A track of hours takes minutes; a stop asked for meanwhile ends the command, writing nothing.
	static void failIfStopped()
	{
		if (stopAsked())
			fail(128 + stopSignal(), std::string("stopped by ") + stopSignalName(stopSignal()) + "; nothing was written");
	}

	// The picture, the table and the list of beats appear together or not at all: each is
	// written beside its name before any takes the place of an older one. Returns what the
	// closing line adds after the picture: " and FILE (N rows at R fps)" for the table, " and
	// FILE (N beats)" for the list, or nothing.
	std::string writeFiles(const audio::TrackOverview& overview, const LabelFont& font) const
	{
		std::string error;
		std::string said;
		FileBeside picture(options_.output, "png");
		if (!writePngBeside(picture, plotTrack(overview, font, options_.size), &error))
			fail(kExitFailed, error);
		std::vector<FileBeside*> files = { &picture };
		std::optional<FileBeside> table;
		if (!options_.csv.empty()) {
			table.emplace(options_.csv, "csv");
			if (!writeTextBeside(*table, audio::frameTable(overview, options_.fps), &error))
				fail(kExitFailed, error);
			files.push_back(&*table);
			char rows[64];
			std::snprintf(rows, sizeof rows, " (%ld rows at %g fps)", overview.framesFor(options_.fps), options_.fps);
			said += " and " + options_.csv + rows;
		}
		std::optional<FileBeside> list;
		if (!options_.beats.empty()) {
			const std::vector<audio::GridBeat> beats = trackBeats(overview);
			list.emplace(options_.beats, "csv");
			if (!writeTextBeside(*list, audio::beatList(beats), &error))
				fail(kExitFailed, error);
			files.push_back(&*list);
			said += " and " + options_.beats + " (" + std::to_string(beats.size()) + " beats)";
		}
		if (!publishTogether(files, &error))
			fail(kExitFailed, error);
		return said;
	}

	AnalyseOptions options_;
};

}  // namespace

std::unique_ptr<Command> defineAnalyse(CLI::App* app)
{
	return std::make_unique<AnalyseCommand>(app);
}

}  // namespace tools
