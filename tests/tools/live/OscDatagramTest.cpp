// Datagrams as they come off the view's OSC socket, taken apart without the socket: OSC messages
// and bundles read in order, and whatever else arrives (cut short, unterminated, nested without
// end, non-finite) read as nothing or refused with a complaint, never a crash or a hang.

#include "tools/live/OscServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// `text` with its NUL, padded with NULs to four bytes, as OSC lays out strings.
Bytes padded(const std::string& text)
{
	Bytes bytes(text.begin(), text.end());
	// The NUL goes in before the padding, so a text whose length is already a multiple of four
	// still gets its end: four letters take eight bytes. "/emberlich/tap" has 14 letters, 15 with
	// the NUL, and takes 16.
	bytes.push_back(0);
	while (bytes.size() % 4 != 0)
		bytes.push_back(0);
	return bytes;
}

// The text's bytes with neither NUL nor padding, for datagrams that stop in the middle of a string
// or a float.
Bytes raw(const std::string& text)
{
	return Bytes(text.begin(), text.end());
}

// High byte first, as OSC sends numbers, whatever the machine's own order: 100 becomes 0, 0, 0,
// 100.
Bytes bigEndian(std::uint32_t value)
{
	return { static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
		static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value) };
}

Bytes floatBytes(float value)
{
	// The bits are copied, not converted, so NaN and infinity reach the datagram as they are.
	// 30.0f is 0x41F00000, and the "float cut short" case sends just its first two bytes, 41 f0.
	std::uint32_t bits = 0;
	std::memcpy(&bits, &value, sizeof bits);
	return bigEndian(bits);
}

Bytes joined(std::initializer_list<Bytes> parts)
{
	Bytes all;
	for (const Bytes& part : parts)
		all.insert(all.end(), part.begin(), part.end());
	return all;
}

// A bundle holding `elements`, each after its size.
Bytes bundle(const std::vector<Bytes>& elements)
{
	// The header is 16 bytes: the padded name takes eight, and the two words 0 and 1 make the
	// eight-byte time tag that OSC reads as "at once".
	Bytes all = joined({ padded("#bundle"), bigEndian(0), bigEndian(1) });
	// The size counts the element's own bytes and not the size word itself: the 20 bytes of `tap`
	// are preceded by 0, 0, 0, 20.
	for (const Bytes& element : elements)
		all = joined({ all, bigEndian(static_cast<std::uint32_t>(element.size())), element });
	return all;
}

TEST(OscDatagram, MessagesAndBundlesAreReadAndAnythingElseIsRefused)
{
	const Bytes tap = joined({ padded("/emberlich/tap"), padded(",") });
	const Bytes turn = joined({ padded("/emberlich/param/Turn"), padded(",f"), floatBytes(30.0f) });
	Bytes deep = tap;
	// Each turn wraps the last result once more, so the tap ends up inside nine bundles. The cases
	// take two levels as fine and nine as too deep, with one complaint for the whole datagram and
	// no tap read.
	for (int level = 0; level < 9; ++level)
		deep = bundle({ deep });
	struct Case {
		const char* name;
		Bytes datagram;
		std::size_t wantMessages;
		std::size_t wantComplaints;
	};
	// Both counts are given for each case, since a refusal has to be told once and not passed
	// over. A float that is NaN or infinite is still a well-formed message here; readOscRequest is
	// what turns it down. The bundle cases claim sizes of 100 and 0xFFFFFFFF with far fewer bytes
	// following, so a size has to be compared with what is left before anything is read.
	const Case cases[] = {
		{ "a message", turn, 1, 0 },
		{ "a bundle of two", bundle({ tap, turn }), 2, 0 },
		{ "a bundle in a bundle", bundle({ bundle({ tap }), turn }), 2, 0 },
		{ "an empty bundle", bundle({}), 0, 0 },
		{ "empty", {}, 0, 1 },
		{ "one byte", { '/' }, 0, 1 },
		{ "an address without its end", raw("/emberlich/tap"), 0, 1 },
		{ "no type tags", padded("/emberlich/tap"), 0, 1 },
		{ "type tags without their end", joined({ padded("/emberlich/param/Turn"), raw(",f") }), 0, 1 },
		{ "a float cut short", joined({ padded("/emberlich/param/Turn"), padded(",f"), raw("\x41\xf0") }), 0, 1 },
		{ "a float missing", joined({ padded("/emberlich/param/Turn"), padded(",f") }), 0, 1 },
		{ "a string without its end", joined({ padded("/emberlich/preset"), padded(",s"), raw("fire") }), 0, 1 },
		{ "a type no one knows", joined({ padded("/emberlich/tap"), padded(",Q") }), 0, 1 },
		{ "a float not a number",
			joined({ padded("/emberlich/param/Turn"), padded(",f"), floatBytes(std::numeric_limits<float>::quiet_NaN()) }),
			1, 0 },
		{ "an endless float",
			joined({ padded("/emberlich/param/Turn"), padded(",f"), floatBytes(std::numeric_limits<float>::infinity()) }),
			1, 0 },
		{ "a bundle cut short", joined({ padded("#bundle"), bigEndian(0), bigEndian(1), bigEndian(100), raw("abcd") }), 0,
			1 },
		{ "a bundle's size cut short", joined({ padded("#bundle"), bigEndian(0), bigEndian(1), Bytes{ 0, 0 } }), 0, 1 },
		{ "an element past the end of memory", joined({ padded("#bundle"), bigEndian(0), bigEndian(1),
													   bigEndian(0xFFFFFFFFu), tap }),
			0, 1 },
		{ "bundles nested too deep", deep, 0, 1 },
		{ "the largest datagram of junk", Bytes(65536, 'x'), 0, 1 },
		{ "the largest datagram of NULs", Bytes(65536, 0), 0, 1 },
	};
	for (const Case& c : cases) {
		std::vector<tools::live::OscMessage> messages;
		std::vector<std::string> complaints;
		// For the "empty" case the size is 0 and data() may be null, so the reader has to look at
		// the size before the bytes.
		tools::live::readDatagram(
			c.datagram.data(), c.datagram.size(),
			[&messages](const tools::live::OscMessage& message) { messages.push_back(message); },
			[&complaints](const std::string& problem) { complaints.push_back(problem); });
		EXPECT_EQ(messages.size(), c.wantMessages) << c.name;
		EXPECT_EQ(complaints.size(), c.wantComplaints) << c.name;
		// A complaint may not repeat the datagram at length: 65536 bytes of junk still have to
		// give fewer than 100 characters.
		for (const std::string& complaint : complaints)
			EXPECT_LT(complaint.size(), 100u) << c.name << ": " << complaint;
	}
}

}  // namespace
