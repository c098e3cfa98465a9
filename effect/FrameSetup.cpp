#include "effect/FrameSetup.h"

#include <algorithm>
#include <cmath>

namespace emberlich {
namespace {

constexpr Quality kAuto = {48, 512};
constexpr Quality kQualityTable[] = {
	{36, 384},  // Low
	{56, 640},  // Medium
	{72, 960},  // High
};
constexpr int kMinBufferSide = 16;

float radians(float degrees)
{
	return kPi * degrees / 180.0f;
}

}  // namespace

float fireLevel(float level)
{
	return 0.55f + 0.9f * level;
}

Vec3 neckHang(float tiltDegrees)
{
	const float tilt = radians(tiltDegrees);
	return Vec3{-std::sin(tilt), -std::cos(tilt), 0.0f};
}

int optionIndex(float value)
{
	return static_cast<int>(value + 0.5f);
}

Quality qualityFor(float qualityValue)
{
	const int index = optionIndex(qualityValue) - 1;
	return index >= 0 && index < 3 ? kQualityTable[index] : kAuto;
}

BufferSize flameBufferSize(int width, int height, int sideLimit)
{
	const float scale = static_cast<float>(sideLimit) / static_cast<float>(std::max(width, height));
	BufferSize size{width, height};
	if (scale < 1.0f) {
		// lround rounds halves away from zero.
		size.width = static_cast<int>(std::lround(static_cast<float>(width) * scale));
		size.height = static_cast<int>(std::lround(static_cast<float>(height) * scale));
	}
	size.width = std::max(size.width, kMinBufferSide);
	size.height = std::max(size.height, kMinBufferSide);
	return size;
}

Mat3 shapeRotation(float turnDegrees, float tiltDegrees, float spinRadians)
{
	const float yaw = radians(turnDegrees) + spinRadians;
	const float tilt = radians(tiltDegrees);
	const float cY = std::cos(yaw), sY = std::sin(yaw);
	const float cT = std::cos(tilt), sT = std::sin(tilt);
	return Mat3{{
		cT * cY, -cY * sT, -sY,  // column 0
		sT, cT, 0.0f,            // column 1: screen-up in head-local space
		sY * cT, -sY * sT, cY,   // column 2
	}};
}

Vec3 windDirection(const Mat3& r, float windDegrees)
{
	const float w = windDegrees * kPi / 180.0f;
	const float cw = std::cos(w), sw = std::sin(w);
	return Vec3{
		r.at(0, 0) * cw + r.at(1, 0) * sw,
		r.at(0, 1) * cw + r.at(1, 1) * sw,
		r.at(0, 2) * cw + r.at(1, 2) * sw,
	};
}

}  // namespace emberlich
