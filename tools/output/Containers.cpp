#include "tools/output/Containers.h"

namespace tools {
namespace {

const Container kContainers[] = {
	// H.264 converted with the BT.709 matrix and tagged so, as players assume for HD; left to
	// itself ffmpeg converts with BT.601's and tags nothing, and colours shift. AAC beside it.
	{ "mp4", { "-vf", "scale=out_color_matrix=bt709:out_range=tv" }, { "-c:v", "libx264", "-crf", "18" }, "yuv420p",
		false, true, { "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv" },
		{ "-movflags", "+faststart" }, { "-c:a", "aac", "-b:a", "192k" },
		{ "-x264-params", "scenecut=0:open-gop=0" }, true },
	// VP9 with its alpha plane, Opus beside it.
	{ "webm", {}, { "-c:v", "libvpx-vp9", "-b:v", "0", "-crf", "30" }, "yuva420p", true, true, {}, {},
		{ "-c:a", "libopus", "-b:a", "160k" }, { "-auto-alt-ref", "0" }, true },
	// ProRes 4444 for editing, with uncompressed sound as ProRes usually travels. Every ProRes
	// frame stands alone, so chunks need nothing of their own.
	{ "mov", {}, { "-c:v", "prores_ks", "-profile:v", "4444" }, "yuva444p10le", true, false, {}, {},
		{ "-c:a", "pcm_s16le" }, {}, true },
	// GIF: one palette made for the whole clip, so colours do not flicker from frame to frame.
	{ "gif", { "-filter_complex", "split[a][b];[a]palettegen[p];[b][p]paletteuse" }, {}, "", false, false, {},
		{ "-loop", "0" }, {}, {}, false },
};

}  // namespace

const Container* containerFor(const std::string& extension)
{
	for (const Container& container : kContainers) {
		if (extension == container.extension)
			return &container;
	}
	return nullptr;
}

std::string videoExtensionsText()
{
	return extensionsText(ListStyle::Prose);
}

std::string extensionsText(ListStyle style, bool (*fits)(const Container&))
{
	std::vector<std::string> kept;
	for (const Container& container : kContainers) {
		if (!fits || fits(container))
			kept.push_back(std::string(".") + container.extension);
	}
	std::string text;
	for (std::size_t at = 0; at < kept.size(); ++at) {
		if (at > 0)
			text += style == ListStyle::Spaced ? " " : at + 1 == kept.size() ? " or " : ", ";
		text += kept[at];
	}
	return text;
}

std::string joiningExtensionsText()
{
	std::vector<std::string> joining;
	for (const Container& container : kContainers) {
		if (container.joins)
			joining.push_back(container.extension);
	}
	std::string text;
	for (std::size_t at = 0; at < joining.size(); ++at)
		text += (at == 0 ? "." : at + 1 == joining.size() ? " or ." : ", .") + joining[at];
	return text;
}

}  // namespace tools
