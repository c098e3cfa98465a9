// `emberlich render`: stills, PNG sequences and clips of a source plugin, driven through plugMain.

#include "tools/Commands.h"
#include "tools/FrameWriter.h"
#include "tools/OutputPath.h"
#include "tools/ParamSettings.h"
#include "tools/PluginSession.h"
#include "tools/ProgressBar.h"
#include "tools/RenderInstance.h"
#include "tools/RenderOptions.h"
#include "tools/StopSignal.h"

#include <chrono>
#include <cstdio>

namespace tools {
namespace {

int fail(int code, const std::string& message)
{
	std::fprintf(stderr, "emberlich render: %s\n", message.c_str());
	return code;
}

// Every check that needs no plugin, so a bad name costs nothing and leaves nothing behind.
std::optional<OutputPath> checkedOutput(const RenderOptions& options, std::string* error)
{
	std::optional<OutputPath> output = classifyOutput(options.output, error);
	if (!output)
		return std::nullopt;
	if (output->kind == OutputKind::Png && options.frames > 1) {
		*error = std::to_string(options.frames) + " frames need a sequence name such as frames/fire_%04d.png "
			"or a video name, not '" + options.output + "'";
		return std::nullopt;
	}
	if (!checkFolderWritable(output->folder, error))
		return std::nullopt;
	return output;
}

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
	const std::optional<OutputPath> output = checkedOutput(*options, &error);
	if (!output)
		return fail(kExitUsage, error);
	if (output->kind == OutputKind::Video && !checkVideoOutput(*output, options->size, &error))
		return fail(kExitFailed, error);

	const std::unique_ptr<PluginSession> session = PluginSession::open(options->frame.plugin, &error);
	if (!session)
		return fail(kExitFailed, error);
	const std::optional<std::vector<ParamSetting>> settings =
		resolveSettings(session->params(), options->frame.sets, &error);
	if (!settings)
		return fail(kExitUsage, error);

	const FrameTiming timing{ options->frame.fps, options->frame.bpm };
	noteSlowRate(options->frame);
	if (!session->startGl(timing.step(), &error))
		return fail(kExitFailed, error);
	std::unique_ptr<RenderInstance> instance =
		RenderInstance::create(*session, options->size, *settings, timing, &error);
	if (!instance || !instance->warmUp(static_cast<int>(options->frame.warmUpFrames()), &error, stopAsked))
		return fail(kExitFailed, error);
	if (stopAsked())
		return fail(stopExitCode(), stopReport(*output, 0, options->frames));

	std::unique_ptr<FrameWriter> writer = FrameWriter::open(*output, options->size, options->frame.fps, &error);
	if (!writer)
		return fail(kExitFailed, error);
	const auto start = std::chrono::steady_clock::now();
	{
		ProgressBar progress(stderr, "frames", options->frames, !options->frame.quiet);
		std::vector<std::uint8_t> pixels;
		// A stop is honoured between frames and between drawing a frame and writing it, so
		// whatever is on disk is whole.
		for (long frame = 0; frame < options->frames && !stopAsked(); ++frame) {
			const bool drawn = instance->renderFrame(&pixels, &error);
			if (drawn && stopAsked())
				break;
			if (!drawn || !writer->write(pixels, &error)) {
				progress.finish();
				return fail(kExitFailed, error);
			}
			progress.advance();
		}
	}
	// Once every frame is written the render is complete, and a stop that late changes nothing.
	if (stopAsked() && writer->written() < options->frames) {
		writer->abandon();
		return fail(stopExitCode(), stopReport(*output, writer->written(), options->frames));
	}
	if (!writer->finish(&error))
		return fail(kExitFailed, error);
	const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

	std::printf("wrote %s: %dx%d, %ld frame%s at %g fps, %.0f ms per frame\n", writtenNames(*output, options->frames).c_str(),
		options->size.width, options->size.height, options->frames, options->frames == 1 ? "" : "s",
		options->frame.fps, seconds * 1000.0 / static_cast<double>(options->frames));
	return kExitOk;
}

}  // namespace tools
