// What an output name asks for: one PNG, a numbered sequence or a clip.

#include "tools/output/OutputPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sorts output names into a still, a numbered sequence or a video by their ending and number
// pattern, and checks the folder each one writes to. The last step prints a frame's file name from
// a sequence that was accepted.
TEST(OutputPath, NamesAreOnePngASequenceOrAVideo)
{
	struct Case {
		const char* path;
		bool valid = false;
		tools::OutputKind kind = tools::OutputKind::Png;
		const char* folder = nullptr;
	};
	// Endings match in either case, and a bare name gets the folder ".". A pattern is taken once,
	// as a whole number, in the file name of a PNG; in a folder or a video name it is refused.
	const Case cases[] = {
		{ "fire.png", true, tools::OutputKind::Png, "." },
		{ "out/Fire.PNG", true, tools::OutputKind::Png, "out" },
		{ "frames/fire_%04d.png", true, tools::OutputKind::Sequence, "frames" },
		{ "/tmp/f%d.png", true, tools::OutputKind::Sequence, "/tmp" },
		{ "clip.mp4", true, tools::OutputKind::Video, "." },
		{ "a/b/clip.webm", true, tools::OutputKind::Video, "a/b" },
		{ "clip.MOV", true, tools::OutputKind::Video, "." },
		{ "loop.gif", true, tools::OutputKind::Video, "." },
		{ "fire.jpg", false },
		{ "fire", false },
		{ "dir.png/", false },
		{ "f_%s.png", false },
		{ "f_%04d_%04d.png", false },
		{ "f_%04d.mp4", false },
		{ "frames%d/f.png", false },
	};
	for (const Case& c : cases) {
		std::string error;
		const std::optional<tools::OutputPath> output = tools::classifyOutput(c.path, &error);
		ASSERT_EQ(output.has_value(), c.valid) << c.path << ": " << error;
		// Refused rows have no output to read and a null folder, so they must stop here.
		if (!c.valid)
			continue;
		EXPECT_EQ(output->kind, c.kind) << c.path;
		EXPECT_EQ(output->folder, c.folder) << c.path;
	}
	std::string error;
	EXPECT_EQ(tools::sequenceFileName(*tools::classifyOutput("frames/fire_%04d.png", &error), 12),
		"frames/fire_0012.png");
}

}  // namespace
