// `emberlich sheet`: a grid of small renders over one or two parameters, or one per preset
// file, each cell labelled.

#include "tools/audio/PresetMaps.h"
#include "tools/base/ProgressBar.h"
#include "tools/base/StopSignal.h"
#include "tools/cli/Command.h"
#include "tools/cli/SheetOptions.h"
#include "tools/image/LabelFont.h"
#include "tools/image/PngFile.h"
#include "tools/output/OutputPath.h"
#include "tools/params/ParamFiles.h"
#include "tools/session/PluginSession.h"
#include "tools/session/RenderInstance.h"
#include "tools/sheet/SheetAxis.h"
#include "tools/sheet/SheetLayout.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace tools {
namespace {

constexpr std::array<std::uint8_t, 3> kGround = { 32, 32, 32 };
constexpr std::array<std::uint8_t, 3> kLabelColour = { 222, 222, 222 };
// The mark of a preset that follows a track, warm so it reads apart from the name.
constexpr std::array<std::uint8_t, 3> kMusicMarkColour = { 255, 176, 64 };
constexpr int kMarkGap = 6;  // pixels between a name and the mark
constexpr char kMusicNote[] = "\u266a";

int labelPixelHeight(ImageSize cell)
{
	return std::clamp(cell.width / 18, 10, 16);
}

RgbaImage emptySheet(ImageSize size)
{
	RgbaImage sheet(size.width, size.height);
	for (std::size_t at = 0; at < sheet.pixels.size(); at += 4) {
		std::copy(kGround.begin(), kGround.end(), &sheet.pixels[at]);
		sheet.pixels[at + 3] = 255;
	}
	return sheet;
}

// What each cell shows: its instance's settings and the label lines under its picture.
struct SheetCell {
	std::vector<ParamSetting> settings;  // applied in order, the last of a parameter winning
	std::vector<std::string> labels;
	bool followsMusic = false;           // a preset with maps: marked at the end of its first label
};

// Cells in reading order (left to right, then down); a short last row leaves places empty.
struct SheetGrid {
	int columns = 1;
	int rows = 1;
	int labelLines = 0;
	std::vector<SheetCell> cells;
};

// An axis that was not asked for: one step that changes nothing.
SheetAxis stillAxis()
{
	return SheetAxis{ "", { ParamSetting{} } };
}

std::optional<SheetAxis> axisOrStill(const std::vector<host::ParamDesc>& params, const std::string& text,
	std::string* error)
{
	return text.empty() ? stillAxis() : parseSheetAxis(params, text, error);
}

SheetGrid axisGrid(const std::vector<ParamSetting>& base, const SheetAxis& columns, const SheetAxis& rows)
{
	SheetGrid grid;
	grid.columns = static_cast<int>(columns.steps.size());
	grid.rows = static_cast<int>(rows.steps.size());
	grid.labelLines = (columns.name.empty() ? 0 : 1) + (rows.name.empty() ? 0 : 1);
	for (const ParamSetting& row : rows.steps) {
		for (const ParamSetting& column : columns.steps) {
			// The axes come last so they win over a --set of the same parameter.
			SheetCell cell{ base, {} };
			cell.settings.push_back(column);
			cell.settings.push_back(row);
			if (!columns.name.empty())
				cell.labels.push_back(stepLabel(columns, column));
			if (!rows.name.empty())
				cell.labels.push_back(stepLabel(rows, row));
			grid.cells.push_back(std::move(cell));
		}
	}
	return grid;
}

// A preset's name on a sheet: "presets/blue-spectral-head.json" is "blue-spectral-head".
std::string presetLabel(const std::string& path)
{
	const std::size_t slash = path.find_last_of('/');
	std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
	const std::size_t dot = name.find_last_of('.');
	if (dot != std::string::npos && dot > 0)
		name.erase(dot);
	return name;
}

std::optional<SheetGrid> presetGrid(const std::vector<host::ParamDesc>& params, const std::vector<std::string>& paths,
	const std::vector<ParamSetting>& base, int perRow, std::string* error)
{
	const int count = static_cast<int>(paths.size());
	SheetGrid grid;
	grid.columns = std::min(perRow, count);
	grid.rows = (count + perRow - 1) / perRow;
	grid.labelLines = 1;
	for (const std::string& path : paths) {
		std::optional<std::vector<ParamSetting>> preset = readPreset(path, params, error);
		if (!preset)
			return std::nullopt;
		// A sheet draws no track, but a map a render could not follow is refused here too.
		const std::optional<std::vector<audio::ParamMapText>> maps = audio::readPresetMaps(path, error);
		if (!maps || !audio::resolveParamMaps(params, *maps, audio::AudioBand::Bass, error))
			return std::nullopt;
		// --set comes after the preset, so it wins as it does over --preset in a render.
		SheetCell cell{ std::move(*preset), { presetLabel(path) }, !maps->empty() };
		cell.settings.insert(cell.settings.end(), base.begin(), base.end());
		grid.cells.push_back(std::move(cell));
	}
	return grid;
}

std::optional<SheetGrid> sheetGrid(const SheetOptions& options, const std::vector<host::ParamDesc>& params,
	const std::vector<ParamSetting>& base, std::string* error)
{
	if (!options.presets.empty()) {
		return presetGrid(params, options.presets, base,
			static_cast<int>(options.perRow.value_or(kDefaultPresetsPerRow)), error);
	}
	const std::optional<SheetAxis> columns = axisOrStill(params, options.columns, error);
	if (!columns) {
		*error = "--columns: " + *error;
		return std::nullopt;
	}
	const std::optional<SheetAxis> rows = axisOrStill(params, options.rows, error);
	if (!rows) {
		*error = "--rows: " + *error;
		return std::nullopt;
	}
	// Each cell would hold two values of one parameter, and only the later one would show.
	if (!columns->name.empty() && columns->name == rows->name) {
		*error = "--columns and --rows both name " + columns->name + ": give two different parameters";
		return std::nullopt;
	}
	return axisGrid(base, *columns, *rows);
}

// One line on what the stop left, and the shell's exit status for a command ended by a signal.
[[noreturn]] void failStopped(const std::string& path, int drawn, int total)
{
	fail(128 + stopSignal(), std::string("stopped by ") + stopSignalName(stopSignal()) + " after " + std::to_string(drawn)
			+ " of " + std::to_string(total) + " cells; " + path + " was not written");
}

class SheetCommand : public Command {
public:
	explicit SheetCommand(CLI::App* app)
	{
		addRows(app, sheetRows(&options_));
		addFooter(app, sheetFooter());
	}

