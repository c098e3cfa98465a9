#include "tools/RenderOptions.h"

#include "tools/RenderInstance.h"

#include <cmath>

namespace tools {
namespace {

constexpr long kMaxWarmUp = 100000;
// The tempo window a host's beat information is taken in, both ends excluded.
constexpr double kLowestBpm = 1.0;
constexpr double kHighestBpm = 1000.0;

bool leftoverIsError(const std::vector<std::string>& args, std::string* error)
{
	if (args.empty())
		return false;
	const std::string& first = args.front();
	*error = first.rfind("-", 0) == 0 ? "unknown option '" + first + "'" : "unexpected argument '" + first + "'";
	return true;
}

bool takeOutput(std::vector<std::string>* args, std::string* output, std::string* error)
{
	return takeOption(args, "-o", output, error) && takeOption(args, "--output", output, error);
}

}  // namespace

long FrameOptions::warmUpFrames() const
{
	if (warmUp)
		return *warmUp;
	const FrameTiming timing{ fps, bpm };
	return std::lround(std::ceil(kDefaultWarmUpSeconds / timing.step() - 1e-9));
}

bool takeFrameOptions(std::vector<std::string>* args, FrameOptions* options, std::string* error)
{
	options->plugin = defaultPluginPath();
	std::string fps;
	std::string warmUp;
	std::string bpm;
	if (!takeOption(args, "--plugin", &options->plugin, error) || !takeRepeatedOption(args, "--set", &options->sets, error)
		|| !takeOption(args, "--fps", &fps, error) || !takeOption(args, "--warmup", &warmUp, error)
		|| !takeOption(args, "--bpm", &bpm, error))
		return false;
	options->quiet = takeFlag(args, "--quiet") | takeFlag(args, "-q");

	if (!fps.empty()) {
		const std::optional<double> value = parseNumber(fps);
		if (!value || *value <= 0.0 || *value > kMaxFps) {
			*error = "--fps '" + fps + "' must be a number above 0 and at most 1000";
			return false;
		}
		options->fps = *value;
	}
	if (!warmUp.empty()) {
		options->warmUp = parseCount(warmUp, 0, kMaxWarmUp);
		if (!options->warmUp) {
			*error = "--warmup '" + warmUp + "' must be a whole number from 0 to " + std::to_string(kMaxWarmUp);
			return false;
		}
	}
	if (!bpm.empty()) {
		const std::optional<double> value = parseNumber(bpm);
		if (!value || *value <= kLowestBpm || *value >= kHighestBpm) {
			*error = "--bpm '" + bpm + "' must be a number above 1 and below 1000";
			return false;
		}
		options->bpm = static_cast<float>(*value);
	}
	return true;
}

std::optional<RenderOptions> parseRenderOptions(std::vector<std::string> args, std::string* error)
{
	RenderOptions options;
	std::string size;
	std::string frames;
	if (!takeFrameOptions(&args, &options.frame, error) || !takeOption(&args, "--size", &size, error)
		|| !takeOption(&args, "--frames", &frames, error) || !takeOutput(&args, &options.output, error))
		return std::nullopt;
	if (leftoverIsError(args, error))
		return std::nullopt;
	if (!size.empty()) {
		const std::optional<ImageSize> parsed = parseImageSize(size, error);
		if (!parsed)
			return std::nullopt;
		options.size = *parsed;
	}
	if (!frames.empty()) {
		const std::optional<long> count = parseCount(frames, 1, kMaxFrames);
		if (!count) {
			*error = "--frames '" + frames + "' must be a whole number from 1 to " + std::to_string(kMaxFrames);
			return std::nullopt;
		}
		options.frames = *count;
	}
	return options;
}

std::optional<SheetOptions> parseSheetOptions(std::vector<std::string> args, std::string* error)
{
	SheetOptions options;
	std::string cell;
	if (!takeFrameOptions(&args, &options.frame, error) || !takeOption(&args, "--cell", &cell, error)
		|| !takeOption(&args, "--columns", &options.columns, error) || !takeOption(&args, "--rows", &options.rows, error)
		|| !takeOption(&args, "--font", &options.font, error) || !takeOutput(&args, &options.output, error))
		return std::nullopt;
	if (leftoverIsError(args, error))
		return std::nullopt;
	if (!cell.empty()) {
		const std::optional<ImageSize> parsed = parseImageSize(cell, error);
		if (!parsed)
			return std::nullopt;
		options.cell = *parsed;
	}
	if (options.columns.empty() && options.rows.empty()) {
		*error = "a sheet needs --columns, --rows or both (e.g. --columns Palette --rows Shape)";
		return std::nullopt;
	}
	return options;
}

}  // namespace tools
