#pragma once
// OSC over UDP for the view: a socket bound to one address (127.0.0.1 unless asked otherwise,
// so only this computer can reach it), read without blocking once a frame, each datagram taken
// apart by liblo. Bundles are opened and their messages taken in order, at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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
};

class OscServer {
public:
	// Binds UDP `port` on `host` (an IPv4 or IPv6 address, or a name). Null with one line.
	static std::unique_ptr<OscServer> open(const std::string& host, int port, std::string* error);
	~OscServer();

	OscServer(const OscServer&) = delete;
	OscServer& operator=(const OscServer&) = delete;

	using Receiver = std::function<void(const OscMessage& message)>;
	using Complaint = std::function<void(const std::string& problem)>;
	// Hands every message that has arrived to `receive`, and what is not OSC to `complain`,
	// reading at most a few hundred datagrams so a flood cannot hold up the frame.
	void poll(const Receiver& receive, const Complaint& complain);

	const std::string& address() const { return address_; }

private:
	OscServer(int socket, std::string address);

	int socket_;
	std::string address_;  // "127.0.0.1:9000"
	std::vector<std::uint8_t> datagram_;
};

// One datagram's messages, in order, bundles opened (at most a few deep), and what is not OSC
// to `complain`: what poll does with each datagram it reads, without the socket.
void readDatagram(const std::uint8_t* data, std::size_t size, const OscServer::Receiver& receive,
	const OscServer::Complaint& complain);

}  // namespace tools::live
