#pragma once
// A piece of outside input fit to put in a message: control characters escaped, and cut short,
// so a hostile file or datagram cannot flood the terminal or move its cursor.

#include <cstddef>
#include <string>

namespace tools {

// The most of an input any message quotes.
constexpr std::size_t kQuotedInputLength = 80;

// `text` with control characters and DEL as \n, \t, \r or \xNN, cut after `longest` characters
// with "..." added. The cut never splits an escape.
std::string quotedInput(const std::string& text, std::size_t longest = kQuotedInputLength);

}  // namespace tools
