// `emberlich render`: stills, PNG sequences and clips of a source plugin, driven through plugMain.

#include "tools/base/FileBeside.h"
#include "tools/base/ProgressBar.h"
#include "tools/base/StopSignal.h"
#include "tools/base/TimeEstimate.h"
#include "tools/cli/ClipValues.h"
#include "tools/cli/Command.h"
#include "tools/cli/RenderOptions.h"
#include "tools/output/FrameWriter.h"
#include "tools/output/LoopCrossfade.h"
#include "tools/output/OutputPath.h"
#include "tools/params/ParamFiles.h"
#include "tools/session/PluginSession.h"
#include "tools/session/RenderInstance.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {
namespace {

bool isFolder(const std::string& path)
{
	struct stat info {};
	return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Prints "emberlich render: note: ..." unless --quiet.
void note(const FrameOptions& frame, const std::string& text)
{
	if (!frame.quiet)
		std::fprintf(stderr, "emberlich render: %s\n", text.c_str());
}

std::string writtenNames(const OutputPath& output, long frames)
{
	if (output.kind != OutputKind::Sequence)
		return output.path;
	const std::string first = sequenceFileName(output, 0);
	return frames == 1 ? first : first + " to " + sequenceFileName(output, static_cast<int>(frames - 1));
}

// What a stop left: a sequence keeps its whole frames, a clip or a still is not written at all.
// Ends with the shell's exit status for a command ended by a signal.
[[noreturn]] void failStopped(const OutputPath& output, long written, long total)
{
	std::string report = std::string("stopped by ") + stopSignalName(stopSignal()) + " after " + std::to_string(written)
		+ " of " + std::to_string(total) + (total == 1 ? " frame; " : " frames; ");
	if (output.kind != OutputKind::Sequence)
		report += output.path + " was not written";
	else if (written == 0)
		report += "nothing was written";
	else
		report += "kept " + std::to_string(written) + (written == 1 ? " frame, " : " frames, ") + writtenNames(output, written);
	fail(128 + stopSignal(), report);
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

class RenderCommand : public Command {
public:
	explicit RenderCommand(CLI::App* app) { defineRenderOptions(app, &options_); }

	int run() override
	{
		catchStopSignals();
		const OutputPath output = checkOutput();
		const long loopBlend = checkLoop(output);
		checkEncoder(output);
		std::optional<audio::RenderAudio> track = prepareTrack(output);
		const std::unique_ptr<PluginSession> session = openSession();
		const ClipValues values = planValues(*session, track ? &*track : nullptr);
		const std::unique_ptr<RenderInstance> instance = startInstance(*session, track ? &*track : nullptr);
		// The last warm-up frames of a loop are drawn at full size and held, so its first frame
		// is the one drawn without --loop.
		LoopCrossfade loop(options_.frames, loopBlend);
		warmUp(*instance, values, loop.blendFrames(), output);
		const double seconds = writeFrames(*instance, values, &loop, output, track ? &*track : nullptr);
		savePreset(*session, values);
		report(output, seconds);
		return kExitOk;
	}

private:
	// Every check that needs no plugin, so a bad name costs nothing and leaves nothing behind. A
	// sequence's own folder may be missing when the folder it goes in can take it: it is made
	// just before the first frame.
	OutputPath checkOutput()
	{
		std::string error;
		const OutputPath output = *orFail(classifyOutput(options_.output, &error), kExitUsage, error);
		if (output.kind == OutputKind::Png && options_.frames > 1) {
			fail(kExitUsage, std::to_string(options_.frames) + " frames need a sequence name such as "
				"frames/fire_%04d.png or a video name, not '" + options_.output + "'");
		}
		makeFolder_ = output.kind == OutputKind::Sequence && !isFolder(output.folder)
			&& isFolder(folderOf(output.folder));
		if (!checkFolderWritable(makeFolder_ ? folderOf(output.folder) : output.folder, &error)) {
			if (output.kind == OutputKind::Sequence && !makeFolder_)
				error += " (a sequence's own folder is made when missing, not the folders above it)";
			fail(kExitUsage, error);
		}
		if (!options_.savePreset.empty() && !checkFolderWritable(folderOf(options_.savePreset), &error))
			fail(kExitUsage, "--save-preset: " + error);
		return output;
	}

	// A loop's crossfade in frames, judged before the plugin loads; zero without --loop.
	long checkLoop(const OutputPath& output)
	{
		if (!options_.loop) {
			if (options_.loopBlend)
				fail(kExitUsage, "--loop-blend: needs --loop");
			return 0;
		}
		if (output.kind == OutputKind::Png) {
			fail(kExitUsage, "--loop: a still does not loop; write a clip (NAME.mp4, .webm, .mov, .gif) or a sequence "
							 "(frames/fire_%04d.png) with --frames");
		}
		if (!options_.audio.file.empty())
			fail(kExitUsage, "--loop: a clip with --audio carries the track's sound, which does not loop; leave out one of them");
		std::string error;
		return *orFail(loopBlendFrames(options_.frames, options_.frame.fps, options_.loopBlend, options_.size, &error),
			kExitUsage, error);
	}

	void checkEncoder(const OutputPath& output)
	{
		std::string error;
		if (output.kind == OutputKind::Video && !checkVideoOutput(output, options_.size, &error))
			fail(kExitFailed, error);
	}

	// The track is analysed before the plugin loads: unless --frames says otherwise, its length
	// is the clip's. Says what it found, and, once, that a GIF or PNGs carry no sound.
	std::optional<audio::RenderAudio> prepareTrack(const OutputPath& output)
	{
		if (options_.audio.file.empty())
			return std::nullopt;
		std::string error;
		std::optional<audio::RenderAudio> track =
			orFail(audio::RenderAudio::prepare(options_.audio, options_.frame.bpm, &error), kExitUsage, error);
		if (!options_.audio.framesGiven && output.kind != OutputKind::Png)
			options_.frames = track->framesFor(options_.frame.fps);
		note(options_.frame, "track " + track->summary());
		if (const std::optional<std::string> warning = track->warning())
			note(options_.frame, "warning: " + *warning);
		if (!clipTakesAudio(output)) {
			note(options_.frame, std::string("note: ") + (output.kind == OutputKind::Video ? "a GIF has" : "PNGs have")
					+ " no sound; the track only drives the fire");
		}
		return track;
	}

	std::unique_ptr<PluginSession> openSession()
	{
		std::string error;
		return orFail(PluginSession::open(options_.frame.plugin, &error), kExitFailed, error);
	}

	ClipValues planValues(const PluginSession& session, audio::RenderAudio* track)
	{
		std::vector<std::string> notes;
		ClipValues values = ClipValues::plan(options_, options_.frames, session.params(), track, &notes);
		for (const std::string& text : notes)
			note(options_.frame, "note: " + text);
		return values;
	}

	std::unique_ptr<RenderInstance> startInstance(PluginSession& session, const audio::RenderAudio* track)
	{
		const FrameTiming timing{ options_.frame.fps, options_.frame.bpm };
		if (1.0 / options_.frame.fps > kLargestPluginStep) {
			char text[200];
			std::snprintf(text, sizeof text,
				"note: below 10 fps the plugin still steps only 0.1 s per frame, so %g fps plays slower than real time",
				options_.frame.fps);
			note(options_.frame, text);
		}
		std::string error;
		if (!session.startGl(timing.step(), &error))
			fail(kExitFailed, error);
		std::unique_ptr<RenderInstance> instance =
			orFail(RenderInstance::create(session, options_.size, {}, timing, &error), kExitFailed, error);
		if (track)
			instance->followBeats([track](double seconds) { return track->beatAt(seconds); });
		return instance;
	}

	// Warm-up frames hold the values of the first written frame; a loop's held frames are the
	// last of them.
	void warmUp(RenderInstance& instance, const ClipValues& values, long heldFrames, const OutputPath& output)
	{
		std::string error;
		values.at(0, &values_);
		const long frames = std::max(0L, options_.frame.warmUpFrames() - heldFrames);
		if (!instance.applyValues(values_, &error) || !instance.warmUp(static_cast<int>(frames), &error, stopAsked))
			fail(kExitFailed, error);
		if (stopAsked())
			failStopped(output, 0, options_.frames);
	}

	// A sequence's folder when it is missing, then the writer: a clip starts its encoder here.
	std::unique_ptr<FrameWriter> openWriter(const OutputPath& output, const audio::RenderAudio* track)
	{
		if (makeFolder_) {
			if (mkdir(output.folder.c_str(), 0777) != 0 && !isFolder(output.folder))
				fail(kExitFailed, "cannot make the sequence's folder '" + output.folder + "'");
			madeFolder_.path = output.folder;
		}
		std::string error;
		const std::optional<ClipAudio> sound =
			track ? std::optional<ClipAudio>(track->clipAudio(options_.frames, options_.frame.fps)) : std::nullopt;
		return orFail(FrameWriter::open(output, options_.size, options_.frame.fps, &error, sound ? &*sound : nullptr),
			kExitFailed, error);
	}

	// Draws the loop's held frames and every written frame, and writes them. A stop is honoured
	// between frames and between drawing a frame and writing it, so whatever is on disk is whole.
	// Returns the seconds it took.
	double writeFrames(RenderInstance& instance, const ClipValues& values, LoopCrossfade* loop, const OutputPath& output,
		const audio::RenderAudio* track)
	{
		const std::unique_ptr<FrameWriter> writer = openWriter(output, track);
		const auto start = std::chrono::steady_clock::now();
		const auto secondsSinceStart = [&start] {
			return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		};
		std::string error;
		{
			ProgressBar progress(stderr, "frames", options_.frames + loop->blendFrames(), !options_.frame.quiet);
			TimeEstimate estimate(options_.frames, loop->blendFrames(), !options_.frame.quiet);
			const auto drawnOne = [&](long drawn) {
				progress.advance();
				if (const std::optional<std::string> line = estimate.after(drawn, secondsSinceStart()))
					progress.note(*line);
			};
			for (long held = 0; held < loop->blendFrames() && !stopAsked(); ++held) {
				if (!instance.renderFrame(&pixels_, &error))
					fail(kExitFailed, error);
				loop->hold(std::move(pixels_));
				drawnOne(held + 1);
			}
			for (long frame = 0; frame < options_.frames && !stopAsked(); ++frame) {
				values.at(frame, &values_);
				if (!instance.applyValues(values_, &error) || !instance.renderFrame(&pixels_, &error))
					fail(kExitFailed, error);
				if (stopAsked())
					break;
				loop->mixInto(frame, &pixels_);
				if (!writer->write(pixels_, &error))
					fail(kExitFailed, error);
				drawnOne(loop->blendFrames() + frame + 1);
			}
		}
		// Once every frame is written the render is complete, and a stop that late changes nothing.
		if (stopAsked() && writer->written() < options_.frames) {
			writer->abandon();
			failStopped(output, writer->written(), options_.frames);
		}
		if (!writer->finish(&error))
			fail(kExitFailed, error);
		return secondsSinceStart();
	}

	void savePreset(const PluginSession& session, const ClipValues& values)
	{
		std::string error;
		if (!options_.savePreset.empty() && !writePreset(options_.savePreset, session.params(), values.settingsAtStart(), &error))
			fail(kExitFailed, error);
	}

	void report(const OutputPath& output, double seconds) const
	{
		if (options_.frame.quiet)
			return;
		std::printf("wrote %s: %dx%d, %ld frame%s at %g fps, %.0f ms per frame\n",
			writtenNames(output, options_.frames).c_str(), options_.size.width, options_.size.height, options_.frames,
			options_.frames == 1 ? "" : "s", options_.frame.fps, seconds * 1000.0 / static_cast<double>(options_.frames));
		if (!options_.savePreset.empty())
			std::printf("wrote %s: the settings of the first frame\n", options_.savePreset.c_str());
	}

	RenderOptions options_;
	bool makeFolder_ = false;  // a sequence's own folder is made before its first frame
	MadeFolder madeFolder_;    // goes again if no frame landed in it
	// One frame's values and pixels, kept from frame to frame.
	std::vector<float> values_;
	std::vector<std::uint8_t> pixels_;
};

}  // namespace

std::unique_ptr<Command> defineRender(CLI::App* app)
{
	return std::make_unique<RenderCommand>(app);
}

}  // namespace tools
