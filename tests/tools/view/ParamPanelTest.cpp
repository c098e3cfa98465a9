// The parameter panel with the real plugin's parameters in Dear ImGui with no window at all: a
// display of a given height, the controls above the panel, and the mouse wheel as a user turns
// it. Every parameter can be brought into sight, however low the window.

#include "PluginParams.h"

#include "tools/view/ParamPanel.h"
#include "tools/view/ViewLayout.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <optional>
#include <string>

namespace {

// What the view's panel holds above the parameters, a plot and a few rows; whether the last of
// them is in sight.
bool drawControlsAbove()
{
	ImGui::TextUnformatted("status");
	ImGui::Dummy(ImVec2(0.0f, 40.0f));
	for (int row = 0; row < 8; ++row)
		ImGui::Button(("control " + std::to_string(row)).c_str());
	return ImGui::IsItemVisible();
}

class HeadlessImGui {
public:
	explicit HeadlessImGui(float height)
	{
		ImGui::CreateContext();
		ImGuiIO& io = ImGui::GetIO();
		io.IniFilename = nullptr;
		io.DisplaySize = ImVec2(static_cast<float>(tools::view::kPanelWidth), height);
		io.DeltaTime = 1.0f / 30.0f;
		unsigned char* pixels = nullptr;
		int width = 0;
		int rows = 0;
		io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &rows);
	}
	~HeadlessImGui() { ImGui::DestroyContext(); }

	bool controlsInSight = false;

	// One frame of the panel with the mouse at `y`, its wheel turned by `wheel` notches.
	void frame(tools::view::ParamPanel& panel, float y, float wheel)
	{
		ImGuiIO& io = ImGui::GetIO();
		io.MousePos = ImVec2(100.0f, y);
		io.MouseWheel = wheel;
		ImGui::NewFrame();
		ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
		ImGui::SetNextWindowSize(io.DisplaySize);
		ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoTitleBar);
		controlsInSight = drawControlsAbove();
		panel.draw([](FFUInt32) { return std::optional<std::string>(); });
		ImGui::End();
		ImGui::Render();
	}
};

// The parameters scroll on their own, the controls above staying in sight where the window has
// room for them; where it has not, the window scrolls too.
TEST(ParamPanel, TheLastParameterCanBeScrolledIntoSightAtAnyHeight)
{
	struct Case {
		float height;
		bool inSightAtOnce;
	};
	const Case cases[] = {
		{ 120.0f, false },  // lower than the controls above: the window scrolls too
		{ 300.0f, false },
		{ 480.0f, false },
		{ 720.0f, false },
		{ 3000.0f, true },
	};
	ASSERT_FALSE(pluginParams().empty());
	for (const Case& c : cases) {
		HeadlessImGui imgui(c.height);
		tools::view::ParamPanel panel(pluginParams(), {});
		for (int frame = 0; frame < 3; ++frame)
			imgui.frame(panel, -1.0f, 0.0f);
		EXPECT_EQ(panel.lastRowInSight(), c.inSightAtOnce) << c.height;
		// The wheel over the controls scrolls the window to its end, then over the bottom of the
		// panel scrolls the parameters to theirs.
		for (int frame = 0; frame < 100; ++frame)
			imgui.frame(panel, 5.0f, -5.0f);
		for (int frame = 0; frame < 300 && !panel.lastRowInSight(); ++frame)
			imgui.frame(panel, c.height - 10.0f, -5.0f);
		EXPECT_TRUE(panel.lastRowInSight()) << c.height;
		EXPECT_EQ(imgui.controlsInSight, c.height >= 300.0f) << c.height;
	}
}

}  // namespace
