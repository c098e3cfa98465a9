#pragma once
// The uniforms of the effect's two programs: locations resolved once after linking, each with
// the value its program last received (fx::gl::Uniform), and the texture unit each sampler reads.

#include <cstdint>

#include "fx/gl/UniformLocations.h"

namespace emberlich {

// Each sampler reads one unit for its program's life, told once after linking.
constexpr std::int32_t kNoiseUnit = 0;  // uNoise: the 3D noise volume
constexpr std::int32_t kFlameUnit = 0;  // uFire: the flame buffer's colour and its mipmaps

struct FireUniforms {
	fx::gl::Uniform noise;
	fx::gl::Uniform aspect;
	fx::gl::Uniform shape;
	fx::gl::Uniform rotation;
	fx::gl::Uniform size;
	fx::gl::Uniform position;
	fx::gl::Uniform intensity;
	fx::gl::Uniform length;
	fx::gl::Uniform wind;
	fx::gl::Uniform turbulence;
	fx::gl::Uniform detail;
	fx::gl::Uniform smoke;
	fx::gl::Uniform bone;
	fx::gl::Uniform fireLevel;
	fx::gl::Uniform steps;
	fx::gl::Uniform palette;
	fx::gl::Uniform pixel;
	fx::gl::Uniform neckHang;
	fx::gl::Uniform surfaceDrift;
	fx::gl::Uniform tongueDrift;
	fx::gl::Uniform billowDrift;
	fx::gl::Uniform swirlDrift;
	fx::gl::Uniform warpDrift;
	fx::gl::Uniform streakDrift;
	fx::gl::Uniform rippleDrift;
	fx::gl::Uniform trailWander;
	fx::gl::Uniform hueShift;
};

struct CompositeUniforms {
	fx::gl::Uniform fire;
	fx::gl::Uniform glow;
	fx::gl::Uniform background;
	fx::gl::Uniform backgroundColor;
};

// Every uniform the C++ sets, by its GLSL name.
inline constexpr fx::gl::UniformField<FireUniforms, fx::gl::Uniform> kFireUniformFields[] = {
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

inline constexpr fx::gl::UniformField<CompositeUniforms, fx::gl::Uniform> kCompositeUniformFields[] = {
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
