#pragma once
// What a frame derives from the parameters before it draws: the quality budget, the flame
// buffer's size, the shape's rotation and the wind direction. Pure functions, no GL.

namespace emberlich {

// Single precision, as the shaders see it.
constexpr float kPi = 3.1415927f;

struct Quality {
	int steps;      // ray-march budget of the flame shader
	int sideLimit;  // longest side of the flame buffer at most, pixels
};

// From the "Quality" option value (Auto, Low, Medium, High); the label is value + 0.5 truncated.
Quality qualityFor(float qualityValue);

struct BufferSize {
	int width;
	int height;
};

// The flame buffer for an output of width x height: shrunk to the side limit, never enlarged,
// at least 16 pixels a side.
BufferSize flameBufferSize(int width, int height, int sideLimit);

// A 3x3 rotation, column by column, as glUniformMatrix3fv takes it untransposed.
struct Mat3 {
	float m[9];
	float at(int column, int row) const { return m[column * 3 + row]; }
};

struct Vec3 {
	float x, y, z;
};

// View space to head-local space: the yaw (turn plus spin) first, then the tilt.
Mat3 shapeRotation(float turnDegrees, float tiltDegrees, float spinRadians);

// The on-screen wind direction at windDegrees (0 towards +x, 90 towards +y), in head-local space.
Vec3 windDirection(const Mat3& rotation, float windDegrees);

// How hard the fire burns, 0.55 to 1.9, from the audio-and-beat level (0 to 1.5).
float fireLevel(float level);

// Screen-down in head-local space at a tilt: the head's neck hangs this way.
Vec3 neckHang(float tiltDegrees);

// The option label index of an option value.
int optionIndex(float value);

}  // namespace emberlich
