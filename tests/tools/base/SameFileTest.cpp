// Whether two names lead to one file: however either is spelt, and whether or not it exists yet.

#include "tools/base/SameFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fresh folder with a.txt, b.txt, sub/, a link to a.txt, a hard link to it, a link to sub/
// and a dangling link; the test runs inside it.
struct Scratch {
	std::string folder;
	std::string previous;
	Scratch()
	{
		char pattern[] = "/tmp/emberlich-samefile-XXXXXX";
		folder = mkdtemp(pattern);
		char* here = getcwd(nullptr, 0);
		previous = here;
		std::free(here);
		EXPECT_EQ(chdir(folder.c_str()), 0);
		std::ofstream("a.txt") << "a";
		std::ofstream("b.txt") << "b";
		mkdir("sub", 0700);
		EXPECT_EQ(symlink("a.txt", "link-to-a"), 0);
		EXPECT_EQ(link("a.txt", "hard-a"), 0);
		EXPECT_EQ(symlink("sub", "link-to-sub"), 0);
		EXPECT_EQ(symlink("missing.txt", "dangling"), 0);
	}
	~Scratch()
	{
		EXPECT_EQ(chdir(previous.c_str()), 0);
		EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
	}
};

TEST(SameFile, OneFileHoweverSpeltAndOnlyIt)
{
	const Scratch scratch;
	struct Case {
		const char* a;
		const char* b;
		bool same;
	};
	const Case cases[] = {
		{ "a.txt", "a.txt", true },
		{ "a.txt", "./a.txt", true },
		{ "a.txt", "sub/../a.txt", true },
		{ "a.txt", "link-to-a", true },
		{ "a.txt", "hard-a", true },
		{ "a.txt", "b.txt", false },
		{ "a.txt", "sub", false },
		// Names not made yet: their resolved names decide.
		{ "new.mp4", "new.mp4", true },
		{ "new.mp4", "./new.mp4", true },
		{ "sub/new.mp4", "link-to-sub/new.mp4", true },
		{ "sub/new.mp4", "new.mp4", false },
		{ "new.mp4", "a.txt", false },
		{ "gone/new.mp4", "gone/new.mp4", true },
		{ "gone/new.mp4", "gone/other.mp4", false },
		// A dangling link is replaced by a rename, not its target.
		{ "dangling", "missing.txt", false },
		{ "", "a.txt", false },
	};
	for (const Case& c : cases) {
		EXPECT_EQ(tools::sameFile(c.a, c.b), c.same) << c.a << " against " << c.b;
		EXPECT_EQ(tools::sameFile(c.b, c.a), c.same) << c.b << " against " << c.a;
	}
	EXPECT_EQ(tools::sameFile(scratch.folder + "/a.txt", "a.txt"), true);
}

TEST(SameFile, ResolvedPathIsAbsolute)
{
	const Scratch scratch;
	char* real = realpath(scratch.folder.c_str(), nullptr);
	const std::string folder = real;
	std::free(real);
	struct Case {
		const char* path;
		std::string want;
	};
	const Case cases[] = {
		{ "a.txt", folder + "/a.txt" },
		{ "link-to-a", folder + "/a.txt" },
		{ "link-to-sub/new.mp4", folder + "/sub/new.mp4" },
		{ "new.mp4", folder + "/new.mp4" },
		{ "/", "/" },
	};
	for (const Case& c : cases)
		EXPECT_EQ(tools::resolvedPath(c.path), c.want) << c.path;
}

}  // namespace
