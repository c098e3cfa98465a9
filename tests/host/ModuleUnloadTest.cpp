// A host that unloads a plugin expects the library gone from its process, so it can be rebuilt
// and loaded again without a restart. The loader keeps a module mapped for good once it has
// registered a per-thread destructor or defines a unique (STB_GNU_UNIQUE) symbol, and nothing
// says so: the only sign is that the library is still there after its last handle is closed.

#include "host/EglContext.h"
#include "host/HostFramebuffer.h"
#include "host/PluginHost.h"
#include "host/PluginModule.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 36;

// Loads the plugin, draws one frame with an instance and unloads it again, as a host does
// when a user removes the plugin; answers the problems met on the way.
std::string drawOneFrameAndUnload(host::HostFramebuffer& target)
{
	std::string error;
	std::unique_ptr<host::PluginModule> module = host::PluginModule::open(EMBERLICH_PLUGIN_PATH, &error);
	if (!module)
		return error;
	const host::PluginHost plug(module->plugMain());
	if (!plug.initialise())
		return "initialise refused";
	const FFInstanceID instance = plug.instantiate(FFGLViewportStruct{0, 0, kWidth, kHeight});
	if (!instance)
		return "instantiate refused";
	target.bind();
	const bool drew = plug.processFrame(instance, target.framebuffer());
	const bool gone = plug.deinstantiate(instance);
	plug.deinitialise();
	module.reset();
	if (!drew)
		return "frame refused";
	return gone ? "" : "deinstantiate refused";
}

bool moduleStillLoaded()
{
	// RTLD_NOLOAD answers the loaded module without loading it, and counts a handle that must
	// be closed again.
	void* handle = dlopen(EMBERLICH_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD);
	if (handle == nullptr)
		return false;
	dlclose(handle);
	return true;
}

TEST(PluginUnload, LastCloseRemovesTheModuleAfterItHasDrawnAndItLoadsAgain)
{
	std::string error;
	const auto context = host::EglContext::create(host::EglContextOptions{}, &error);
	ASSERT_NE(context, nullptr) << error;
	const auto target = host::HostFramebuffer::create(kWidth, kHeight, &error);
	ASSERT_NE(target, nullptr) << error;
	ASSERT_FALSE(moduleStillLoaded()) << "loaded before the test opened it";

	ASSERT_EQ(drawOneFrameAndUnload(*target), "");
	EXPECT_FALSE(moduleStillLoaded())
		<< "still mapped after its last handle closed: a thread_local with a destructor or a unique symbol "
		   "(readelf -Ws --dyn-syms " EMBERLICH_PLUGIN_PATH " | grep UNIQUE) pins it";

	// A fresh copy starts from its initial static state and must work as the first did.
	ASSERT_EQ(drawOneFrameAndUnload(*target), "") << "after reloading";
	EXPECT_FALSE(moduleStillLoaded()) << "after the second unload";
}

}  // namespace
