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
	// Draws the sections into the current ImGui window; the values change as the user moves them.
	void draw(const DisplayText& displayText);

	const std::vector<float>& values() const { return values_; }
	std::vector<float>& values() { return values_; }
	void resetAll();

private:
	void drawParam(const host::ParamDesc& desc, const DisplayText& displayText);
	void drawReset(const host::ParamDesc& desc, std::size_t channels);

	const std::vector<host::ParamDesc>& params_;
	std::vector<float> values_;
	std::vector<std::string> groups_;  // in the order the plugin first names them
};

}  // namespace tools::view
