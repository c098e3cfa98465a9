#include "effect/NoiseVolume.h"

#include <algorithm>

namespace emberlich {
namespace {

constexpr std::uint32_t kNoiseSeed = 0x9E3779B9u;

int wrap(int coordinate)
{
	return (coordinate + kNoiseSide) % kNoiseSide;
}

int texelIndex(int x, int y, int z)
{
	return wrap(x) + kNoiseSide * wrap(y) + kNoiseSide * kNoiseSide * wrap(z);
}

}  // namespace

std::vector<std::uint8_t> rawNoise()
{
	std::vector<std::uint8_t> raw(kNoiseTexels);
	std::uint32_t s = kNoiseSeed;
	for (std::uint8_t& byte : raw) {
		s ^= s << 13;
		s ^= s >> 17;
		s ^= s << 5;
		byte = static_cast<std::uint8_t>(s & 0xFFu);
	}
	return raw;
}

std::vector<std::uint8_t> smoothNoise(const std::vector<std::uint8_t>& raw)
{
	std::vector<std::uint8_t> out(kNoiseTexels);
	auto at = [&](int x, int y, int z) { return static_cast<int>(raw[texelIndex(x, y, z)]); };
	for (int z = 0; z < kNoiseSide; ++z) {
		for (int y = 0; y < kNoiseSide; ++y) {
			for (int x = 0; x < kNoiseSide; ++x) {
				const int sum = 4 * at(x, y, z) + at(x + 1, y, z) + at(x - 1, y, z) + at(x, y + 1, z) +
					at(x, y - 1, z) + at(x, y, z + 1) + at(x, y, z - 1);
				const int v = 2 * (sum / 10) - 128;
				out[texelIndex(x, y, z)] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
			}
		}
	}
	return out;
}

}  // namespace emberlich
