/*
 * Receives OSC datagrams on a thread of its own and hands them to the frame loop as messages. The
 * thread waits on the socket and a wake pipe, stamps each datagram and queues it through keep;
 * poll, called by the frame, takes a batch from the queue and lets readDatagram decode it, so the
 * callbacks run on the caller's thread. The queue, its byte count and the drop count are shared
 * under mutex_. Decoding opens bundles recursively and passes single messages to liblo.
 */
#include "tools/live/OscServer.h"

#include <lo/lo.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tools::live {
namespace {

// The largest UDP datagram; anything an OSC sender can put in one fits.
constexpr std::size_t kLargestDatagram = 65536;
// Datagrams beyond this stay queued for the next poll; they are not dropped.
constexpr int kDatagramsPerPoll = 256;
// What may wait for the frames, as a socket's own buffer would hold: more is left out and told.
constexpr std::size_t kMostBytesWaiting = 4u << 20;
// Bundles inside bundles are allowed, but not without end.
constexpr int kDeepestBundle = 8;
// With its closing null this is eight bytes, just as the tag stands in a bundle.
constexpr char kBundleTag[] = "#bundle";

// OSC sizes are big-endian whatever the machine: bytes 0, 0, 1, 4 give 260.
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
		// Other types keep only their tag, yet are still added, so the argument count and
		// positions match the message.
		default: break;
		}
		read.arguments.push_back(std::move(argument));
	}
	return read;
}

// A bundle is its tag, a time tag, then each element after its size.
void take(const std::uint8_t* data, std::size_t size, int depth, double received, const OscServer::Receiver& receive,
	const OscServer::Complaint& complain)
{
	// Sixteen bytes are the tag and the eight-byte time tag, which is skipped. The size is tested
	// first so that memcmp stays inside the data.
	if (size >= 16 && std::memcmp(data, kBundleTag, sizeof kBundleTag) == 0) {
		// The outermost bundle has depth 0, so eight levels are opened and a ninth is refused.
		if (depth >= kDeepestBundle)
			return complain("bundles nested too deep");
		for (std::size_t at = 16; at < size;) {
			if (size - at < 4)
				return complain("a bundle cut short");
			const std::size_t element = bigEndian32(data + at);
			at += 4;
			// Comparing with what is left, instead of adding element to at, cannot overflow.
			// Messages from earlier elements have already been delivered when a bundle proves cut
			// short.
			if (element > size - at)
				return complain("a bundle cut short");
			take(data + at, element, depth + 1, received, receive, complain);
			at += element;
		}
		return;
	}
	int result = 0;
	lo_message message = lo_message_deserialise(const_cast<std::uint8_t*>(data), size, &result);
	if (!message)
		return complain("a datagram that is not OSC");
	// An OSC message begins with its null-terminated address, so the data doubles as the path.
	// readMessage copies the strings, so what it returns does not depend on the liblo message.
	OscMessage read = readMessage(message, reinterpret_cast<const char*>(data));
	read.received = received;
	receive(read);
	lo_message_free(message);
}

// The port the system chose for port 0.
int boundPort(int socket)
{
	sockaddr_storage bound{};
	socklen_t length = sizeof bound;
	if (getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
		return 0;
	if (bound.ss_family == AF_INET6)
		return ntohs(reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port);
	return ntohs(reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);
}

}  // namespace

void readDatagram(const std::uint8_t* data, std::size_t size, const OscServer::Receiver& receive,
	const OscServer::Complaint& complain, double received)
{
	take(data, size, 0, received, receive, complain);
}

bool OscArgument::isNumber() const
{
	return type == LO_INT32 || type == LO_INT64 || type == LO_FLOAT || type == LO_DOUBLE || type == LO_TRUE
		|| type == LO_FALSE;
}

