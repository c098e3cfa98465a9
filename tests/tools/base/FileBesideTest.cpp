// Files written beside their name: what a writer that is gone left there goes at the next write
// of the same name, and nothing else does.

#include "tools/base/FileBeside.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string freshFolder(const std::string& name)
{
	const char* tmp = std::getenv("TMPDIR");
	const std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/emberlich-filebeside-" + name + "-"
		+ std::to_string(getpid());
	std::filesystem::remove_all(folder);
	mkdir(folder.c_str(), 0700);
	return folder;
}

bool exists(const std::string& path)
{
	struct stat info {};
	return lstat(path.c_str(), &info) == 0;
}

// A process that has ended and been waited for: its number names no process now.
pid_t endedProcess()
{
	const pid_t child = fork();
	if (child == 0)
		_exit(0);
	waitpid(child, nullptr, 0);
	return child;
}

enum class Kind { File, Folder };

struct Case {
	const char* name;
	std::string entry;  // a name beside out.png
	Kind kind;
	bool removed;
};

TEST(FileBeside, PartialFilesOfEndedWritersGoAtTheNextWriteOfTheirName)
{
	const std::string gone = std::to_string(endedProcess());
	const std::string running = std::to_string(getppid());
	const Case cases[] = {
		{ "ended writer's partial", ".out.png.part" + gone + ".png", Kind::File, true },
		{ "ended writer's partial of another extension", ".out.png.part" + gone + ".txt", Kind::File, true },
		{ "running writer's partial", ".out.png.part" + running + ".png", Kind::File, false },
		{ "another name's partial", ".other.png.part" + gone + ".png", Kind::File, false },
		{ "a name that only ends like it", ".my.out.png.part" + gone + ".png", Kind::File, false },
		{ "not hidden", "out.png.part" + gone + ".png", Kind::File, false },
		{ "no process number", ".out.png.part.png", Kind::File, false },
		{ "no extension", ".out.png.part" + gone, Kind::File, false },
		{ "letters in the number", ".out.png.part" + gone + "x.png", Kind::File, false },
		{ "a folder of a partial's name", ".out.png.part" + gone + ".dir", Kind::Folder, false },
		{ "the file itself", "out.png", Kind::File, false },
	};
	const std::string folder = freshFolder("leftovers");
	for (const Case& c : cases) {
		const std::string path = folder + "/" + c.entry;
		if (c.kind == Kind::Folder)
			mkdir(path.c_str(), 0700);
		else
			std::ofstream(path) << "left";
	}
	{
		tools::FileBeside file(folder + "/out.png", "png");
	}
	for (const Case& c : cases)
		EXPECT_EQ(exists(folder + "/" + c.entry), !c.removed) << c.name << ": " << c.entry;
	std::filesystem::remove_all(folder);
}

// A write that fails leaves the file it would have replaced as it was, and no partial file.
TEST(FileBeside, UnpublishedPartialGoesAndTheOldFileStays)
{
	const std::string folder = freshFolder("unpublished");
	const std::string path = folder + "/out.txt";
	std::ofstream(path) << "old";
	std::string partial;
	{
		tools::FileBeside file(path, "txt");
		partial = file.partial();
		std::ofstream(partial) << "new";
	}
	EXPECT_FALSE(exists(partial));
	std::ifstream kept(path);
	std::string text;
	kept >> text;
	EXPECT_EQ(text, "old");
	std::filesystem::remove_all(folder);
}

}  // namespace
