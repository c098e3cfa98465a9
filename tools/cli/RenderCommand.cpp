// `emberlich render`: stills, PNG sequences and clips of a source plugin, driven through plugMain.

#include "tools/base/FileBeside.h"
#include "tools/cli/Commands.h"
#include "tools/params/BuildSchedule.h"
#include "tools/output/FrameWriter.h"
#include "tools/output/LoopCrossfade.h"
#include "tools/output/OutputPath.h"
#include "tools/params/ParamFiles.h"
#include "tools/params/ParamSchedule.h"
#include "tools/session/PluginSession.h"
#include "tools/base/ProgressBar.h"
#include "tools/session/RenderInstance.h"
#include "tools/cli/CommandOptions.h"
#include "tools/base/StopSignal.h"
#include "tools/base/TimeEstimate.h"
#include "tools/audio/RenderAudio.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {
namespace {

int fail(int code, const std::string& message)
{
	std::fprintf(stderr, "emberlich render: %s\n", message.c_str());
	return code;
}

bool isFolder(const std::string& path)
{
	struct stat info {};
	return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Every check that needs no plugin, so a bad name costs nothing and leaves nothing behind. A
// sequence's own folder may be missing when the folder it goes in can take it: it is made just
// before the first frame (`*makeFolder`).
std::optional<OutputPath> checkedOutput(const RenderOptions& options, bool* makeFolder, std::string* error)
{
	std::optional<OutputPath> output = classifyOutput(options.output, error);
	if (!output)
		return std::nullopt;
	if (output->kind == OutputKind::Png && options.frames > 1) {
		*error = std::to_string(options.frames) + " frames need a sequence name such as frames/fire_%04d.png "
			"or a video name, not '" + options.output + "'";
		return std::nullopt;
	}
	*makeFolder = output->kind == OutputKind::Sequence && !isFolder(output->folder)
		&& isFolder(folderOf(output->folder));
	if (!checkFolderWritable(*makeFolder ? folderOf(output->folder) : output->folder, error)) {
		if (output->kind == OutputKind::Sequence && !*makeFolder)
			*error += " (a sequence's own folder is made when missing, not the folders above it)";
		return std::nullopt;
	}
	if (!options.savePreset.empty() && !checkFolderWritable(folderOf(options.savePreset), error)) {
		*error = "--save-preset: " + *error;
		return std::nullopt;
	}
	return output;
}

// A folder made for a sequence goes again if no frame lands in it (rmdir keeps a full one).
struct MadeFolder {
	std::string path;
	~MadeFolder()
	{
		if (!path.empty())
			rmdir(path.c_str());
	}
};

void noteSlowRate(const FrameOptions& frame)
{
	if (frame.quiet || 1.0 / frame.fps <= kLargestPluginStep)
		return;
	std::fprintf(stderr,
		"emberlich render: note: below 10 fps the plugin still steps only 0.1 s per frame, "
		"so %g fps plays slower than real time\n",
		frame.fps);
}

std::string writtenNames(const OutputPath& output, long frames)
{
	if (output.kind != OutputKind::Sequence)
		return output.path;
	const std::string first = sequenceFileName(output, 0);
	return frames == 1 ? first : first + " to " + sequenceFileName(output, static_cast<int>(frames - 1));
}

// What a stop left: a sequence keeps its whole frames, a clip or a still is not written at all.
std::string stopReport(const OutputPath& output, long written, long total)
{
	std::string report = std::string("stopped by ") + stopSignalName(stopSignal()) + " after " + std::to_string(written)
		+ " of " + std::to_string(total) + (total == 1 ? " frame; " : " frames; ");
	if (output.kind != OutputKind::Sequence)
		return report + output.path + " was not written";
	if (written == 0)
		return report + "nothing was written";
	return report + "kept " + std::to_string(written) + (written == 1 ? " frame, " : " frames, ")
		+ writtenNames(output, written);
}

// The shell's convention for a command ended by a signal.
int stopExitCode()
{
	return 128 + stopSignal();
}

// What the track is and what was found in it, and, once, that a GIF or PNGs carry no sound.
void noteTrack(const audio::RenderAudio& track, const OutputPath& output, bool quiet)
{
	if (quiet)
		return;
	std::fprintf(stderr, "emberlich render: track %s\n", track.summary().c_str());
	if (const std::optional<std::string> warning = track.warning())
		std::fprintf(stderr, "emberlich render: warning: %s\n", warning->c_str());
	if (!clipTakesAudio(output))
		std::fprintf(stderr, "emberlich render: note: %s no sound; the track only drives the fire\n",
			output.kind == OutputKind::Video ? "a GIF has" : "PNGs have");
}

// Clip time of a written frame: frames are 1/fps apart, the first at 0.
double frameSeconds(long frame, double fps)
{
	return static_cast<double>(frame) / fps;
}

// A loop's crossfade, judged before the plugin loads; zero frames without --loop.
std::optional<long> checkedLoop(const RenderOptions& options, const OutputPath& output, std::string* error)
{
	if (!options.loop) {
		if (options.loopBlend)
			*error = "--loop-blend: needs --loop";
		return options.loopBlend ? std::nullopt : std::optional<long>(0);
	}
	if (output.kind == OutputKind::Png) {
		*error = "--loop: a still does not loop; write a clip (NAME.mp4, .webm, .mov, .gif) or a sequence "
				 "(frames/fire_%04d.png) with --frames";
		return std::nullopt;
	}
	if (!options.audio.file.empty()) {
		*error = "--loop: a clip with --audio carries the track's sound, which does not loop; leave out one of them";
		return std::nullopt;
	}
	return loopBlendFrames(options.frames, options.frame.fps, options.loopBlend, options.size, error);
}

// The values the plugin reports after each written frame, a line per frame: for tests that
// check what reached the plugin.
class ParamLog {
public:
	ParamLog(const std::string& path, const std::vector<host::ParamDesc>& params) : file_(path)
	{
		file_ << "frame\tseconds";
		for (const host::ParamDesc& desc : params)
			file_ << '\t' << desc.name;
		file_ << '\n';
	}
	void add(long frame, double seconds, const std::vector<float>& values)
	{
		file_ << frame << '\t' << seconds;
		for (const float value : values)
			file_ << '\t' << value;
		file_ << '\n';
	}

private:
	std::ofstream file_;
};

}  // namespace

int runRender(std::vector<std::string> args)
{
	catchStopSignals();
	std::string error;
	RenderOptions parsed;
	CLI::App app("", "emberlich render");
	defineRenderOptions(&app, &parsed);
	switch (parseCommandLine(&app, std::move(args), &error)) {
	case CommandLineResult::ShownHelp: return kExitOk;
	case CommandLineResult::Wrong: return fail(kExitUsage, error + " (see emberlich render --help)");
	case CommandLineResult::Run: break;
	}
	const RenderOptions* options = &parsed;
	bool makeFolder = false;
	const std::optional<OutputPath> output = checkedOutput(*options, &makeFolder, &error);
	if (!output)
		return fail(kExitUsage, error);
	const std::optional<long> loopBlend = checkedLoop(*options, *output, &error);
	if (!loopBlend)
		return fail(kExitUsage, error);
	if (output->kind == OutputKind::Video && !checkVideoOutput(*output, options->size, &error))
		return fail(kExitFailed, error);

	const double fps = options->frame.fps;
	// The track is analysed first: unless --frames says otherwise, its length is the clip's.
	std::optional<audio::RenderAudio> track;
	if (!options->audio.file.empty()) {
		track = audio::RenderAudio::prepare(options->audio, options->frame.bpm, &error);
		if (!track)
			return fail(kExitUsage, error);
		if (!options->audio.framesGiven && output->kind != OutputKind::Png)
			parsed.frames = track->framesFor(fps);
		noteTrack(*track, *output, options->frame.quiet);
	}

	const std::unique_ptr<PluginSession> session = PluginSession::open(options->frame.plugin, &error);
	if (!session)
		return fail(kExitFailed, error);
	const std::optional<ParamSchedule> schedule = buildSchedule(session->params(),
		{ options->preset, options->frame.sets, options->keys }, frameSeconds(options->frames - 1, fps), &error);
	if (!schedule)
		return fail(kExitUsage, error);

	if (track) {
		std::vector<std::string> notes;
		if (!track->attachForRender(session->params(), [&schedule](FFUInt32 index) { return schedule->setByUser(index); },
				fps, &notes, &error))
			return fail(kExitUsage, error);
		for (std::size_t at = 0; at < notes.size() && !options->frame.quiet; ++at)
			std::fprintf(stderr, "emberlich render: note: %s\n", notes[at].c_str());
	}
	const FrameTiming timing{ fps, options->frame.bpm };
	noteSlowRate(options->frame);
	if (!session->startGl(timing.step(), &error))
		return fail(kExitFailed, error);
	std::unique_ptr<RenderInstance> instance = RenderInstance::create(*session, options->size, {}, timing, &error);
	if (instance && track) {
		instance->followBeats([&track](double seconds) { return track->beatAt(seconds); });
	}
	std::vector<float> values;
	schedule->valuesAt(0.0, &values);
	const std::vector<float> firstValues = values;
	if (track)
		track->driveInto(0.0, &values);
	// Warm-up frames hold the values of the first written frame. A loop's held frames are the
	// last of them, drawn at full size, so its first frame is the one drawn without --loop.
	LoopCrossfade loop(options->frames, *loopBlend);
	const long warmUpFrames = std::max(0L, options->frame.warmUpFrames() - loop.blendFrames());
	if (!instance || !instance->applyValues(values, &error)
		|| !instance->warmUp(static_cast<int>(warmUpFrames), &error, stopAsked))
		return fail(kExitFailed, error);
	if (stopAsked())
		return fail(stopExitCode(), stopReport(*output, 0, options->frames));

	MadeFolder madeFolder;
	if (makeFolder) {
		if (mkdir(output->folder.c_str(), 0777) != 0 && !isFolder(output->folder))
			return fail(kExitFailed, "cannot make the sequence's folder '" + output->folder + "'");
		madeFolder.path = output->folder;
	}
	const std::optional<ClipAudio> sound =
		track ? std::optional<ClipAudio>(track->clipAudio(options->frames, fps)) : std::nullopt;
	std::unique_ptr<FrameWriter> writer =
		FrameWriter::open(*output, options->size, fps, &error, sound ? &*sound : nullptr);
	if (!writer)
		return fail(kExitFailed, error);
	std::unique_ptr<ParamLog> paramLog =
		options->paramLog.empty() ? nullptr : std::make_unique<ParamLog>(options->paramLog, session->params());
	const auto start = std::chrono::steady_clock::now();
	{
		const long draws = options->frames + loop.blendFrames();
		ProgressBar progress(stderr, "frames", draws, !options->frame.quiet);
		TimeEstimate estimate(options->frames, loop.blendFrames(), !options->frame.quiet);
		const auto drawnOne = [&](long drawn) {
			progress.advance();
			const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
			if (const std::optional<std::string> line = estimate.after(drawn, seconds))
				progress.note(*line);
		};
		std::vector<std::uint8_t> pixels;
		for (long held = 0; held < loop.blendFrames() && !stopAsked(); ++held) {
			if (!instance->renderFrame(&pixels, &error)) {
				progress.finish();
				return fail(kExitFailed, error);
			}
			loop.hold(std::move(pixels));
			drawnOne(held + 1);
		}
		// A stop is honoured between frames and between drawing a frame and writing it, so
		// whatever is on disk is whole.
		for (long frame = 0; frame < options->frames && !stopAsked(); ++frame) {
			const double seconds = frameSeconds(frame, fps);
			schedule->valuesAt(seconds, &values);
			if (track)
				track->driveInto(seconds, &values);
			const bool drawn = instance->applyValues(values, &error) && instance->renderFrame(&pixels, &error);
			if (drawn && stopAsked())
				break;
			if (drawn)
				loop.mixInto(frame, &pixels);
			if (!drawn || !writer->write(pixels, &error)) {
				progress.finish();
				return fail(kExitFailed, error);
			}
			if (paramLog)
				paramLog->add(frame, seconds, instance->reportedValues());
			drawnOne(loop.blendFrames() + frame + 1);
		}
	}
	// Once every frame is written the render is complete, and a stop that late changes nothing.
	if (stopAsked() && writer->written() < options->frames) {
		writer->abandon();
		return fail(stopExitCode(), stopReport(*output, writer->written(), options->frames));
	}
	if (!writer->finish(&error))
		return fail(kExitFailed, error);
	const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	if (!options->savePreset.empty() && !writePreset(options->savePreset, session->params(), firstValues, &error))
		return fail(kExitFailed, error);

	if (options->frame.quiet)
		return kExitOk;
	std::printf("wrote %s: %dx%d, %ld frame%s at %g fps, %.0f ms per frame\n", writtenNames(*output, options->frames).c_str(),
		options->size.width, options->size.height, options->frames, options->frames == 1 ? "" : "s", fps,
		elapsed * 1000.0 / static_cast<double>(options->frames));
	if (!options->savePreset.empty())
		std::printf("wrote %s: the settings of the first frame\n", options->savePreset.c_str());
	return kExitOk;
}

}  // namespace tools
