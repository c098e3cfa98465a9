#pragma once
// An X server of the test program's own, for the view's window: each test file that needs one
// calls useXvfbServer() at namespace scope, and the program starts one for all of them. Such
// files are marked XVFB in their tests.cmake, so the programs of other files start none.

#include <gtest/gtest.h>

#include <cstdlib>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// An X server for this program's runs: Xvfb picks a free display itself and names it on a pipe.
class XvfbServer : public testing::Environment {
public:
	void SetUp() override
	{
		int pipeEnds[2];
		ASSERT_EQ(pipe(pipeEnds), 0);
		process_ = fork();
		ASSERT_GE(process_, 0);
		if (process_ == 0) {
			close(pipeEnds[0]);
			const std::string fd = std::to_string(pipeEnds[1]);
			execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
				static_cast<char*>(nullptr));
			_exit(127);
		}
		close(pipeEnds[1]);
		std::string display;
		char c = 0;
		while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
			display += c;
		close(pipeEnds[0]);
		ASSERT_FALSE(display.empty()) << "Xvfb gave no display (Debian: xvfb)";
		setenv("DISPLAY", (":" + display).c_str(), 1);
		unsetenv("WAYLAND_DISPLAY");
	}
	void TearDown() override
	{
		if (process_ > 0) {
			kill(process_, SIGTERM);
			waitpid(process_, nullptr, 0);
		}
	}

private:
	pid_t process_ = -1;
};

// The program's one X server, however many of its files ask for it.
inline const testing::Environment* useXvfbServer()
{
	static const testing::Environment* const server = testing::AddGlobalTestEnvironment(new XvfbServer);
	return server;
}
