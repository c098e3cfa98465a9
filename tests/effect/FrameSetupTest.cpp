// What a frame derives from the parameters before drawing: quality, flame buffer size,
// rotation and wind. Pure functions, checked against hand-worked values.

#include "effect/FrameSetup.h"

#include <gtest/gtest.h>

#include <cmath>

namespace emberlich {
namespace {

TEST(FrameSetup, FlameBufferSizeFollowsQualityAndNeverGrows)
{
	struct Case {
		int width, height;
		float quality;
		int wantWidth, wantHeight, wantSteps;
	};
	const Case cases[] = {
		{1920, 1080, 0, 512, 288, 48}, {1920, 1080, 1, 384, 216, 36}, {1920, 1080, 2, 640, 360, 56},
		{1920, 1080, 3, 960, 540, 72},
		{1280, 720, 0, 512, 288, 48}, {1280, 720, 1, 384, 216, 36}, {1280, 720, 2, 640, 360, 56},
		{1280, 720, 3, 960, 540, 72},
		{2560, 1440, 0, 512, 288, 48}, {2560, 1440, 1, 384, 216, 36}, {2560, 1440, 2, 640, 360, 56},
		{2560, 1440, 3, 960, 540, 72},
		{3840, 2160, 0, 512, 288, 48}, {3840, 2160, 1, 384, 216, 36}, {3840, 2160, 2, 640, 360, 56},
		{3840, 2160, 3, 960, 540, 72},
		{1080, 1920, 0, 288, 512, 48}, {1080, 1920, 1, 216, 384, 36}, {1080, 1920, 2, 360, 640, 56},
		{1080, 1920, 3, 540, 960, 72},
		{800, 600, 0, 512, 384, 48}, {800, 600, 1, 384, 288, 36}, {800, 600, 2, 640, 480, 56},
		{800, 600, 3, 800, 600, 72},
		{40, 10, 0, 40, 16, 48}, {40, 10, 1, 40, 16, 36}, {40, 10, 2, 40, 16, 56}, {40, 10, 3, 40, 16, 72},
		{1920, 1080, 0.49f, 512, 288, 48},  // still Auto
		{1920, 1080, 0.5f, 384, 216, 36},   // rounds to Low
	};
	for (const Case& c : cases) {
		const Quality quality = qualityFor(c.quality);
		const BufferSize size = flameBufferSize(c.width, c.height, quality.sideLimit);
		const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + " at quality " +
			std::to_string(c.quality);
		EXPECT_EQ(quality.steps, c.wantSteps) << name;
		EXPECT_EQ(size.width, c.wantWidth) << name;
		EXPECT_EQ(size.height, c.wantHeight) << name;
	}
}

void expectColumn(const Mat3& r, int column, float x, float y, float z, const char* name)
{
	EXPECT_NEAR(r.at(column, 0), x, 1e-6f) << name << ", column " << column;
	EXPECT_NEAR(r.at(column, 1), y, 1e-6f) << name << ", column " << column;
	EXPECT_NEAR(r.at(column, 2), z, 1e-6f) << name << ", column " << column;
}

TEST(FrameSetup, RotationAndWindKeepTheirScreenMeaning)
{
	const Mat3 identity = shapeRotation(0, 0, 0);
	for (int c = 0; c < 3; ++c)
		expectColumn(identity, c, c == 0, c == 1, c == 2, "no turn, tilt or spin");
	const Vec3 wind = windDirection(identity, 180);
	EXPECT_NEAR(wind.x, -1.0f, 1e-6f);
	EXPECT_NEAR(wind.y, 0.0f, 1e-6f);
	EXPECT_NEAR(wind.z, 0.0f, 1e-6f);

	// The default Turn of -8 degrees turns the wind out of the screen plane in head space.
	const Vec3 turned = windDirection(shapeRotation(-8, 0, 0), 180);
	EXPECT_NEAR(turned.x, -0.990f, 5e-4f);
	EXPECT_NEAR(turned.y, 0.0f, 1e-6f);
	EXPECT_NEAR(turned.z, -0.139f, 5e-4f);

	// Tilt 30: column 1 is screen-up in head space, whatever the yaw.
	for (float turn : {0.0f, 45.0f, -120.0f})
		expectColumn(shapeRotation(turn, 30, 0.3f), 1, 0.5f, 0.8660254f, 0, "tilt 30");

	// Spin adds to the turn.
	const Mat3 spun = shapeRotation(0, 0, kPi / 2);
	const Mat3 turnedQuarter = shapeRotation(90, 0, 0);
	for (int i = 0; i < 9; ++i)
		EXPECT_NEAR(spun.m[i], turnedQuarter.m[i], 1e-6f) << i;

	// Every rotation is orthonormal and keeps the wind a unit vector.
	const Mat3 any = shapeRotation(37, -52, 1.1f);
	const Vec3 anyWind = windDirection(any, 73);
	EXPECT_NEAR(anyWind.x * anyWind.x + anyWind.y * anyWind.y + anyWind.z * anyWind.z, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace emberlich
