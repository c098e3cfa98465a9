#include "ffgl/FFGLPrototype.h"

#include "ffgl/FFGLPlugin.h"

#include <memory>

namespace ffgl {
namespace {
std::unique_ptr<CFFGLPlugin> gPrototype;
}  // namespace

FFResult ensurePrototype()
{
	CFFGLPluginInfo* info = registeredPluginInfo();
	if (!info)
		return FF_FAIL;
	if (PluginHookFunc initialise = info->initialiseHook()) {
		const FFResult answer = initialise();
		if (answer != FF_SUCCESS)
			return answer;
	}
	if (gPrototype)
		return FF_SUCCESS;

	CFFGLPlugin* created = nullptr;
	if (info->createInstance()(&created) != FF_SUCCESS || !created)
		return FF_FAIL;
	gPrototype.reset(created);
	return FF_SUCCESS;
}

CFFGLPlugin* prototype()
{
	return gPrototype.get();
}

FFResult deinitialise()
{
	CFFGLPluginInfo* info = registeredPluginInfo();
	if (!info)
		return FF_FAIL;
	gPrototype.reset();
	if (PluginHookFunc deinit = info->deinitialiseHook())
		deinit();
	return FF_SUCCESS;
}

}  // namespace ffgl
