// `emberlich render`: stills, PNG sequences and clips of a source plugin, driven through plugMain.

#include "tools/audio/PresetMaps.h"
#include "tools/audio/TrackLength.h"
#include "tools/base/FileBeside.h"
#include "tools/base/ProgressBar.h"
#include "tools/base/StopSignal.h"
#include "tools/base/TextFile.h"
#include "tools/base/TimeEstimate.h"
#include "tools/cli/ChunkFingerprint.h"
#include "tools/cli/ClipValues.h"
#include "tools/cli/Command.h"
#include "tools/cli/CommandLine.h"
#include "tools/cli/RenderOptions.h"
#include "tools/output/Ffmpeg.h"
#include "tools/output/FrameWriter.h"
#include "tools/output/LoopCrossfade.h"
#include "tools/output/OutputPath.h"
#include "tools/output/SequenceFiles.h"
#include "tools/output/WritesOver.h"
#include "tools/params/ParamFiles.h"
#include "tools/session/PluginSession.h"
#include "tools/session/RenderInstance.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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

// The files of frames `first` on, `frames` of them.
std::string writtenNames(const OutputPath& output, long first, long frames)
{
	if (output.kind != OutputKind::Sequence)
		return output.path;
	const std::string firstName = sequenceFileName(output, static_cast<int>(first));
	return frames == 1 ? firstName : firstName + " to " + sequenceFileName(output, static_cast<int>(first + frames - 1));
}

