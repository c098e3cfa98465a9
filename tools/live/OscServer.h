#pragma once
// OSC over UDP for the view: a socket bound to one address (127.0.0.1 unless asked otherwise,
// so only this computer can reach it). A thread of its own reads each datagram as it comes and
// notes the moment, so a tap is timed when it was sent, not when a slow frame gets to it; the
// frame takes what came once a frame, each datagram taken apart by liblo. Bundles are opened and
// their messages taken in order, at once.

#include "tools/base/SteadyClock.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tools::live {

// One argument as the view reads it: a number of any OSC width, a string or symbol, or just its
// type tag for the kinds it has no use for (a blob, a MIDI message, ...).
struct OscArgument {
	char type = 0;
	double number = 0.0;  // i, h, f, d, T, F
	std::string text;     // s, S
	bool isNumber() const;
	bool isText() const { return type == 's' || type == 'S'; }
};

struct OscMessage {
	std::string path;
	std::vector<OscArgument> arguments;
	double received = 0.0;  // when its datagram was read, on the server's clock
};

class OscServer {
public:
	// Binds UDP `port` on `host` (an IPv4 or IPv6 address, or a name; port 0 lets the system
	// choose, which address() then names) and starts reading, each
	// datagram timed on `clock`, which is read on the server's thread. Null with one line.
	static std::unique_ptr<OscServer> open(const std::string& host, int port, std::string* error,
		SteadyClock clock = steadySeconds);
	~OscServer();

	OscServer(const OscServer&) = delete;
	OscServer& operator=(const OscServer&) = delete;

	using Receiver = std::function<void(const OscMessage& message)>;
	using Complaint = std::function<void(const std::string& problem)>;
	// Hands every message that has arrived to `receive`, and what is not OSC to `complain`,
	// taking at most a few hundred datagrams so a flood cannot hold up the frame.
	void poll(const Receiver& receive, const Complaint& complain);

	const std::string& address() const { return address_; }

private:
	struct Datagram {
		std::vector<std::uint8_t> bytes;
		double received = 0.0;
		bool tooLarge = false;
	};

	OscServer(int socket, int wake[2], std::string address, SteadyClock clock);
	// The reading thread: waits for datagrams, or the wake pipe at the end.
	void read();
	void keep(Datagram datagram);
	static std::size_t cost(const Datagram& datagram);

	int socket_;
	int wakeRead_;
	int wakeWrite_;
	std::string address_;  // "127.0.0.1:9000"
	SteadyClock clock_;

	std::mutex mutex_;  // guards what follows, shared with the reading thread
	std::deque<Datagram> arrived_;
	std::size_t arrivedBytes_ = 0;
	long dropped_ = 0;  // left out since the last poll, the queue being full

	std::thread reader_;
};

// One datagram's messages, in order, bundles opened (at most a few deep), and what is not OSC
// to `complain`: what poll does with each datagram it reads, without the socket.
// Each message is marked `received`.
void readDatagram(const std::uint8_t* data, std::size_t size, const OscServer::Receiver& receive,
	const OscServer::Complaint& complain, double received = 0.0);

}  // namespace tools::live
