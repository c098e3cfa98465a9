#pragma once
// Reading plugMain answers: a u32 in the low half, a float's bits, or a pointer.

#include "ffgl/FFGLAbi.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace host {

// The whole word is FF_FAIL (high half zero), so a pointer answer is never mistaken for failure.
inline bool isFailWord(FFMixed answer)
{
	return reinterpret_cast<std::uintptr_t>(answer.PointerValue) == FF_FAIL;
}

inline float floatFromBits(FFUInt32 bits)
{
	float value;
	std::memcpy(&value, &bits, sizeof value);
	return value;
}

inline FFUInt32 bitsFromFloat(float value)
{
	FFUInt32 bits;
	std::memcpy(&bits, &value, sizeof bits);
	return bits;
}

// A float parameter value travels as its bits in the low half; the high half stays zero.
inline FFMixed ffFloat(float value)
{
	return ffUInt(bitsFromFloat(value));
}

// Texts longer than this are taken to be a plugin bug, not a text.
constexpr std::size_t kMaxAnswerText = 4096;

// A text answer copied out of the plugin; none for null or failure.
inline std::optional<std::string> textFromAnswer(FFMixed answer)
{
	if (!answer.PointerValue || isFailWord(answer))
		return std::nullopt;
	const char* text = static_cast<const char*>(answer.PointerValue);
	return std::string(text, strnlen(text, kMaxAnswerText));
}

}  // namespace host