	int run() override
	{
		std::string error;
		if (!checkSheetCellsGiven(options_, &error))
			fail(kExitUsage, error + " (see emberlich sheet --help)");
		const OutputPath output = checkOutput();
		const std::unique_ptr<LabelFont> font = openFont();
		const std::unique_ptr<PluginSession> session =
			orFail(PluginSession::open(options_.frame.plugin, &error), kExitFailed, error);
		const SheetGrid grid = planGrid(session->params());
		const SheetLayout layout = layOut(grid, *font);
		const FrameTiming timing{ options_.frame.fps, options_.frame.bpm };
		if (!session->startGl(timing.step(), &error))
			fail(kExitFailed, error);
		// A stop asked for between cells ends the sheet unwritten; one asked for during the
		// write waits for it, so the file is whole or absent, never the hidden partial one.
		catchStopSignals();
		const RgbaImage sheet = drawCells(*session, timing, grid, layout, *font, output);
		if (stopAsked())
			failStopped(output.path, static_cast<int>(grid.cells.size()), static_cast<int>(grid.cells.size()));
		if (!writePng(output.path, sheet, &error))
			fail(kExitFailed, error);
		if (!options_.frame.quiet) {
			const ImageSize size = layout.sheet();
			std::printf("wrote %s: %d columns x %d rows = %d cells of %dx%d, sheet %dx%d\n", output.path.c_str(),
				layout.columns, layout.rows, static_cast<int>(grid.cells.size()), layout.cell.width, layout.cell.height,
				size.width, size.height);
		}
		return kExitOk;
	}

private:
	OutputPath checkOutput() const
	{
		std::string error;
		const OutputPath output = *orFail(classifyOutput(options_.output, &error), kExitUsage, error);
		if (output.kind != OutputKind::Png) {
			fail(kExitUsage, "a sheet is one picture: give a .png name without a frame number, not '" + options_.output
					+ "'");
		}
		if (!checkFolderWritable(output.folder, &error))
			fail(kExitUsage, error);
		return output;
	}

