#pragma once
// The uniform locations of the effect's two programs, resolved once after linking.

#include <cstdint>

#include "fx/gl/UniformLocations.h"

namespace emberlich {

struct FireUniforms {
	std::int32_t noise = -1;
	std::int32_t aspect = -1;
	std::int32_t shape = -1;
	std::int32_t rotation = -1;
	std::int32_t size = -1;
	std::int32_t position = -1;
	std::int32_t intensity = -1;
	std::int32_t length = -1;
	std::int32_t wind = -1;
	std::int32_t turbulence = -1;
	std::int32_t detail = -1;
	std::int32_t smoke = -1;
	std::int32_t bone = -1;
	std::int32_t fireLevel = -1;
	std::int32_t steps = -1;
	std::int32_t palette = -1;
	std::int32_t pixel = -1;
	std::int32_t neckHang = -1;
	std::int32_t surfaceDrift = -1;
	std::int32_t tongueDrift = -1;
	std::int32_t billowDrift = -1;
	std::int32_t swirlDrift = -1;
	std::int32_t warpDrift = -1;
	std::int32_t streakDrift = -1;
	std::int32_t rippleDrift = -1;
	std::int32_t trailWander = -1;
	std::int32_t hueShift = -1;
};

struct CompositeUniforms {
	std::int32_t fire = -1;
	std::int32_t glow = -1;
	std::int32_t background = -1;
	std::int32_t backgroundColor = -1;
};

// Every uniform the C++ sets, by its GLSL name.
inline constexpr fx::gl::UniformField<FireUniforms> kFireUniformFields[] = {
	{"uNoise", &FireUniforms::noise},
	{"uAspect", &FireUniforms::aspect},
	{"uShape", &FireUniforms::shape},
	{"uRot", &FireUniforms::rotation},
	{"uSize", &FireUniforms::size},
	{"uPos", &FireUniforms::position},
	{"uIntensity", &FireUniforms::intensity},
	{"uLength", &FireUniforms::length},
	{"uWind", &FireUniforms::wind},
	{"uTurb", &FireUniforms::turbulence},
	{"uDetail", &FireUniforms::detail},
	{"uSmoke", &FireUniforms::smoke},
	{"uBone", &FireUniforms::bone},
	{"uFireLevel", &FireUniforms::fireLevel},
	{"uSteps", &FireUniforms::steps},
	{"uPalette", &FireUniforms::palette},
	{"uPx", &FireUniforms::pixel},
	{"uNeckHang", &FireUniforms::neckHang},
	{"uSurfaceDrift", &FireUniforms::surfaceDrift},
	{"uTongueDrift", &FireUniforms::tongueDrift},
	{"uBillowDrift", &FireUniforms::billowDrift},
	{"uSwirlDrift", &FireUniforms::swirlDrift},
	{"uWarpDrift", &FireUniforms::warpDrift},
	{"uStreakDrift", &FireUniforms::streakDrift},
	{"uRippleDrift", &FireUniforms::rippleDrift},
	{"uTrailWander", &FireUniforms::trailWander},
	{"uHueShift", &FireUniforms::hueShift},
};

inline constexpr fx::gl::UniformField<CompositeUniforms> kCompositeUniformFields[] = {
	{"uFire", &CompositeUniforms::fire},
	{"uGlow", &CompositeUniforms::glow},
	{"uBg", &CompositeUniforms::background},
	{"uBgCol", &CompositeUniforms::backgroundColor},
};


inline FireUniforms locateFireUniforms(const fx::gl::ShaderProgram& program)
{
	return fx::gl::locateUniforms(program, kFireUniformFields);
}

inline CompositeUniforms locateCompositeUniforms(const fx::gl::ShaderProgram& program)
{
	return fx::gl::locateUniforms(program, kCompositeUniformFields);
}

}  // namespace emberlich
