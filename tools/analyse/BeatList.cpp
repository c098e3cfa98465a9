#include "tools/analyse/BeatList.h"

#include <cstdio>

namespace tools::audio {

std::string beatList(const std::vector<GridBeat>& beats)
{
	std::string list = "seconds,downbeat\n";
	char row[48];
	for (const GridBeat& beat : beats) {
		std::snprintf(row, sizeof row, "%.4f,%d\n", beat.seconds, beat.downbeat ? 1 : 0);
		list += row;
	}
	return list;
}

}  // namespace tools::audio