// What a stop left: a sequence keeps its whole frames, a clip or a still is not written at all.
// Ends with the shell's exit status for a command ended by a signal.
[[noreturn]] void failStopped(const OutputPath& output, long first, long written, long total)
{
	std::string report = std::string("stopped by ") + stopSignalName(stopSignal()) + " after " + std::to_string(written)
		+ " of " + std::to_string(total) + (total == 1 ? " frame; " : " frames; ");
	if (output.kind != OutputKind::Sequence)
		report += output.path + " was not written";
	else if (written == 0)
		report += "nothing was written";
	else
		report += "kept " + std::to_string(written) + (written == 1 ? " frame, " : " frames, ") + writtenNames(output, first, written);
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
	explicit RenderCommand(CLI::App* app)
	{
		addRows(app, renderRows(&options_));
		addFooter(app, renderFooter());
	}

	const RenderOptions& options() const { return options_; }

	int run() override
	{
		catchStopSignals();
		// Everything up to planValues is the one checking path --count-frames takes too: what a
		// render refuses, a count refuses alike, before a render farm starts its jobs.
		const OutputPath output = checkOutput();
		settleLength(output);
		const long loopBlend = checkLoop(output);
		checkEncoder(output);
		takePresetMaps();
		std::optional<audio::RenderAudio> track = prepareTrack(output);
		span_ = checkSpan(output);
		const std::unique_ptr<PluginSession> session = openSession();
		const ClipValues values = planValues(*session, track ? &*track : nullptr);
		if (options_.countFrames) {
			// A range's jobs need the whole clip's count; a section is a clip of its own.
			std::printf("%ld\n", hasSection() ? span_.last - span_.first + 1 : options_.frames);
			return kExitOk;
		}
		const std::unique_ptr<FileBeside> preset = writePresetBeside(*session, values);
		if (options_.range && output.kind == OutputKind::Video)
			fingerprint_ = chunkFingerprint(options_, values, track ? &*track : nullptr, loopBlend, session->path());
		const std::unique_ptr<RenderInstance> instance = startInstance(*session, track ? &*track : nullptr);
		// The last warm-up frames of a loop are drawn at full size and held, so its first frame
		// is the one drawn without --loop.
		LoopCrossfade loop(options_.frames, loopBlend);
		warmUp(*instance, values, loop.blendFrames(), output);
		const bool holdsLoop = holdLoop(*instance, loop);
		const double seconds = writeFrames(*instance, values, holdsLoop ? &loop : nullptr, output,
			track ? &*track : nullptr);
		publishPreset(preset.get());
		report(output, seconds);
		noteOldFrames(output);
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
		checkInputsSpared(output);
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

	// No file this render writes may replace one it reads, nor may its two outputs be one file.
	// Without --frames a track's length sets the clip's, known only once the track is read, so
	// then every frame number from the range's first on counts.
	void checkInputsSpared(const OutputPath& output) const
	{
		const bool lengthKnown = (options_.audio.file.empty() || options_.framesGiven) && !hasSection();
		const long first = options_.range ? options_.range->first : 0;
		long last = options_.range ? options_.range->last : kMaxFrames - 1;
		if (lengthKnown)
			last = std::min(last, options_.frames - 1);
		const std::vector<NamedFile> inputs = { { "--audio", options_.audio.file }, { "--preset", options_.preset },
			{ "--keys", options_.keys } };
		if (const std::optional<std::string> refusal = inputWrittenOver("-o", output, first, last, inputs))
			fail(kExitUsage, *refusal);
		if (options_.savePreset.empty())
			return;
		// The preset is one plain file, as a still is.
		const OutputPath preset{ OutputKind::Png, options_.savePreset, "json", folderOf(options_.savePreset) };
		if (const std::optional<std::string> refusal = inputWrittenOver("--save-preset", preset, 0, 0, inputs))
			fail(kExitUsage, *refusal);
		std::string replaced;
		if (writesOver(output, first, last, options_.savePreset, &replaced)) {
			fail(kExitUsage, "--save-preset " + options_.savePreset + " and -o " + options_.output + " would both write "
					+ replaced + "; name two files");
		}
	}

	// Frames of an earlier, longer render left in a sequence's folder play on after the new
	// ones: say so, in one line. Past the clip's end, since a range's neighbours are no leftovers.
	void noteOldFrames(const OutputPath& output) const
	{
		if (output.kind != OutputKind::Sequence)
			return;
		const OldFrames old = oldFramesPast(output, options_.frames - 1);
		if (old.count == 0)
			return;
		note(options_.frame, "note: " + std::to_string(old.count)
				+ (old.count == 1 ? " old frame of an earlier render remains" : " old frames of an earlier render remain")
				+ " past the new ones: " + writtenNames(output, old.first, old.last - old.first + 1)
				+ (old.count < old.last - old.first + 1 ? " (with gaps)" : ""));
	}

	// A loop's crossfade in frames, judged before the plugin loads; zero without --loop.
	long checkLoop(const OutputPath& output)
	{
		if (!options_.loop)
			return 0;
		if (output.kind == OutputKind::Png) {
			fail(kExitUsage, "--loop: a still does not loop; write a clip (NAME" + videoExtensionsText()
					+ ") or a sequence (frames/fire_%04d.png) with --frames");
		}
		std::string error;
		return *orFail(loopBlendFrames(options_.frames, options_.frame.fps, options_.loopBlend, options_.size, &error),
			kExitUsage, error);
	}

	// A size the codec cannot take is the command line's to mend; a missing ffmpeg is the system's.
	void checkEncoder(const OutputPath& output)
	{
		std::string error;
		if (output.kind != OutputKind::Video)
			return;
		if (!checkVideoSize(output, options_.size, &error))
			fail(kExitUsage, error);
		if (!checkVideoOutput(output, options_.size, &error))
			fail(kExitFailed, error);
	}

	// The preset's maps join the command line's before the track is read, since the reading
	// measures the bands they name; without --audio they are only carried into --save-preset.
	void takePresetMaps()
	{
		std::string error;
		options_.audio.maps =
			*orFail(audio::mapsWithPreset(options_.preset, options_.audio.maps, &error), kExitUsage, error);
	}

	bool hasSection() const { return options_.start || options_.duration; }

	// "--start 2 --duration 1.5", as given.
	std::string sectionText() const
	{
		std::string text;
		if (options_.start)
			text = "--start " + numberText(*options_.start);
		if (options_.duration)
			text += (text.empty() ? "" : " ") + std::string("--duration ") + numberText(*options_.duration);
		return text;
	}

	// The section's first frame: the one nearest --start.
	long sectionFirst() const
	{
		return options_.start ? std::lround(*options_.start * options_.frame.fps) : 0;
	}

	// The frames --duration covers, to the nearest frame; at least one.
	long sectionFrames() const
	{
		const long frames = std::lround(*options_.duration * options_.frame.fps);
		if (frames < 1) {
			fail(kExitUsage, "--duration " + numberText(*options_.duration) + ": shorter than a frame at "
					+ numberText(options_.frame.fps) + " fps");
		}
		return frames;
	}

	// A clip that neither --frames nor a track gives a length ends where --duration's section
	// does, or, given no duration either, is kDefaultClipSeconds long, with a note: a clip of
	// one frame is never what was meant.
	void settleLength(const OutputPath& output)
	{
		if (options_.framesGiven || !options_.audio.file.empty() || output.kind == OutputKind::Png)
			return;
		if (options_.duration) {
			options_.frames = sectionFirst() + sectionFrames();
			if (options_.frames > kMaxFrames) {
				fail(kExitUsage, sectionText() + ": the clip would have " + std::to_string(options_.frames)
						+ " frames, more than " + std::to_string(kMaxFrames));
			}
			return;
		}
		if (output.kind != OutputKind::Video)
			return;
		options_.frames = std::lround(kDefaultClipSeconds * options_.frame.fps);
		note(options_.frame, "note: no length given: rendering " + numberText(kDefaultClipSeconds) + " s ("
				+ std::to_string(options_.frames) + " frames); set --frames or --duration");
	}

	// The track is analysed before the plugin loads: unless --frames says otherwise, its length
	// is the clip's. Says what it found, and, once, that a GIF or PNGs carry no sound.
	std::optional<audio::RenderAudio> prepareTrack(const OutputPath& output)
	{
		if (options_.audio.file.empty())
			return std::nullopt;
		std::string error;
		// The length its file states is read first, render or count alike, so a file that is no
		// track is refused in the same words by both, before any decoding. Counting needs no more:
		// no decoding, no analysis.
		const std::optional<double> seconds = audio::probeTrackSeconds(options_.audio.file, &error);
		if (!seconds)
			failTrack(error);
		if (options_.countFrames) {
			if (!options_.framesGiven && output.kind != OutputKind::Png)
				options_.frames = audio::framesCovering(*seconds, options_.frame.fps);
			return std::nullopt;
		}
		std::optional<audio::RenderAudio> track = audio::RenderAudio::prepare(options_.audio, options_.frame.bpm, &error);
		if (!track)
			failTrack(error);
		if (!options_.framesGiven && output.kind != OutputKind::Png)
			options_.frames = track->framesFor(options_.frame.fps);
		note(options_.frame, "track " + track->summary());
		if (const std::optional<std::string> warning = track->warning())
			note(options_.frame, "warning: " + *warning);
		if (const std::optional<std::string> warning = track->soundWarning())
			note(options_.frame, "warning: " + *warning);
		if (!clipTakesAudio(output)) {
			note(options_.frame, std::string("note: ") + (output.kind == OutputKind::Video ? "a GIF has" : "PNGs have")
					+ " no sound; the track only drives the fire");
		}
		return track;
	}

	// A track that cannot be read is the command line's fault; a stop asked for while reading it
	// ends the render as a stop does, before anything is written.
	[[noreturn]] void failTrack(const std::string& error) const
	{
		if (stopAsked())
			fail(128 + stopSignal(), std::string("stopped by ") + stopSignalName(stopSignal())
					+ " while reading the track; nothing was written");
		fail(kExitUsage, error);
	}

	// The frames this render writes, once the clip's length is known: --range, the section of
	// --start and --duration, or all of them.
	FrameSpan checkSpan(const OutputPath& output)
	{
		return hasSection() ? checkSection(output) : checkRange(output);
	}

	// --start and --duration in frames of the whole clip, which must hold them.
	FrameSpan checkSection(const OutputPath& output)
	{
		if (output.kind == OutputKind::Png) {
			fail(kExitUsage, std::string(options_.start ? "--start" : "--duration")
					+ ": a still is one frame; give a clip or a sequence (frames/fire_%04d.png)");
		}
		const double fps = options_.frame.fps;
		const long first = sectionFirst();
		const long last = options_.duration ? first + sectionFrames() - 1 : options_.frames - 1;
		if (first >= options_.frames || last >= options_.frames) {
			const std::string clip = "the clip ends at " + numberText(static_cast<double>(options_.frames) / fps) + " s ("
				+ std::to_string(options_.frames) + (options_.frames == 1 ? " frame" : " frames") + " at "
				+ numberText(fps) + " fps" + (options_.framesGiven ? ", --frames" : "") + ")";
			if (options_.duration && first < options_.frames) {
				fail(kExitUsage, sectionText() + ": the section ends at "
						+ numberText(static_cast<double>(last + 1) / fps) + " s, past the clip's end; " + clip);
			}
			fail(kExitUsage, sectionText() + ": " + clip);
		}
		if (options_.start && std::fabs(static_cast<double>(first) / fps - *options_.start) > 1e-6) {
			note(options_.frame, "note: --start " + numberText(*options_.start) + " falls between frames at "
					+ numberText(fps) + " fps: the section starts at frame " + std::to_string(first) + ", "
					+ numberText(static_cast<double>(first) / fps) + " s");
		}
		return { first, last };
	}

	// --range, within the clip.
	FrameSpan checkRange(const OutputPath& output)
	{
		if (!options_.range)
			return { 0, options_.frames - 1 };
		const FrameSpan span = *options_.range;
		if (output.kind == OutputKind::Png) {
			fail(kExitUsage, "--range: a still is one frame; give a sequence (frames/fire_%04d.png) or a clip name "
							 "with --frames");
		}
		if (output.kind == OutputKind::Video && !containerFor(output.extension)->joins) {
			fail(kExitUsage, "--range: ." + output.extension + " chunks cannot be joined (a GIF's palette is made for "
					"the whole clip); render the ranges as PNG sequences, or the whole GIF");
		}
		if (span.last >= options_.frames) {
			fail(kExitUsage, "--range " + std::to_string(span.first) + ":" + std::to_string(span.last) + ": the clip has "
					+ std::to_string(options_.frames) + (options_.frames == 1 ? " frame" : " frames") + " (0 to "
					+ std::to_string(options_.frames - 1) + ")");
		}
		return span;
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
			failStopped(output, span_.first, 0, span_.last - span_.first + 1);
	}

	// A loop's held frames are drawn at full size when the range reaches the crossfade they feed;
	// otherwise they are drawn small here, as the warm-up they also are. True when they are held.
	bool holdLoop(RenderInstance& instance, const LoopCrossfade& loop)
	{
		if (loop.blendFrames() == 0)
			return false;
		if (span_.last >= options_.frames - loop.blendFrames())
			return true;
		std::string error;
		if (!instance.skipFrames(loop.blendFrames(), {}, &error, stopAsked))
			fail(kExitFailed, error);
		return false;
	}

	// The frames before the range, drawn small with their own values and beats, so the plugin's
	// clocks reach the range's first frame exactly as the whole render's do.
	void skipToRange(RenderInstance& instance, const ClipValues& values, const OutputPath& output)
	{
		std::string error;
		const auto sendValues = [&](long frame, std::string* failure) {
			values.at(frame, &values_);
			return instance.applyValues(values_, failure);
		};
		if (!instance.skipFrames(span_.first, sendValues, &error, stopAsked))
			fail(kExitFailed, error);
		if (stopAsked())
			failStopped(output, span_.first, 0, span_.last - span_.first + 1);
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
		// The sound of the frames written: a section's carries the track from the section's time.
		const long frames = span_.last - span_.first + 1;
		const std::optional<ClipAudio> sound = track
			? std::optional<ClipAudio>(track->clipAudio(span_.first, frames, options_.frame.fps))
			: std::nullopt;
		// A range's clip is a chunk for `emberlich join`; a section's is a clip of its own. Both
		// keep a sequence's whole-clip frame numbers.
		const ClipRange range{ span_.first, span_.last, options_.frames, options_.frame.fps, fingerprint_ };
		const bool numbered = options_.range || (hasSection() && output.kind == OutputKind::Sequence);
		return orFail(FrameWriter::open(output, options_.size, options_.frame.fps, &error, sound ? &*sound : nullptr,
						  numbered ? &range : nullptr),
			kExitFailed, error);
	}

	// Draws the loop's held frames (with `loop`), reaches the range, and draws and writes its
	// frames. A stop is honoured between frames and between drawing a frame and writing it, so
	// whatever is on disk is whole. Returns the seconds it took.
	double writeFrames(RenderInstance& instance, const ClipValues& values, LoopCrossfade* loop, const OutputPath& output,
		const audio::RenderAudio* track)
	{
		const std::unique_ptr<FrameWriter> writer = openWriter(output, track);
		const long frames = span_.last - span_.first + 1;
		const long held = loop ? loop->blendFrames() : 0;
		const auto start = std::chrono::steady_clock::now();
		const auto secondsSinceStart = [&start] {
			return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		};
		std::string error;
		{
			ProgressBar progress(stderr, "frames", frames + held, !options_.frame.quiet);
			TimeEstimate estimate(frames, held, !options_.frame.quiet);
			const auto drawnOne = [&](long drawn) {
				progress.advance();
				if (const std::optional<std::string> line = estimate.after(drawn, secondsSinceStart()))
					progress.note(*line);
			};
			for (long at = 0; at < held && !stopAsked(); ++at) {
				if (!instance.renderFrame(&pixels_, &error))
					fail(kExitFailed, error);
				loop->hold(std::move(pixels_));
				drawnOne(at + 1);
			}
			skipToRange(instance, values, output);
			// Each frame's read-back runs while the next one draws: frame N is written after
			// frame N+1 is drawn, and the last after the loop.
			long unwritten = span_.first;  // the oldest frame drawn and not yet written
			const auto writeOldest = [&] {
				instance.takeFrame(&pixels_);
				if (loop)
					loop->mixInto(unwritten, &pixels_);
				if (!writer->write(pixels_, &error))
					fail(kExitFailed, error);
				drawnOne(held + unwritten - span_.first + 1);
				++unwritten;
			};
			for (long frame = span_.first; frame <= span_.last && !stopAsked(); ++frame) {
				values.at(frame, &values_);
				if (!instance.applyValues(values_, &error) || !instance.drawAndStartRead(&error))
					fail(kExitFailed, error);
				if (frame > span_.first && !stopAsked())
					writeOldest();
			}
			if (unwritten == span_.last && !stopAsked())
				writeOldest();
		}
		// Once every frame is written the render is complete, and a stop that late changes nothing.
		if (stopAsked() && writer->written() < frames) {
			writer->abandon();
			failStopped(output, span_.first, writer->written(), frames);
		}
		if (!writer->finish(&error))
			fail(kExitFailed, error);
		return secondsSinceStart();
	}

	// --save-preset's settings of the first frame and the maps in effect, written beside its
	// name before the render and renamed into place after the frames: a disk too full for it
	// costs no render, and a render that fails leaves the older preset as it was.
	std::unique_ptr<FileBeside> writePresetBeside(const PluginSession& session, const ClipValues& values) const
	{
		if (options_.savePreset.empty())
			return nullptr;
		auto preset = std::make_unique<FileBeside>(options_.savePreset, "json");
		std::string error;
		const std::string text =
			presetText(session.params(), values.settingsAtStart(), audio::presetMapTexts(options_.audio.maps));
		if (!writeTextBeside(*preset, text, &error) || !preset->settle(&error))
			fail(kExitFailed, error);
		return preset;
	}

	void publishPreset(FileBeside* preset) const
	{
		std::string error;
		if (preset && !preset->publish(&error))
			fail(kExitFailed, error);
	}

	void report(const OutputPath& output, double seconds) const
	{
		if (options_.frame.quiet)
			return;
		const long frames = span_.last - span_.first + 1;
		std::printf("wrote %s: %dx%d, %ld frame%s at %g fps, %.0f ms per frame\n",
			writtenNames(output, span_.first, frames).c_str(), options_.size.width, options_.size.height, frames,
			frames == 1 ? "" : "s", options_.frame.fps, seconds * 1000.0 / static_cast<double>(frames));
		if (!options_.savePreset.empty())
			std::printf("wrote %s: the settings of the first frame\n", options_.savePreset.c_str());
	}

	RenderOptions options_;
	FrameSpan span_;           // the frames written: --range, or the whole clip
	std::string fingerprint_;  // a chunk's, of everything that decides its pixels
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

std::optional<RenderOptions> parseRenderOptions(std::vector<std::string> args, std::string* error)
{
	args.insert(args.begin(), "render");
	ToolCommandLine line;
	if (line.parse(std::move(args), error) != ToolCommandLine::Outcome::Run)
		return std::nullopt;
	return static_cast<const RenderCommand&>(line.command()).options();
}

}  // namespace tools
