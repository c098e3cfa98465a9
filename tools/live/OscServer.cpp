#include "tools/live/OscServer.h"

#include <lo/lo.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tools::live {
namespace {

// The largest UDP datagram; anything an OSC sender can put in one fits.
constexpr std::size_t kLargestDatagram = 65536;
constexpr int kDatagramsPerPoll = 256;
// Bundles inside bundles are allowed, but not without end.
constexpr int kDeepestBundle = 8;
constexpr char kBundleTag[] = "#bundle";

std::uint32_t bigEndian32(const std::uint8_t* bytes)
{
	return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8)
		| std::uint32_t(bytes[3]);
}

// liblo points each argument into the message, four-byte aligned: a 64-bit value may sit where
// it cannot be read in place.
template <typename T>
T unaligned(const lo_arg* argument)
{
	T value;
	std::memcpy(&value, argument, sizeof value);
	return value;
}

OscMessage readMessage(lo_message message, const char* path)
{
	OscMessage read{ path, {} };
	const char* types = lo_message_get_types(message);
	lo_arg** values = lo_message_get_argv(message);
	const int count = lo_message_get_argc(message);
	for (int i = 0; i < count; ++i) {
		OscArgument argument;
		argument.type = types[i];
		switch (types[i]) {
		case LO_INT32: argument.number = unaligned<std::int32_t>(values[i]); break;
		case LO_INT64: argument.number = static_cast<double>(unaligned<std::int64_t>(values[i])); break;
		case LO_FLOAT: argument.number = unaligned<float>(values[i]); break;
		case LO_DOUBLE: argument.number = unaligned<double>(values[i]); break;
		case LO_TRUE: argument.number = 1.0; break;
		case LO_FALSE: argument.number = 0.0; break;
		case LO_STRING:
		case LO_SYMBOL: argument.text = reinterpret_cast<const char*>(values[i]); break;
		default: break;
		}
		read.arguments.push_back(std::move(argument));
	}
	return read;
}

// A bundle is its tag, a time tag, then each element after its size.
void take(const std::uint8_t* data, std::size_t size, int depth, const OscServer::Receiver& receive,
	const OscServer::Complaint& complain)
{
	if (size >= 16 && std::memcmp(data, kBundleTag, sizeof kBundleTag) == 0) {
		if (depth >= kDeepestBundle)
			return complain("bundles nested too deep");
		for (std::size_t at = 16; at < size;) {
			if (size - at < 4)
				return complain("a bundle cut short");
			const std::size_t element = bigEndian32(data + at);
			at += 4;
			if (element > size - at)
				return complain("a bundle cut short");
			take(data + at, element, depth + 1, receive, complain);
			at += element;
		}
		return;
	}
	int result = 0;
	lo_message message = lo_message_deserialise(const_cast<std::uint8_t*>(data), size, &result);
	if (!message)
		return complain("a datagram that is not OSC");
	receive(readMessage(message, reinterpret_cast<const char*>(data)));
	lo_message_free(message);
}

}  // namespace

void readDatagram(const std::uint8_t* data, std::size_t size, const OscServer::Receiver& receive,
	const OscServer::Complaint& complain)
{
	take(data, size, 0, receive, complain);
}

bool OscArgument::isNumber() const
{
	return type == LO_INT32 || type == LO_INT64 || type == LO_FLOAT || type == LO_DOUBLE || type == LO_TRUE
		|| type == LO_FALSE;
}

std::unique_ptr<OscServer> OscServer::open(const std::string& host, int port, std::string* error)
{
	addrinfo hints{};
	hints.ai_family = AF_UNSPEC;
	hints.ai_socktype = SOCK_DGRAM;
	hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
	addrinfo* found = nullptr;
	const std::string service = std::to_string(port);
	if (const int failed = getaddrinfo(host.c_str(), service.c_str(), &hints, &found)) {
		*error = "--osc-host " + host + ": " + gai_strerror(failed);
		return nullptr;
	}
	const std::string address = host + ":" + service;
	std::string problem = "no address";
	for (addrinfo* at = found; at; at = at->ai_next) {
		const int socket = ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
		if (socket < 0) {
			problem = std::strerror(errno);
			continue;
		}
		if (bind(socket, at->ai_addr, at->ai_addrlen) == 0) {
			freeaddrinfo(found);
			return std::unique_ptr<OscServer>(new OscServer(socket, address));
		}
		problem = std::strerror(errno);
		close(socket);
	}
	freeaddrinfo(found);
	*error = "cannot listen for OSC on UDP " + address + ": " + problem;
	return nullptr;
}

OscServer::OscServer(int socket, std::string address)
	: socket_(socket), address_(std::move(address)), datagram_(kLargestDatagram)
{
}

OscServer::~OscServer()
{
	close(socket_);
}

void OscServer::poll(const Receiver& receive, const Complaint& complain)
{
	for (int i = 0; i < kDatagramsPerPoll; ++i) {
		const ssize_t size = recv(socket_, datagram_.data(), datagram_.size(), MSG_TRUNC);
		if (size < 0)
			return;  // nothing more waiting, or nothing to read
		if (static_cast<std::size_t>(size) > datagram_.size()) {
			complain("a datagram too large to be read");
			continue;
		}
		readDatagram(datagram_.data(), static_cast<std::size_t>(size), receive, complain);
	}
}

}  // namespace tools::live
