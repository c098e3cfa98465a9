#pragma once
// The plugin's identity as the host reads it (codes 0, 13 and 42), plus the kit's hooks:
// the instance factory and optional initialise/deinitialise hooks.

#include "ffgl/FFGLAbi.h"

#include <string>

class CFFGLPlugin;

using FFResult = FFUInt32;
using CreateInstanceFunc = FFResult (*)(CFFGLPlugin** instance);
using PluginHookFunc = FFResult (*)();

class CFFGLPluginInfo {
public:
	// The picture a host shows for the plugin in its browser: RGBA8 with straight alpha, rows top
	// to bottom (a picture for a screen, not a GL texture), width * height * 4 bytes.
	struct Thumbnail {
		FFUInt32 width;
		FFUInt32 height;
		const unsigned char* rgba;
	};

	struct Identity {
		const char* uniqueId;
		const char* name;
		FFUInt32 apiMajor;
		FFUInt32 apiMinor;
		FFUInt32 pluginMajor;
		FFUInt32 pluginMinor;
		FFUInt32 pluginType;
		const char* description;
		const char* about;
		const Thumbnail* thumbnail = nullptr;  // none: code 42 answers FF_FAIL
	};

	// Registers itself as the process's plugin identity; made once, by static initialisation.
	CFFGLPluginInfo(CreateInstanceFunc createInstance, const Identity& identity,
		PluginHookFunc initialise = nullptr, PluginHookFunc deinitialise = nullptr);
	~CFFGLPluginInfo();
	CFFGLPluginInfo(const CFFGLPluginInfo&) = delete;
	CFFGLPluginInfo& operator=(const CFFGLPluginInfo&) = delete;

	const PluginInfoStruct* info() const { return &info_; }
	const PluginExtendedInfoStruct* extendedInfo() const { return &extendedInfo_; }
	CreateInstanceFunc createInstance() const { return createInstance_; }
	PluginHookFunc initialiseHook() const { return initialise_; }
	PluginHookFunc deinitialiseHook() const { return deinitialise_; }
	// Null when the plugin has no picture.
	const Thumbnail* thumbnail() const { return thumbnail_.rgba ? &thumbnail_ : nullptr; }

private:
	PluginInfoStruct info_{};
	PluginExtendedInfoStruct extendedInfo_{};
	std::string description_;
	std::string about_;
	Thumbnail thumbnail_{};
	CreateInstanceFunc createInstance_;
	PluginHookFunc initialise_;
	PluginHookFunc deinitialise_;
};

// The registered identity, or null when the library registered none.
CFFGLPluginInfo* registeredPluginInfo();
