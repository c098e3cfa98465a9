#include "PlugMainCalls.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace fuzz {

FFUInt32 ByteReader::u32()
{
	FFUInt32 value = 0;
	for (int i = 0; i < 4; ++i)
		value |= static_cast<FFUInt32>(u8()) << (8 * i);
	return value;
}

std::uint64_t ByteReader::u64()
{
	const std::uint64_t low = u32();
	return low | (static_cast<std::uint64_t>(u32()) << 32);
}

namespace {

// Rows for codes 0..60 in order, then the codes beyond, then the log callback.
const CodeRow kCodes[] = {
	{0, "GetInfo", Record::None, Answer::Info},
	{1, "InitialiseV1", Record::Opaque, Answer::Plain},
	{2, "Deinitialise", Record::None, Answer::Plain},
	{3, "ProcessFrame", Record::Opaque, Answer::Plain},
	{4, "GetNumParameters", Record::None, Answer::Plain},
	{5, "GetParameterName", Record::Number, Answer::Text},
	{6, "GetParameterDefault", Record::Number, Answer::ParamValue},
	{7, "GetParameterDisplay", Record::Number, Answer::Text},
	{8, "SetParameter", Record::SetParameter, Answer::Plain},
	{9, "GetParameter", Record::Number, Answer::ParamValue},
	{10, "GetPluginCaps", Record::Number, Answer::Plain},
	{11, "Instantiate", Record::Opaque, Answer::Plain},
	{12, "Deinstantiate", Record::Opaque, Answer::Plain},
	{13, "GetExtendedInfo", Record::None, Answer::ExtendedInfo},
	{14, "ProcessFrameCopy", Record::Opaque, Answer::Plain},
	{15, "GetParameterType", Record::Number, Answer::Plain},
	{16, "GetInputStatus", Record::Number, Answer::Plain},
	{17, "ProcessOpenGL", Record::Frame, Answer::Plain},
	{18, "InstantiateGL", Record::Viewport, Answer::Instance},
	{19, "DeinstantiateGL", Record::None, Answer::Plain},
	{20, "SetTime", Record::Seconds, Answer::Plain},
	{21, "Connect", Record::None, Answer::Plain},
	{22, "Disconnect", Record::None, Answer::Plain},
	{23, "Resize", Record::Viewport, Answer::Plain},
	{24, "unassigned", Record::Opaque, Answer::Plain},
	{25, "unassigned", Record::Opaque, Answer::Plain},
	{26, "unassigned", Record::Opaque, Answer::Plain},
	{27, "unassigned", Record::Opaque, Answer::Plain},
	{28, "unassigned", Record::Opaque, Answer::Plain},
	{29, "unassigned", Record::Opaque, Answer::Plain},
	{30, "unassigned", Record::Opaque, Answer::Plain},
	{31, "GetNumParameterElements", Record::Number, Answer::Plain},
	{32, "GetParameterUsage", Record::Number, Answer::Plain},
	{33, "GetPluginShortName", Record::None, Answer::ShortName},
	{34, "Initialise", Record::None, Answer::Plain},
	{35, "GetParameterElementName", Record::ElementRef, Answer::Text},
	{36, "GetParameterElementValue", Record::ElementRef, Answer::Plain},
	{37, "SetParameterElementValue", Record::SetElement, Answer::Plain},
	{38, "SetBeatInfo", Record::Beat, Answer::Plain},
	{39, "SetHostInfo", Record::HostInfo, Answer::Plain},
	{40, "SetSampleRate", Record::Number, Answer::Plain},
	{41, "GetRange", Record::Range, Answer::Plain},
	{42, "GetThumbnail", Record::Thumbnail, Answer::Plain},
	{43, "GetNumFileExtensions", Record::Number, Answer::Plain},
	{44, "GetFileExtension", Record::Number, Answer::Text},
	{45, "GetParameterVisibility", Record::Number, Answer::Plain},
	{46, "GetParameterEvents", Record::Events, Answer::Plain},
	{47, "GetNumIndexEntries", Record::Number, Answer::Plain},
	{48, "GetIndexEntry", Record::Number, Answer::Plain},
	{49, "EnablePluginCap", Record::Number, Answer::Plain},
	{50, "GetParameterGroup", Record::StringRequest, Answer::Plain},
	{51, "GetParameterDisplayName", Record::StringRequest, Answer::Plain},
	{52, "unassigned", Record::Opaque, Answer::Plain},
	{53, "unassigned", Record::Opaque, Answer::Plain},
	{54, "unassigned", Record::Opaque, Answer::Plain},
	{55, "unassigned", Record::Opaque, Answer::Plain},
	{56, "unassigned", Record::Opaque, Answer::Plain},
	{57, "unassigned", Record::Opaque, Answer::Plain},
	{58, "unassigned", Record::Opaque, Answer::Plain},
	{59, "unassigned", Record::Opaque, Answer::Plain},
	{60, "unassigned", Record::Opaque, Answer::Plain},
	{61, "unassigned", Record::Opaque, Answer::Plain},
	{100, "unassigned", Record::Opaque, Answer::Plain},
	{0xFFFFFFFFu, "unassigned", Record::Opaque, Answer::Plain},
	{0, "SetLogCallback", Record::LogCallback, Answer::Plain},
};
constexpr std::size_t kCodeCount = sizeof kCodes / sizeof kCodes[0];

float floatFromBits(FFUInt32 bits)
{
	float value;
	std::memcpy(&value, &bits, sizeof value);
	return value;
}

FFUInt32 bitsOf(float value)
{
	FFUInt32 bits;
	std::memcpy(&bits, &value, sizeof bits);
	return bits;
}

// One byte in four is "null" when a record may be left out.
bool leftOut(ByteReader& bytes) { return bytes.u8() % 4 == 3; }

std::string viewportText(const FFGLViewportStruct& v)
{
	return std::to_string(v.x) + "," + std::to_string(v.y) + " " + std::to_string(v.width) + "x" +
		std::to_string(v.height);
}

}  // namespace

