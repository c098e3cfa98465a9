#include "tools/view/ParamPanel.h"

#include "tools/params/ParamSettings.h"

#include <imgui.h>

#include <algorithm>

namespace tools::view {
namespace {

// The section of parameters whose plugin names no group.
constexpr const char* kUngrouped = "Parameters";

// ImGui reads a slider's text as a format; the plugin's text may hold a '%'.
std::string asFormat(const std::string& text)
{
	std::string format;
	for (const char c : text) {
		format += c;
		if (c == '%')
			format += '%';
	}
	return format;
}

std::string groupOf(const host::ParamDesc& desc)
{
	return desc.group.empty() ? kUngrouped : desc.group;
}

bool followsColour(const std::vector<host::ParamDesc>& params, const host::ParamDesc& desc)
{
	return (desc.type == fftype::Green && desc.index >= 1 && isColourStart(params, params[desc.index - 1]))
		|| (desc.type == fftype::Blue && desc.index >= 2 && isColourStart(params, params[desc.index - 2]));
}

}  // namespace

ParamPanel::ParamPanel(const std::vector<host::ParamDesc>& params, std::vector<float> start)
	: params_(params), values_(std::move(start))
{
	values_.resize(params_.size());
	for (const host::ParamDesc& desc : params_) {
		const std::string group = groupOf(desc);
		if (std::find(groups_.begin(), groups_.end(), group) == groups_.end())
			groups_.push_back(group);
	}
}

void ParamPanel::resetAll()
{
	for (const host::ParamDesc& desc : params_)
		values_[desc.index] = desc.defaultValue;
}

void ParamPanel::drawReset(const host::ParamDesc& desc, std::size_t channels)
{
	ImGui::SameLine();
	if (ImGui::SmallButton(("R##reset" + std::to_string(desc.index)).c_str())) {
		for (std::size_t channel = 0; channel < channels; ++channel)
			values_[desc.index + channel] = params_[desc.index + channel].defaultValue;
	}
	if (ImGui::IsItemHovered())
		ImGui::SetTooltip("back to %s's default", desc.name.c_str());
}

void ParamPanel::drawParam(const host::ParamDesc& desc, const DisplayText& displayText)
{
	float& value = values_[desc.index];
	const std::string id = desc.name + "##" + std::to_string(desc.index);
	if (isColourStart(params_, desc)) {
		ImGui::ColorEdit3(id.c_str(), &value, ImGuiColorEditFlags_Float);
		drawReset(desc, 3);
		return;
	}
	switch (desc.type) {
	case fftype::Boolean: {
		bool on = value >= 0.5f;
		if (ImGui::Checkbox(id.c_str(), &on))
			value = on ? 1.0f : 0.0f;
		break;
	}
	case fftype::Event:
		ImGui::Button(id.c_str());
		// An event is on while the button is held, as a host's trigger pad.
		value = ImGui::IsItemActive() ? 1.0f : 0.0f;
		break;
	case fftype::Option: {
		auto chosen = std::find_if(desc.labels.begin(), desc.labels.end(),
			[value](const host::ParamLabel& label) { return label.value == value; });
		const std::string preview = chosen == desc.labels.end() ? shortNumber(value) : chosen->text;
		if (ImGui::BeginCombo(id.c_str(), preview.c_str())) {
			for (const host::ParamLabel& label : desc.labels) {
				if (ImGui::Selectable(label.text.c_str(), label.value == value))
					value = label.value;
			}
			ImGui::EndCombo();
		}
		break;
	}
	case fftype::Text:
	case fftype::File:
		ImGui::TextDisabled("%s: %s", desc.name.c_str(), desc.defaultText.c_str());
		return;
	default: {
		const std::optional<std::string> text = displayText(desc.index);
		const std::string format = text && !text->empty() ? asFormat(*text) : "%.3g";
		ImGui::SliderFloat(id.c_str(), &value, desc.min, desc.max, format.c_str());
		break;
	}
	}
	drawReset(desc, 1);
}

void ParamPanel::draw(const DisplayText& displayText)
{
	if (ImGui::Button("Reset all"))
		resetAll();
	// The sections scroll in what is left of the window, the controls above staying put; in a
	// window too low even for that, a few rows still show and the window itself scrolls.
	const float rows = ImGui::GetFrameHeightWithSpacing();
	const float height = std::max(ImGui::GetContentRegionAvail().y, kFewestRowsShown * rows);
	ImGui::BeginChild("##parameters", ImVec2(0.0f, height));
	for (const std::string& group : groups_) {
		if (!ImGui::CollapsingHeader(group.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
			continue;
		for (const host::ParamDesc& desc : params_) {
			if (groupOf(desc) == group && !followsColour(params_, desc))
				drawParam(desc, displayText);
		}
	}
	// What is drawn is clipped to the region and to the window around it.
	const ImDrawList* list = ImGui::GetWindowDrawList();
	lastRowInSight_ = ImGui::GetItemRectMin().y >= list->GetClipRectMin().y
		&& ImGui::GetItemRectMax().y <= list->GetClipRectMax().y;
	ImGui::EndChild();
}

}  // namespace tools::view