	// A --font that cannot be read is the command line's fault; the font the tool ships with
	// missing is the installation's.
	std::unique_ptr<LabelFont> openFont() const
	{
		std::string error;
		const std::string path = options_.font.empty() ? defaultLabelFontPath() : options_.font;
		return orFail(LabelFont::open(path, labelPixelHeight(options_.cell), &error),
			options_.font.empty() ? kExitFailed : kExitUsage, error);
	}

	// The cells, each with the --set values every cell shares.
	SheetGrid planGrid(const std::vector<host::ParamDesc>& params) const
	{
		std::string error;
		const std::vector<ParamSetting> shared =
			*orFail(resolveSettings(params, options_.frame.sets, &error), kExitUsage, error);
		for (const ParamSetting& setting : shared) {
			if (setting.isRamp())
				fail(kExitUsage, setting.name + "=" + setting.valueText
						+ ": a cell shows one moment, so nothing ramps on a sheet; use a value or an axis");
		}
		return *orFail(sheetGrid(options_, params, shared, &error), kExitUsage, error);
	}

	SheetLayout layOut(const SheetGrid& grid, const LabelFont& font) const
	{
		SheetLayout layout;
		layout.columns = grid.columns;
		layout.rows = grid.rows;
		layout.cell = options_.cell;
		layout.labelLines = grid.labelLines;
		layout.lineHeight = font.lineHeight();
		const ImageSize size = layout.sheet();
		if (size.width > kMaxImageSide || size.height > kMaxImageSide) {
			fail(kExitUsage, "the sheet would be " + std::to_string(size.width) + "x" + std::to_string(size.height)
					+ ", more than " + std::to_string(kMaxImageSide) + " on a side: use a smaller --cell or fewer cells");
		}
		return layout;
	}

	// Each cell is its own instance from time zero, so every cell shows the same moment.
	RgbaImage drawCells(const PluginSession& session, const FrameTiming& timing, const SheetGrid& grid,
		const SheetLayout& layout, const LabelFont& font, const OutputPath& output) const
	{
		std::string error;
		const int cellCount = static_cast<int>(grid.cells.size());
		RgbaImage sheet = emptySheet(layout.sheet());
		ProgressBar progress(stderr, "cells", cellCount, !options_.frame.quiet);
		std::vector<std::uint8_t> pixels;
		for (int at = 0; at < cellCount; ++at) {
			if (stopAsked())
				failStopped(output.path, at, cellCount);
			const SheetCell& cell = grid.cells[static_cast<std::size_t>(at)];
			const int x = layout.cellX(at % layout.columns);
			const int row = at / layout.columns;
			const std::unique_ptr<RenderInstance> instance =
				RenderInstance::create(session, layout.cell, cell.settings, timing, &error);
			if (!instance || !instance->warmUp(static_cast<int>(options_.frame.warmUpFrames()), &error)
				|| !instance->renderFrame(&pixels, &error))
				fail(kExitFailed, error);
			blit(overBlackFromGlFrame(pixels, layout.cell.width, layout.cell.height), &sheet, x, layout.cellY(row));
			drawLabels(&sheet, cell, x, row, layout, font);
			progress.advance();
		}
		return sheet;
	}

	// The cell's label lines under its picture, and the music mark at the end of the first.
	static void drawLabels(RgbaImage* sheet, const SheetCell& cell, int x, int row, const SheetLayout& layout,
		const LabelFont& font)
	{
		// The words where they leave the name half the cell, the note alone where they would not.
		const std::string mark =
			font.measure(kReactsToMusicMark) * 2 <= layout.cell.width ? kReactsToMusicMark : kMusicNote;
		const int markWidth = cell.followsMusic ? font.measure(mark) : 0;
		for (std::size_t line = 0; line < cell.labels.size(); ++line) {
			const int baseline = layout.labelTop(row, static_cast<int>(line)) + font.ascent();
			const bool marked = line == 0 && cell.followsMusic;
			font.draw(sheet, x, baseline, cell.labels[line], kLabelColour,
				marked ? layout.cell.width - markWidth - kMarkGap : layout.cell.width);
			if (marked)
				font.draw(sheet, x + layout.cell.width - markWidth, baseline, mark, kMusicMarkColour, markWidth);
		}
	}

	SheetOptions options_;
};

}  // namespace

std::unique_ptr<Command> defineSheet(CLI::App* app)
{
	return std::make_unique<SheetCommand>(app);
}

}  // namespace tools
