#pragma once
// The panel's section for a live input: how loud the input is, which capture device it is (a
// drop-down of SDL's), and the tempo heard with the tracker's confidence in it.

#include "tools/live/LiveListener.h"

#include <string>
#include <vector>

namespace tools::view {

class ListenPanel {
public:
	// Draws into the current ImGui window. A device picked that cannot be opened leaves the
	// listener on its old one and says why in `note`.
	void draw(live::LiveListener& listener, const live::SdlAudio& audio, std::string* note);

private:
	std::vector<std::string> devices_;  // as SDL listed them when the drop-down last opened
};

}  // namespace tools::view