const CodeRow& codeRow(std::uint8_t selector)
{
	return kCodes[selector % kCodeCount];
}

FFUInt32 hostileU32(ByteReader& bytes)
{
	static constexpr FFUInt32 kEdges[] = {0, 1, 2, 3, 16, 23, 24, 64, 1920, 16384, 16385, 0x10000, 0x7FFFFFFFu,
		0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
	const std::uint8_t pick = bytes.u8();
	if (pick < 16)
		return kEdges[pick];
	if (pick == 255)
		return bytes.u32();
	return pick - 16u;
}

float hostileFloat(ByteReader& bytes)
{
	static const float kEdges[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, std::numeric_limits<float>::quiet_NaN(),
		-std::numeric_limits<float>::quiet_NaN(), floatFromBits(0x7F800001u), INFINITY, -INFINITY, FLT_MAX, -FLT_MAX,
		std::numeric_limits<float>::denorm_min(), FLT_MIN, 1e30f, -1e30f};
	const std::uint8_t pick = bytes.u8();
	if (pick < 16)
		return kEdges[pick];
	if (pick == 255)
		return floatFromBits(bytes.u32());
	// -200 to 200 covers every parameter's range and a little beyond.
	return static_cast<float>(pick - 16) * (400.0f / 238.0f) - 200.0f;
}

double hostileSeconds(ByteReader& bytes)
{
	static const double kEdges[] = {0.0, -0.0, 1.0, -1.0, std::numeric_limits<double>::quiet_NaN(), INFINITY,
		-INFINITY, DBL_MAX, -DBL_MAX, 1e9, 1e18, std::numeric_limits<double>::denorm_min(), 0.04, 3600.0, 1e-9, -1e9};
	const std::uint8_t pick = bytes.u8();
	if (pick < 16)
		return kEdges[pick];
	if (pick == 255) {
		const std::uint64_t bits = bytes.u64();
		double value;
		std::memcpy(&value, &bits, sizeof value);
		return value;
	}
	return static_cast<double>(pick - 16) * 0.1;
}

char* CallInput::block(std::size_t size)
{
	if (size == 0)
		return nullptr;
	blocks_.emplace_back(new char[size]());
	return blocks_.back().get();
}

const char* CallInput::text(ByteReader& bytes)
{
	const std::uint8_t pick = bytes.u8();
	if (pick == 0)
		return nullptr;
	const std::size_t length = (pick - 1u) % 32u;
	char* chars = new char[length + 1];
	for (std::size_t i = 0; i < length; ++i)
		chars[i] = static_cast<char>(bytes.u8() | 1u);  // no early terminator
	chars[length] = '\0';
	blocks_.emplace_back(chars);
	description_ += " text(" + std::to_string(length) + ")";
	return chars;
}

FFMixed CallInput::viewport(ByteReader& bytes, const HostObjects& host)
{
	if (leftOut(bytes)) {
		description_ = "null viewport";
		return ffPointer(nullptr);
	}
	// Mostly the host's own viewport; otherwise any four numbers.
	if (bytes.u8() % 4 != 3) {
		viewport_ = host.glViewport;
	} else {
		viewport_.x = hostileU32(bytes);
		viewport_.y = hostileU32(bytes);
		viewport_.width = hostileU32(bytes);
		viewport_.height = hostileU32(bytes);
	}
	description_ = "viewport " + viewportText(viewport_);
	return ffPointer(&viewport_);
}

FFMixed CallInput::frame(ByteReader& bytes, const HostObjects& host)
{
	if (leftOut(bytes)) {
		description_ = "null frame";
		return ffPointer(nullptr);
	}
	const std::size_t count = bytes.u8() % 4u;
	textures_.assign(count, FFGLTextureStruct{});
	texturePointers_.assign(count, nullptr);
	for (std::size_t i = 0; i < count; ++i) {
		if (leftOut(bytes))
			continue;
		FFGLTextureStruct& texture = textures_[i];
		texture.Width = hostileU32(bytes);
		texture.Height = hostileU32(bytes);
		texture.HardwareWidth = hostileU32(bytes);
		texture.HardwareHeight = hostileU32(bytes);
		const FFUInt32 handles[] = {host.hostTexture, 0, 9999};
		const std::uint8_t handle = bytes.u8() % 4;
		texture.Handle = handle < 3 ? handles[handle] : hostileU32(bytes);
		texturePointers_[i] = &texture;
	}
	// Mostly the framebuffer the host has bound; otherwise another of its own, the default one
	// (which a context without a window cannot draw into), or a name that is none.
	const FFUInt32 framebuffers[] = {host.boundFramebuffer, host.boundFramebuffer, host.boundFramebuffer,
		host.boundFramebuffer, host.otherFramebuffer, 0, 9999};
	const std::uint8_t framebuffer = bytes.u8() % 8;
	frame_.numInputTextures = static_cast<FFUInt32>(count);
	frame_.inputTextures = count ? texturePointers_.data() : nullptr;
	frame_.HostFBO = framebuffer < 7 ? framebuffers[framebuffer] : hostileU32(bytes);
	description_ = "frame inputs " + std::to_string(count) + " HostFBO " + std::to_string(frame_.HostFBO);
	return ffPointer(&frame_);
}

FFMixed CallInput::parameterValue(FFUInt32 number, ByteReader& bytes, const HostObjects& host)
{
	if (host.textParams && number < host.textParams->size() && (*host.textParams)[number])
		return ffPointer(text(bytes));
	const float value = hostileFloat(bytes);
	description_ += " value " + std::to_string(value);
	return ffUInt(bitsOf(value));
}

FFMixed CallInput::build(Record record, ByteReader& bytes, const HostObjects& host)
{
	blocks_.clear();
	description_.clear();
	switch (record) {
	case Record::None:
		return ffUInt(0);
	case Record::Number: {
		const FFUInt32 number = hostileU32(bytes);
		description_ = "number " + std::to_string(number);
		return ffUInt(number);
	}
	case Record::Viewport:
		return viewport(bytes, host);
	case Record::SetParameter:
		if (leftOut(bytes))
			return ffPointer(nullptr);
		setParameter_.ParameterNumber = hostileU32(bytes);
		description_ = "parameter " + std::to_string(setParameter_.ParameterNumber);
		setParameter_.NewParameterValue = parameterValue(setParameter_.ParameterNumber, bytes, host);
		return ffPointer(&setParameter_);
	case Record::Frame:
		return frame(bytes, host);
	case Record::Seconds:
		if (leftOut(bytes))
			return ffPointer(nullptr);
		seconds_ = hostileSeconds(bytes);
		description_ = "seconds " + std::to_string(seconds_);
		return ffPointer(&seconds_);
	case Record::ElementRef:
		if (leftOut(bytes))
			return ffPointer(nullptr);
		elementRef_.ParameterNumber = hostileU32(bytes);
		elementRef_.ElementNumber = hostileU32(bytes);
		description_ = "parameter " + std::to_string(elementRef_.ParameterNumber) + " element " +
			std::to_string(elementRef_.ElementNumber);
		return ffPointer(&elementRef_);
	case Record::SetElement:
		if (leftOut(bytes))
			return ffPointer(nullptr);
		setElement_.ParameterNumber = hostileU32(bytes);
		setElement_.ElementNumber = hostileU32(bytes);
		setElement_.NewParameterValue = ffUInt(bitsOf(hostileFloat(bytes)));
		description_ = "parameter " + std::to_string(setElement_.ParameterNumber) + " element " +
			std::to_string(setElement_.ElementNumber);
		return ffPointer(&setElement_);
	case Record::Beat:
		if (leftOut(bytes))
			return ffPointer(nullptr);
		beat_.bpm = hostileFloat(bytes);
		beat_.barPhase = hostileFloat(bytes);
		description_ = "bpm " + std::to_string(beat_.bpm) + " phase " + std::to_string(beat_.barPhase);
		return ffPointer(&beat_);
	case Record::HostInfo:
		if (leftOut(bytes))
			return ffPointer(nullptr);
		hostInfo_.name = text(bytes);
		hostInfo_.version = text(bytes);
		return ffPointer(&hostInfo_);
	case Record::Range:
		if (leftOut(bytes))
			return ffPointer(nullptr);
		range_ = GetRangeStruct{hostileU32(bytes), {0.0f, 0.0f}};
		description_ = "parameter " + std::to_string(range_.parameterNumber);
		return ffPointer(&range_);
	case Record::Thumbnail:
		if (leftOut(bytes))
			return ffPointer(nullptr);
		// Without a buffer, or with one of the size the plugin announced, as a host asks; the
		// size fields hold anything, since the plugin only writes them.
		thumbnail_ = GetThumbnailStruct{hostileU32(bytes), hostileU32(bytes), nullptr};
		if (bytes.u8() % 2 == 1)
			thumbnail_.rgbaPixelBuffer = reinterpret_cast<FFUInt32*>(block(host.thumbnailBytes));
		description_ = "thumbnail " + std::to_string(thumbnail_.width) + "x" + std::to_string(thumbnail_.height);
		return ffPointer(&thumbnail_);
	case Record::Events: {
		if (leftOut(bytes))
			return ffPointer(nullptr);
		const FFUInt32 count = bytes.u8() % 5u;
		events_.reset(count ? new ParamEventStruct[count]() : nullptr);
		eventsRequest_ = GetParamEventsStruct{count, events_.get()};
		description_ = "events " + std::to_string(count);
		return ffPointer(&eventsRequest_);
	}
	case Record::StringRequest:
		if (leftOut(bytes))
			return ffPointer(nullptr);
		stringRequest_.parameterNumber = hostileU32(bytes);
		if (bytes.u8() % 4 == 3) {
			stringRequest_.maxToWrite = hostileU32(bytes);
			stringRequest_.buffer = nullptr;
		} else {
			stringRequest_.maxToWrite = bytes.u8() % 65u;
			stringRequest_.buffer = block(stringRequest_.maxToWrite);
		}
		description_ = "parameter " + std::to_string(stringRequest_.parameterNumber) + " buffer " +
			(stringRequest_.buffer ? "" : "null ") + std::to_string(stringRequest_.maxToWrite);
		return ffPointer(&stringRequest_);
	case Record::Opaque:
		switch (bytes.u8() % 3) {
		case 0: {
			const FFUInt32 number = hostileU32(bytes);
			description_ = "number " + std::to_string(number);
			return ffUInt(number);
		}
		case 1:
			description_ = "null";
			return ffPointer(nullptr);
		default:
			description_ = "zeroed block of 256 bytes";
			return ffPointer(block(256));
		}
	case Record::LogCallback: {
		const FFUInt32 install = bytes.u8() % 2u;
		description_ = install ? "a callback" : "null";
		return ffUInt(install);
	}
	}
	return ffUInt(0);
}

}  // namespace fuzz
