#pragma once
// The picture `emberlich analyse` draws of a track: a title line with what was found, the beat
// grid as ticks (downbeats taller), the waveform, the level of the bass, mid and treble bands,
// the Audio Level a render sends, the grid's tempo as it changes and how sure the tracker is of
// it, each in its own lane and colour over one time axis.

#include "tools/audio/TrackOverview.h"
#include "tools/base/ImageSize.h"
#include "tools/image/LabelFont.h"
#include "tools/image/RgbaImage.h"

#include <array>
#include <optional>
#include <string>

namespace tools {

// Smallest picture that still has room for every lane and label.
constexpr int kMinPlotWidth = 320;
constexpr int kMinPlotHeight = 200;

enum class PlotLane { Waveform, Bass, Mid, Treble, Level, Tempo, Confidence };
constexpr std::size_t kPlotLanes = 7;

struct LaneSpan {
	int top = 0;     // first row
	int bottom = 0;  // one below the last row
};

// Where everything goes in a picture of `size` showing `seconds` of track; depends on nothing
// else, so a test can find the marks the tool drew.
struct PlotLayout {
	ImageSize size;
	double seconds = 0.0;
	int labelPixels = 0;  // height of the label font
	int left = 0;         // the plot's first column
	int right = 0;        // one past its last
	int titleBaseline = 0;
	LaneSpan beats;       // beat ticks: downbeats fill it, other beats its lower half
	std::array<LaneSpan, kPlotLanes> lanes;
	int axisBaseline = 0;  // of the time labels

	// The column showing the moment `at` (clamped to the plot).
	int columnAt(double at) const;
	// The moments column `x` covers: [start, end).
	double columnStart(int x) const;
	const LaneSpan& lane(PlotLane which) const { return lanes[static_cast<std::size_t>(which)]; }
};

PlotLayout plotLayout(ImageSize size, double seconds);

// The font height plotTrack wants for a picture of `size`.
int plotLabelPixels(ImageSize size);

RgbaImage plotTrack(const audio::TrackOverview& overview, const LabelFont& font, ImageSize size);

}  // namespace tools
