#pragma once
// How soon the live tempo settles on tracks whose beats are known: for every WAV in a folder
// with its NAME.beats beside it, the seconds from the first note to the moment the heard tempo
// comes within a few per cent of the true one and stays there.

#include <string>

namespace tools::bench {

// Prints a line per track and the median; 1 when the folder holds no track it can read.
int runLiveSettle(const std::string& folder);

}  // namespace tools::bench