std::unique_ptr<OscServer> OscServer::open(const std::string& host, int port, std::string* error, SteadyClock clock)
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
	std::string address = host + ":" + service;
	std::string problem = "no address";
	for (addrinfo* at = found; at; at = at->ai_next) {
		// Non-blocking, because the reading thread calls recv until nothing is left and must then
		// get back to waiting.
		const int socket = ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
		if (socket < 0) {
			problem = std::strerror(errno);
			continue;
		}
		int wake[2];
		// The pipe is made only after a successful bind, so on either failure the socket alone
		// needs closing.
		if (bind(socket, at->ai_addr, at->ai_addrlen) == 0 && pipe2(wake, O_CLOEXEC) == 0) {
			freeaddrinfo(found);
			if (port == 0)
				address = host + ":" + std::to_string(boundPort(socket));
			return std::unique_ptr<OscServer>(new OscServer(socket, wake, address, std::move(clock)));
		}
		// Saved before close, which may change errno. If every address fails, the last problem is
		// the one reported.
		problem = std::strerror(errno);
		close(socket);
	}
	freeaddrinfo(found);
	*error = "cannot listen for OSC on UDP " + address + ": " + problem;
	return nullptr;
}

OscServer::OscServer(int socket, int wake[2], std::string address, SteadyClock clock)
	: socket_(socket), wakeRead_(wake[0]), wakeWrite_(wake[1]), address_(std::move(address)), clock_(std::move(clock))
{
	// Started in the body, when all the members the thread uses have been initialised.
	reader_ = std::thread([this] { read(); });
}

OscServer::~OscServer()
{
	// One byte in the pipe ends the thread's endless wait. The join comes before the closes, so
	// the thread cannot use a descriptor that is already closed.
	const char end = 0;
	while (write(wakeWrite_, &end, 1) < 0 && errno == EINTR) {
	}
	reader_.join();
	close(wakeWrite_);
	close(wakeRead_);
	close(socket_);
}

void OscServer::read()
{
	std::vector<std::uint8_t> buffer(kLargestDatagram);
	for (;;) {
		pollfd waiting[2] = { { socket_, POLLIN, 0 }, { wakeRead_, POLLIN, 0 } };
		if (::poll(waiting, 2, -1) < 0) {
			if (errno == EINTR)
				continue;
			return;
		}
		if (waiting[1].revents)
			return;
		for (;;) {
			// MSG_TRUNC makes recv return the datagram's full length even when the buffer is
			// shorter, which is how an oversized one is noticed. A size of 0 is an empty datagram,
			// not the end.
			const ssize_t size = recv(socket_, buffer.data(), buffer.size(), MSG_TRUNC);
			if (size < 0)
				break;  // nothing more waiting
			// The moment it is read, before anything else is done with it.
			Datagram datagram;
			datagram.received = clock_();
			if (static_cast<std::size_t>(size) > buffer.size())
				datagram.tooLarge = true;
			else
				datagram.bytes.assign(buffer.begin(), buffer.begin() + size);
			keep(std::move(datagram));
		}
	}
}

// Each datagram counts with what keeping it costs, so a flood of empty ones is bounded too.
std::size_t OscServer::cost(const Datagram& datagram)
{
	return sizeof datagram + datagram.bytes.size();
}

void OscServer::keep(Datagram datagram)
{
	const std::lock_guard<std::mutex> lock(mutex_);
	// When the queue is full the newcomer is dropped and what already waits is kept, so the oldest
	// datagrams are still served in order.
	if (arrivedBytes_ + cost(datagram) > kMostBytesWaiting) {
		++dropped_;
		return;
	}
	arrivedBytes_ += cost(datagram);
	arrived_.push_back(std::move(datagram));
}

void OscServer::poll(const Receiver& receive, const Complaint& complain)
{
	std::vector<Datagram> taken;
	long dropped = 0;
	{
		// The lock covers only the moves. Decoding and the callbacks run after it is released, so
		// a slow receiver does not hold up the reading thread.
		const std::lock_guard<std::mutex> lock(mutex_);
		while (!arrived_.empty() && taken.size() < static_cast<std::size_t>(kDatagramsPerPoll)) {
			// Subtracted before the move, which empties the bytes and would make the cost too
			// small.
			arrivedBytes_ -= cost(arrived_.front());
			taken.push_back(std::move(arrived_.front()));
			arrived_.pop_front();
		}
		// Takes the count and sets it back to 0 in one step, so each drop is told once.
		std::swap(dropped, dropped_);
	}
	for (const Datagram& datagram : taken) {
		if (datagram.tooLarge)
			complain("a datagram too large to be read");
		else
			readDatagram(datagram.bytes.data(), datagram.bytes.size(), receive, complain, datagram.received);
	}
	if (dropped > 0)
		complain(std::to_string(dropped) + " datagrams left out: they came faster than the view reads them");
}

}  // namespace tools::live
