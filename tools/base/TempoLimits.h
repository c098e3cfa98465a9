#pragma once
// The tempos the tool takes wherever one is given: --bpm and --bpm-range on the command line, the
// view's BPM field and taps, and /emberlich/bpm over OSC.

#include <string>

namespace tools {

constexpr float kSlowestBpm = 20.0f;
constexpr float kFastestBpm = 300.0f;

inline bool tempoTaken(double bpm)
{
	return bpm >= kSlowestBpm && bpm <= kFastestBpm;
}

// "from 20 to 300", for help and messages.
inline std::string tempoLimitsText()
{
	return "from " + std::to_string(static_cast<int>(kSlowestBpm)) + " to " + std::to_string(static_cast<int>(kFastestBpm));
}

}  // namespace tools
