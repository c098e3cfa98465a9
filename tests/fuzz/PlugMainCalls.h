#pragma once
// How the fuzzer's bytes become plugMain calls: one row per function code naming the record the
// code takes and what its answer points at, and the records themselves, built hostile but legal
// for a host (every pointer points at what the code expects, every count matches its array).

#include "ffgl/FFGLAbi.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fuzz {

// Reads the input from the front; past the end every read is zero, so any input decodes.
class ByteReader {
public:
	ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
	bool empty() const { return offset_ >= size_; }
	std::uint8_t u8() { return offset_ < size_ ? data_[offset_++] : 0; }
	FFUInt32 u32();
	std::uint64_t u64();

private:
	const std::uint8_t* data_;
	std::size_t size_;
	std::size_t offset_ = 0;
};

// What a code takes in its input argument.
enum class Record {
	None,           // nothing read; zero
	Number,         // a u32: parameter, capability, element or sample-rate number
	Viewport,       // FFGLViewportStruct* (codes 18, 23)
	SetParameter,   // SetParameterStruct* (8)
	Frame,          // ProcessOpenGLStruct* (17)
	Seconds,        // double* (20)
	ElementRef,     // GetParameterElementNameStruct* (35, 36)
	SetElement,     // SetParameterElementValueStruct* (37)
	Beat,           // SetBeatinfoStruct* (38)
	HostInfo,       // SetHostinfoStruct* (39)
	Range,          // GetRangeStruct* (41)
	Thumbnail,      // GetThumbnailStruct* (42)
	Events,         // GetParamEventsStruct* (46)
	StringRequest,  // GetStringStruct* (50, 51)
	Opaque,         // older and unassigned codes: a number, null or a scratch block
	LogCallback,    // not a code: SetLogCallback with a callback or null
};

// What the answer points at, so the harness reads it the way a host would.
enum class Answer {
	Plain,         // a number
	Text,          // a terminated string or null
	ShortName,     // up to 16 characters, maybe without a terminator
	Info,          // PluginInfoStruct*
	ExtendedInfo,  // PluginExtendedInfoStruct*
	Instance,      // a new instance id or a failure
	ParamValue,    // a float's bits, or a string for a text parameter
};

struct CodeRow {
	FFUInt32 code;
	const char* name;
	Record record;
	Answer answer;
};

// Selector n picks code n for n <= 60, then 61, 100 and 0xFFFFFFFF, then SetLogCallback.
const CodeRow& codeRow(std::uint8_t selector);

// The host's objects a record may name.
struct HostObjects {
	FFUInt32 boundFramebuffer = 0;
	FFUInt32 otherFramebuffer = 0;
	FFUInt32 hostTexture = 0;
	FFGLViewportStruct glViewport{0, 0, 1, 1};
	const std::vector<bool>* textParams = nullptr;  // parameter numbers the plugin declares as text
	std::size_t thumbnailBytes = 0;  // the picture's size as the plugin announced it, asked once
};

// Owns the record of one call until the next build.
class CallInput {
public:
	FFMixed build(Record record, ByteReader& bytes, const HostObjects& host);
	// The record's values, for the report of a finding.
	const std::string& description() const { return description_; }

private:
	FFMixed viewport(ByteReader& bytes, const HostObjects& host);
	FFMixed frame(ByteReader& bytes, const HostObjects& host);
	FFMixed parameterValue(FFUInt32 number, ByteReader& bytes, const HostObjects& host);
	// A fresh block of exactly `size` bytes, so a write past it is caught; null for 0.
	char* block(std::size_t size);
	const char* text(ByteReader& bytes);

	std::string description_;
	std::vector<std::unique_ptr<char[]>> blocks_;
	FFGLViewportStruct viewport_{};
	SetParameterStruct setParameter_{};
	ProcessOpenGLStruct frame_{};
	std::vector<FFGLTextureStruct> textures_;
	std::vector<FFGLTextureStruct*> texturePointers_;
	double seconds_ = 0.0;
	GetParameterElementNameStruct elementRef_{};
	SetParameterElementValueStruct setElement_{};
	SetBeatinfoStruct beat_{};
	SetHostinfoStruct hostInfo_{};
	GetRangeStruct range_{};
	GetThumbnailStruct thumbnail_{};
	std::unique_ptr<ParamEventStruct[]> events_;
	GetParamEventsStruct eventsRequest_{};
	GetStringStruct stringRequest_{};
};

// Hostile values: from a table of edge cases, small numbers, or raw bits.
FFUInt32 hostileU32(ByteReader& bytes);
float hostileFloat(ByteReader& bytes);
double hostileSeconds(ByteReader& bytes);

}  // namespace fuzz
