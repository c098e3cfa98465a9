#pragma once
// One /emberlich/tap datagram to a view's OSC port on this machine, as a controller sends it.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

inline void sendOscTap(int port)
{
	// "/emberlich/tap" and an empty type tag, each padded to four bytes.
	static const char tap[] = "/emberlich/tap\0\0,\0\0\0";
	const int sender = socket(AF_INET, SOCK_DGRAM, 0);
	sockaddr_in address{};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	address.sin_port = htons(static_cast<std::uint16_t>(port));
	EXPECT_EQ(sendto(sender, tap, sizeof tap - 1, 0, reinterpret_cast<sockaddr*>(&address), sizeof address),
		static_cast<ssize_t>(sizeof tap - 1));
	close(sender);
}
