/*
 * Reads the listener afresh on each draw and keeps only the device list between frames; a device
 * picked in the drop-down is switched to at once, and the outcome, good or bad, goes to the
 * caller's note.
 */
#include "tools/view/ListenPanel.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

namespace tools::view {
namespace {

// The meter spans this many dB below full scale.
constexpr float kMeterRangeDb = 60.0f;
constexpr char kDefaultDevice[] = "default";

}  // namespace

void ListenPanel::draw(live::LiveListener& listener, const live::SdlAudio& audio, std::string* note)
{
	ImGui::Separator();
	const float db = listener.inputDb();
	char meter[32];
	std::snprintf(meter, sizeof meter, db <= -kMeterRangeDb ? "silence" : "%.0f dB", static_cast<double>(db));
	// Full scale fills the bar and -60 dB empties it: -15 dB gives 1 - 15/60 = 0.75. The clamp
	// holds louder or quieter input to the ends.
	ImGui::ProgressBar(std::clamp(1.0f + db / kMeterRangeDb, 0.0f, 1.0f), ImVec2(-110.0f, 0.0f), meter);
	ImGui::SameLine();
	ImGui::TextUnformatted("input");

	// A copy, so a switch made inside the loop does not change which row counts as current.
	const std::string current = listener.device().empty() ? kDefaultDevice : listener.device();
	if (ImGui::BeginCombo("device", current.c_str())) {
		// True only on the frame the list opens, so the devices are not asked for again on every
		// frame it stays open.
		if (ImGui::IsWindowAppearing()) {
			devices_ = audio.captureDevices();
			devices_.insert(devices_.begin(), kDefaultDevice);
		}
		for (std::size_t i = 0; i < devices_.size(); ++i) {
			if (!ImGui::Selectable(devices_[i].c_str(), devices_[i] == current) || devices_[i] == current)
				continue;
			std::string error;
			// Row 0 is the entry inserted above, not a device's name, so it is passed as the empty
			// name.
			const std::string device = i == 0 ? std::string() : devices_[i];
			*note = listener.switchTo(device, &error) ? "listening to " + devices_[i] : error;
		}
		ImGui::EndCombo();
	}

	const audio::LiveTempo& tempo = listener.tempo();
	// Audio Level shows on its own slider below.
	if (tempo.bpm() > 0.0)
		ImGui::Text("heard %.1f bpm, confidence %.2f", tempo.bpm(), tempo.confidence());
	else
		ImGui::TextUnformatted("listening for a beat");
}

}  // namespace tools::view
