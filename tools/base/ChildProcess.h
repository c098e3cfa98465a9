#pragma once
// A program run beside the tool, such as a video encoder, with pipes to the standard streams we name. It
// runs in a process group of its own, so a terminal's Ctrl-C reaches only the tool, which then
// decides how the child stops; it starts with the default SIGPIPE even though the tool ignores it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tools {

// The full path of `program` on $PATH, or empty.
std::string findOnPath(const std::string& program);

// The last line of what a child said on its standard error, at most `maxLength` bytes of it:
// the part worth one line of a message.
std::string lastLine(std::string text, std::size_t maxLength);

// Which of the child's streams are pipes to us. Standard input and output not piped are
// /dev/null; standard error not piped is ours.
struct ChildPipes {
	bool input = false;
	bool output = false;
	bool errors = false;
};

class ChildProcess {
public:
	// `arguments` start with the program's full path. Null with "cannot start PROGRAM: reason".
	static std::unique_ptr<ChildProcess> start(std::vector<std::string> arguments, ChildPipes pipes,
		std::string* error);
	// A child still running is stopped with SIGTERM and waited for.
	~ChildProcess();

	ChildProcess(const ChildProcess&) = delete;
	ChildProcess& operator=(const ChildProcess&) = delete;

	// The reading ends of the child's output and errors, -1 when not piped.
	int output() const { return output_; }
	int errors() const { return errors_; }

	// Reads the child's output and errors together until both close (a child blocks on whichever
	// pipe fills), handing the output to `sink` as it comes. Returns what it said on its
	// standard error, at most `maxErrors` bytes of it. When `stopWhen` says so (asked at least
	// every kStopCheckMs), it returns at once, the child still running.
	using OutputSink = std::function<void(const char* bytes, std::size_t count)>;
	static constexpr int kStopCheckMs = 100;
	std::string readAll(const OutputSink& sink, std::size_t maxErrors, const std::function<bool()>& stopWhen = {}) const;

	// Writes all of `bytes` to the child's input, through interrupted and short writes. False
	// when the child is gone (EPIPE) or the write failed; errno says why. With its errors piped,
	// what it says meanwhile is kept (said()), so it never blocks on a full errors pipe while
	// we wait for it to take input.
	bool writeInput(const std::uint8_t* bytes, std::size_t count);
	// Closes our end of the input, which tells the child it has everything. False if the last
	// data could not be delivered.
	bool closeInput();
	void stop(int signal);
	// Closes the pipes left open and waits for the child to end: its exit status, or 128 plus the
	// signal that ended it. With its errors piped, reads them to the end first (said()).
	int wait();
	// What the child said on its piped standard error while writeInput and wait ran, at most
	// kMaxSaid bytes: the first, which name the cause.
	const std::string& said() const { return said_; }
	static constexpr std::size_t kMaxSaid = 4000;

private:
	ChildProcess() = default;
	void closeEnds();
	bool waitToWrite();
	// Reads what the child said on its errors pipe into said_; false once the pipe has ended.
	bool keepErrors();

	int process_ = -1;
	int input_ = -1;
	int output_ = -1;
	int errors_ = -1;
	std::string said_;
};

}  // namespace tools
