#pragma once
// The parameter panel, built from what the plugin describes through plugMain alone: its groups
// as sections, floats as sliders in their own units and range showing the plugin's own text,
// options as drop-downs of their labels, colours as colour pickers, and a reset for each
// parameter and for all. Works for any source plugin, not only Emberlich.

#include "host/ParamDesc.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tools::view {

class ParamPanel {
public:
	// `start` holds one value per parameter in the plugin's order (a preset's and --set's).
	ParamPanel(const std::vector<host::ParamDesc>& params, std::vector<float> start);

	// The plugin's text for a parameter's value (code 45); none when it gives none.
	using DisplayText = std::function<std::optional<std::string>(FFUInt32 index)>;
	// Draws the sections into the current ImGui window, in a region that fills the rest of it
	// and scrolls; the values change as the user moves them.
	void draw(const DisplayText& displayText);
	// Whether the last row drawn (the last parameter, or a closed section's header) was wholly in
	// sight the last time, inside the scrolling region and the window: scrolled to the end, it is.
	bool lastRowInSight() const { return lastRowInSight_; }

	const std::vector<float>& values() const { return values_; }
	std::vector<float>& values() { return values_; }
	void resetAll();

private:
	void drawParam(const host::ParamDesc& desc, const DisplayText& displayText);
	void drawReset(const host::ParamDesc& desc, std::size_t channels);

	static constexpr float kFewestRowsShown = 5.0f;

	const std::vector<host::ParamDesc>& params_;
	std::vector<float> values_;
	std::vector<std::string> groups_;  // in the order the plugin first names them
	bool lastRowInSight_ = false;
};

}  // namespace tools::view
