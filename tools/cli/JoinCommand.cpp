// `emberlich join`: the chunks of range renders, joined into the clip the whole render would
// have written, without re-encoding, with the track's sound laid over the whole.

#include "tools/audio/TrackLength.h"
#include "tools/base/StopSignal.h"
#include "tools/cli/AudioOptions.h"
#include "tools/cli/Command.h"
#include "tools/cli/SharedOptions.h"
#include "tools/output/ClipJoin.h"
#include "tools/output/Containers.h"
#include "tools/output/WritesOver.h"

#include <cstdio>

namespace tools {
namespace {

class JoinCommand : public Command {
public:
	explicit JoinCommand(CLI::App* app)
	{
		OptionRow chunks = valueRow("CHUNK", "", "", "the chunks, in any order: clips written by `emberlich render --range`");
		chunks.read = appendInto<std::string>(&chunkPaths_, anyText);
		chunks.repeats = true;
		chunks.listed = true;
		chunks.required = true;
		OptionRow output = valueRow("-o,--output", "CLIP", "output",
			"the joined clip, of the chunks' kind ("
				+ extensionsText(ListStyle::Prose, [](const Container& c) { return c.joins; }) + ")");
		output.read = readInto<std::string>(&output_, fileName);
		output.required = true;
		addRows(app, { chunks, output,
			audio::trackRow(&track_,
				"the track the render followed: its sound goes into the joined clip, cut\n"
				"to the clip's length, encoded as a whole render encodes it"),
			quietRow(&quiet_, "no closing \"wrote\" line; errors are still printed") });
		addFooter(app,
			"The chunks must together hold every frame of one clip once: the same codec, size\n"
			"and rate, no frame missing and none twice. Their frames are copied as they are, so\n"
			"the joined clip has exactly the whole render's frames and duration. Each chunk's\n"
			"tag carries a fingerprint of what decided its pixels (settings, keys, maps, size,\n"
			"rate, the plugin), which must be the same in all; each chunk is decoded once, and\n"
			"one with errors or missing frames is refused. -o may not name a chunk or --audio.\n"
			"\n"
			"example:\n"
			"  emberlich render --audio song.wav -o part0.mp4 --range 0:2699\n"
			"  emberlich render --audio song.wav -o part1.mp4 --range 2700:5399\n"
			"  emberlich join part0.mp4 part1.mp4 --audio song.wav -o song.mp4");
	}

	int run() override
	{
		catchStopSignals();
		const OutputPath output = checkOutput();
		std::vector<Chunk> chunks = probeChunks();
		std::string error;
		if (!orderChunks(&chunks, &error))
			fail(kExitUsage, error);
		checkKind(chunks, output);
		// A track that cannot be read is refused as a render refuses it, before the long step.
		if (!track_.empty() && !audio::probeTrackSeconds(track_, &error))
			failUnlessStopped(kExitUsage, error);
		// Decoding is the long step, so it comes after every check that reads only tags.
		for (const Chunk& chunk : chunks) {
			if (!checkChunkDecodes(chunk, &error))
				failUnlessStopped(kExitUsage, error);
		}
		const ClipRange& clip = chunks.front().range;
		const ClipAudio sound{ track_, static_cast<double>(clip.total) / clip.fps };
		if (!joinChunks(chunks, output, track_.empty() ? nullptr : &sound, &error))
			failUnlessStopped(kExitFailed, error);
		if (!quiet_) {
			std::printf("wrote %s: %zu chunks, %ld frames at %g fps%s\n", output.path.c_str(), chunks.size(), clip.total,
				clip.fps, track_.empty() ? "" : (", with the sound of " + track_).c_str());
		}
		return kExitOk;
	}

private:
	OutputPath checkOutput() const
	{
		std::string error;
		const OutputPath output = *orFail(classifyOutput(output_, &error), kExitUsage, error);
		if (output.kind != OutputKind::Video || !containerFor(output.extension)->joins)
			fail(kExitUsage, "-o: the joined clip is a " + joiningExtensionsText() + ", not '" + output_ + "'");
		if (!checkFolderWritable(output.folder, &error))
			fail(kExitUsage, error);
		std::vector<NamedFile> inputs = { { "--audio", track_ } };
		for (const std::string& path : chunkPaths_)
			inputs.push_back({ "chunk", path });
		if (const std::optional<std::string> refusal = inputWrittenOver("-o", output, 0, 0, inputs))
			fail(kExitUsage, *refusal);
		if (!checkJoinTools(&error))
			fail(kExitFailed, error);
		return output;
	}

	std::vector<Chunk> probeChunks() const
	{
		std::vector<Chunk> chunks;
		for (const std::string& path : chunkPaths_) {
			std::string error;
			std::optional<Chunk> chunk = probeChunk(path, &error);
			if (!chunk)
				failUnlessStopped(kExitUsage, error);
			chunks.push_back(std::move(*chunk));
		}
		return chunks;
	}

	// The chunks' container is the joined clip's: stream copy keeps the codec.
	void checkKind(const std::vector<Chunk>& chunks, const OutputPath& output) const
	{
		const std::string& extension = chunks.front().extension;
		if (extension != output.extension)
			fail(kExitUsage, "-o " + output_ + ": the chunks are ." + extension + " clips, so the joined clip is one too");
	}

	// A step cut short by SIGINT or SIGTERM failed because of it: the stop is what to report,
	// with the shell's exit status for a command ended by a signal.
	[[noreturn]] void failUnlessStopped(int code, const std::string& error) const
	{
		if (stopAsked()) {
			fail(128 + stopSignal(), std::string("stopped by ") + stopSignalName(stopSignal()) + "; " + output_
					+ " was not written");
		}
		fail(code, error);
	}

	std::vector<std::string> chunkPaths_;
	std::string output_;
	std::string track_;
	bool quiet_ = false;
};

}  // namespace

std::unique_ptr<Command> defineJoin(CLI::App* app)
{
	return std::make_unique<JoinCommand>(app);
}

}  // namespace tools
