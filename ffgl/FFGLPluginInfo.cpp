#include "ffgl/FFGLPluginInfo.h"

namespace {

CFFGLPluginInfo* gPluginInfo = nullptr;

// Copies up to the field width, stopping after a copied terminator: a full-width
// text fills the field with no terminator, as the host expects.
void copyFixedField(char* field, std::size_t width, const char* text)
{
	for (std::size_t i = 0; i < width; ++i) {
		field[i] = text[i];
		if (text[i] == '\0')
			break;
	}
}

}  // namespace

CFFGLPluginInfo::CFFGLPluginInfo(CreateInstanceFunc createInstance, const Identity& identity,
	PluginHookFunc initialise, PluginHookFunc deinitialise)
	: description_(identity.description ? identity.description : "")
	, about_(identity.about ? identity.about : "")
	, thumbnail_(identity.thumbnail ? *identity.thumbnail : Thumbnail{})
	, createInstance_(createInstance)
	, initialise_(initialise)
	, deinitialise_(deinitialise)
{
	info_.APIMajorVersion = identity.apiMajor;
	info_.APIMinorVersion = identity.apiMinor;
	copyFixedField(info_.PluginUniqueID, sizeof(info_.PluginUniqueID), identity.uniqueId);
	copyFixedField(info_.PluginName, sizeof(info_.PluginName), identity.name);
	info_.PluginType = identity.pluginType;

	extendedInfo_.PluginMajorVersion = identity.pluginMajor;
	extendedInfo_.PluginMinorVersion = identity.pluginMinor;
	extendedInfo_.Description = description_.c_str();
	extendedInfo_.About = about_.c_str();
	extendedInfo_.FreeFrameExtendedDataSize = 0;
	extendedInfo_.FreeFrameExtendedDataBlock = nullptr;

	gPluginInfo = this;
}

CFFGLPluginInfo::~CFFGLPluginInfo()
{
	if (gPluginInfo == this)
		gPluginInfo = nullptr;
}

CFFGLPluginInfo* registeredPluginInfo()
{
	return gPluginInfo;
}
