#pragma once
// The video containers the tool writes, a row each: how ffmpeg encodes the frames and the sound,
// whether alpha is kept, and how the colours are tagged. Adding a container is adding a row.

#include <string>
#include <vector>

namespace tools {

struct Container {
	const char* extension;            // lower case, without the dot
	std::vector<std::string> filter;  // a filter applied before the encoder; may be empty
	std::vector<std::string> codec;   // the video encoder and its settings
	const char* pixelFormat;          // what the encoder stores; empty: the filter decides
	bool keepsAlpha;                  // fed straight-alpha RGBA; otherwise RGB over black
	bool evenSize;                    // 4:2:0 chroma halves both sides, so both must be even
	std::vector<std::string> colour;  // colour tags; empty: none
	std::vector<std::string> muxer;   // container settings
	std::vector<std::string> sound;   // the track's encoder; empty: the container has no sound
	// What makes a range's chunk join others without re-encoding: a keyframe first, a closed
	// GOP and no keyframes of the encoder's own choosing, so every chunk is cut alike. Empty
	// with `joins` false: the container's clips cannot be joined (a GIF's one palette).
	std::vector<std::string> chunk;
	bool joins;
};

// The row for a video extension ("mp4"); null for anything else.
const Container* containerFor(const std::string& extension);
// ".mp4, .webm, .mov or .gif", for messages.
std::string videoExtensionsText();
// The extensions of the containers whose clips join (`joins`), ".mp4, .webm or .mov", for messages.
std::string joiningExtensionsText();

// How extensionsText lists: ".mp4 .webm .mov .gif", or ".mp4, .webm, .mov or .gif".
enum class ListStyle { Spaced, Prose };
// The extensions of the containers `fits` keeps (all when null), in the table's order, for help
// and messages: e.g. those that join, or those that carry sound.
std::string extensionsText(ListStyle style, bool (*fits)(const Container&) = nullptr);

}  // namespace tools
