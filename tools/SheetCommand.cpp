// `emberlich sheet`: a grid of small renders over one or two parameters, each cell labelled.

#include "tools/Commands.h"
#include "tools/LabelFont.h"
#include "tools/OutputPath.h"
#include "tools/PngFile.h"
#include "tools/PluginSession.h"
#include "tools/ProgressBar.h"
#include "tools/RenderInstance.h"
#include "tools/RenderOptions.h"
#include "tools/SheetAxis.h"
#include "tools/SheetLayout.h"

#include <algorithm>
#include <cstdio>

namespace tools {
namespace {

constexpr std::array<std::uint8_t, 3> kGround = { 32, 32, 32 };
constexpr std::array<std::uint8_t, 3> kLabelColour = { 222, 222, 222 };

int fail(int code, const std::string& message)
{
	std::fprintf(stderr, "emberlich sheet: %s\n", message.c_str());
	return code;
}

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

// An axis that was not asked for: one step that changes nothing.
SheetAxis stillAxis()
{
	return SheetAxis{ "", { ParamSetting{} } };
}

std::vector<ParamSetting> cellSettings(const std::vector<ParamSetting>& base, const ParamSetting& column,
	const ParamSetting& row)
{
	// The axes come last so they win over a --set of the same parameter.
	std::vector<ParamSetting> settings = base;
	settings.push_back(column);
	settings.push_back(row);
	return settings;
}

std::vector<std::string> cellLabels(const SheetAxis& columns, int column, const SheetAxis& rows, int row)
{
	std::vector<std::string> labels;
	if (!columns.name.empty())
		labels.push_back(stepLabel(columns, columns.steps[static_cast<std::size_t>(column)]));
	if (!rows.name.empty())
		labels.push_back(stepLabel(rows, rows.steps[static_cast<std::size_t>(row)]));
	return labels;
}

}  // namespace

int runSheet(std::vector<std::string> args)
{
	std::string error;
	SheetOptions parsed;
	CLI::App app("", "emberlich sheet");
	defineSheetOptions(&app, &parsed);
	switch (parseCommandLine(&app, std::move(args), &error)) {
	case CommandLineResult::ShownHelp: return kExitOk;
	case CommandLineResult::Wrong: return fail(kExitUsage, error + " (see emberlich sheet --help)");
	case CommandLineResult::Run: break;
	}
	if (!checkSheetAxesGiven(parsed, &error))
		return fail(kExitUsage, error + " (see emberlich sheet --help)");
	const SheetOptions* options = &parsed;
	const std::optional<OutputPath> output = classifyOutput(options->output, &error);
	if (!output)
		return fail(kExitUsage, error);
	if (output->kind != OutputKind::Png)
		return fail(kExitUsage, "a sheet is one picture: give a .png name without a frame number, not '"
				+ options->output + "'");
	if (!checkFolderWritable(output->folder, &error))
		return fail(kExitUsage, error);

	const std::string fontPath = options->font.empty() ? defaultLabelFontPath() : options->font;
	const std::unique_ptr<LabelFont> font = LabelFont::open(fontPath, labelPixelHeight(options->cell), &error);
	if (!font)
		return fail(kExitFailed, error);

	const std::unique_ptr<PluginSession> session = PluginSession::open(options->frame.plugin, &error);
	if (!session)
		return fail(kExitFailed, error);
	const std::optional<std::vector<ParamSetting>> base = resolveSettings(session->params(), options->frame.sets, &error);
	if (!base)
		return fail(kExitUsage, error);
	for (const ParamSetting& setting : *base) {
		if (setting.isRamp())
			return fail(kExitUsage, setting.name + "=" + setting.valueText
					+ ": a cell shows one moment, so nothing ramps on a sheet; use a value or an axis");
	}
	std::optional<SheetAxis> columns = options->columns.empty() ? stillAxis()
		: parseSheetAxis(session->params(), options->columns, &error);
	if (!columns)
		return fail(kExitUsage, "--columns: " + error);
	std::optional<SheetAxis> rows = options->rows.empty() ? stillAxis()
		: parseSheetAxis(session->params(), options->rows, &error);
	if (!rows)
		return fail(kExitUsage, "--rows: " + error);

	SheetLayout layout;
	layout.columns = static_cast<int>(columns->steps.size());
	layout.rows = static_cast<int>(rows->steps.size());
	layout.cell = options->cell;
	layout.labelLines = (columns->name.empty() ? 0 : 1) + (rows->name.empty() ? 0 : 1);
	layout.lineHeight = font->lineHeight();
	const ImageSize sheetSize = layout.sheet();
	if (sheetSize.width > kMaxImageSide || sheetSize.height > kMaxImageSide)
		return fail(kExitUsage, "the sheet would be " + std::to_string(sheetSize.width) + "x"
				+ std::to_string(sheetSize.height) + ", more than " + std::to_string(kMaxImageSide)
				+ " on a side: use a smaller --cell or fewer steps");

	const FrameTiming timing{ options->frame.fps, options->frame.bpm };
	if (!session->startGl(timing.step(), &error))
		return fail(kExitFailed, error);

	RgbaImage sheet = emptySheet(sheetSize);
	{
		ProgressBar progress(stderr, "cells", layout.cellCount(), !options->frame.quiet);
		std::vector<std::uint8_t> pixels;
		for (int row = 0; row < layout.rows; ++row) {
			for (int column = 0; column < layout.columns; ++column) {
				// Each cell is its own instance from time zero, so every cell shows the same moment.
				const std::unique_ptr<RenderInstance> instance = RenderInstance::create(*session, layout.cell,
					cellSettings(*base, columns->steps[static_cast<std::size_t>(column)],
						rows->steps[static_cast<std::size_t>(row)]),
					timing, &error);
				if (!instance || !instance->warmUp(static_cast<int>(options->frame.warmUpFrames()), &error)
					|| !instance->renderFrame(&pixels, &error)) {
					progress.finish();
					return fail(kExitFailed, error);
				}
				blit(overBlackFromGlFrame(pixels, layout.cell.width, layout.cell.height), &sheet, layout.cellX(column),
					layout.cellY(row));
				const std::vector<std::string> labels = cellLabels(*columns, column, *rows, row);
				for (std::size_t line = 0; line < labels.size(); ++line) {
					font->draw(&sheet, layout.cellX(column), layout.labelTop(row, static_cast<int>(line)) + font->ascent(),
						labels[line], kLabelColour, layout.cell.width);
				}
				progress.advance();
			}
		}
	}
	if (!writePng(output->path, sheet, &error))
		return fail(kExitFailed, error);
	if (options->frame.quiet)
		return kExitOk;
	std::printf("wrote %s: %d columns x %d rows = %d cells of %dx%d, sheet %dx%d\n", output->path.c_str(),
		layout.columns, layout.rows, layout.cellCount(), layout.cell.width, layout.cell.height, sheetSize.width,
		sheetSize.height);
	return kExitOk;
}

}  // namespace tools
