#pragma once
// The fire's 3D noise: a fixed, seeded volume, so every instance and every GL
// re-initialisation samples exactly the same bytes.

#include <cstdint>
#include <vector>

namespace emberlich {

constexpr int kNoiseSide = 48;  // texels per side
constexpr int kNoiseTexels = kNoiseSide * kNoiseSide * kNoiseSide;

// The raw xorshift bytes, texel (x, y, z) at x + 48·y + 2304·z.
std::vector<std::uint8_t> rawNoise();

// Blurs with the six face neighbours (wrapping across opposite faces, so the volume tiles
// without seams) and doubles the contrast about middle grey.
std::vector<std::uint8_t> smoothNoise(const std::vector<std::uint8_t>& raw);

}  // namespace emberlich
