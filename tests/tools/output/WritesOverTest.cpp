// Whether an output would replace a file the command reads: a still or a clip by its one file, a
// sequence by the frames it writes.

#include "tools/output/WritesOver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Decides whether an output would replace a file that the command also reads, and checks the
// refusal built from that. The test moves into a scratch folder so that short relative paths can
// be used, then goes back at the end. writesOver compares one output with one input, for a
// sequence within the frames first to last, and names the file that would be lost.
// inputWrittenOver runs through a list of options and their files and words the message.
TEST(WritesOver, AnOutputThatWouldReplaceAnInputIsFound)
{
	char folderPattern[] = "/tmp/emberlich-writesover-XXXXXX";
	const std::string folder = mkdtemp(folderPattern);
	// Given a null buffer, getcwd allocates one that the caller must free, so the path is copied
	// into a string first.
	char* here = getcwd(nullptr, 0);
	const std::string previous = here;
	std::free(here);
	ASSERT_EQ(chdir(folder.c_str()), 0);
	mkdir("frames", 0700);
	for (const char* name : { "song.mp4", "keys.json", "frames/f_0001.png", "frames/f_0042.png" })
		std::ofstream(name) << "x";
	// The target is read relative to the link's own folder, so keys-link.json leads to the first
	// frame on disk.
	ASSERT_EQ(symlink("frames/f_0001.png", "keys-link.json"), 0);

	struct Case {
		const char* output;
		long first;
		long last;
		const char* input;
		const char* replaced;  // null: spared
	};
	// Paths match by the file they lead to, through "..", links and names not yet on disk, and the
	// answer uses the output's spelling. A sequence matches only the frames it writes: 0 to 9
	// spares f_0042.png and 0 to 99 does not. "f_%d.png" writes f_1.png, so f_0001.png is spared
	// too.
	const Case cases[] = {
		{ "song.mp4", 0, 0, "song.mp4", "song.mp4" },
		{ "./song.mp4", 0, 0, "frames/../song.mp4", "./song.mp4" },
		{ "song.webm", 0, 0, "song.mp4", nullptr },
		{ "out.png", 0, 0, "out.png", "out.png" },  // neither exists yet
		{ "frames/f_%04d.png", 0, 9, "frames/f_0001.png", "frames/f_0001.png" },
		{ "frames/f_%04d.png", 0, 9, "./frames/../frames/f_0001.png", "frames/f_0001.png" },
		{ "frames/f_%04d.png", 0, 9, "keys-link.json", "frames/f_0001.png" },
		{ "frames/f_%04d.png", 0, 9, "frames/f_0042.png", nullptr },
		{ "frames/f_%04d.png", 2, 9, "frames/f_0001.png", nullptr },
		{ "frames/f_%04d.png", 0, 99, "frames/f_0042.png", "frames/f_0042.png" },
		{ "frames/f_%d.png", 0, 9, "frames/f_0001.png", nullptr },
		{ "f_%04d.png", 0, 9, "frames/f_0001.png", nullptr },
		{ "new/f_%04d.png", 0, 9, "new/f_0001.png", "new/f_0001.png" },
		{ "frames/f_%04d.png", 0, 9, "keys.json", nullptr },
	};
	for (const Case& c : cases) {
		std::string error;
		const std::optional<tools::OutputPath> output = tools::classifyOutput(c.output, &error);
		ASSERT_TRUE(output) << c.output << ": " << error;
		std::string replaced;
		const bool over = tools::writesOver(*output, c.first, c.last, c.input, &replaced);
		EXPECT_EQ(over, c.replaced != nullptr) << c.output << " " << c.first << ":" << c.last << " against " << c.input;
		// Both are tested because a wrong match on a spared row has already been reported above,
		// and its null name must not be compared.
		if (over && c.replaced) {
			EXPECT_EQ(replaced, c.replaced) << c.output << " against " << c.input;
		}
	}

	std::string error;
	// The empty --preset means no file and is passed over. The search goes on past keys.json to
	// --audio, which names the same file in another spelling, and the message keeps that spelling.
	const std::optional<std::string> refusal = tools::inputWrittenOver("-o", *tools::classifyOutput("song.mp4", &error),
		0, 0, { { "--preset", "" }, { "--keys", "keys.json" }, { "--audio", "./song.mp4" } });
	ASSERT_TRUE(refusal);
	EXPECT_EQ(*refusal, "-o song.mp4 would write over --audio ./song.mp4, which this command reads; name another output");
	EXPECT_FALSE(tools::inputWrittenOver("-o", *tools::classifyOutput("other.mp4", &error), 0, 0,
		{ { "--audio", "song.mp4" } }));

	// The process leaves the folder before it is deleted, or later tests would run in a directory
	// that is gone.
	ASSERT_EQ(chdir(previous.c_str()), 0);
	EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
}

}  // namespace
