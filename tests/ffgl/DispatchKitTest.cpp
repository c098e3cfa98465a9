// The dispatch's failure paths, driven through plugMain in-process with a small plugin of the
// kit whose construction, InitGL and GL entry lookup can be told to fail. Instances get a real
// GL context and the driver's entry points; only whether one entry is found is scripted. The
// real effect's answers are checked through its binary in PluginAbiTest.

// The test asks GL directly what exists; libOpenGL exports every entry point.
#define GL_GLEXT_PROTOTYPES 1
#include "GlTestContext.h"

#include "ffgl/FFGLExport.h"
#include "fx/FxPlugin.h"
#include "fx/gl/GlApi.h"
#include "fx/gl/GlEntryResolver.h"
#include "fx/gl/GlPlatformLookup.h"
#include "host/HostFramebuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// Runs a probe plugin and a wrapped GL lookup against one global record, then compares what
// plugMain answers with what that record counted. A test sets flags in the record and sends host
// codes through `call`; the probe's constructor, initResources and render and the lookup callbacks
// read the flags and raise the counters. The record is shared by the whole process, so the fixture
// destroys any leftover prototype, clears the record and installs the scripted resolver, in that
// order, before each test body.
struct Script {
	bool throwOnConstruct = false;
	bool failInit = false;
	bool throwOnInit = false;    // after making a GL object
	bool throwOnRender = false;  // after leaving the kind of mess a draw leaves
	GLuint buffer = 0;           // the GL object initResources makes
	int constructed = 0;
	int destroyed = 0;
	int releaseCalls = 0;
	int loadAttempts = 0;
	int connects = 0;
	int disconnects = 0;
	bool entryMissing = false;   // the driver and the system library lack kCountedEntry
};
Script script;

class ProbePlugin : public fx::FxPlugin {
public:
	ProbePlugin() : fx::FxPlugin(fx::Source)
	{
		addFloatParam("Level", -8.0f, -180.0f, 180.0f, "Main");
		// Throws before the counter goes up. No destructor runs for an object whose constructor
		// threw, so neither count moves and constructed minus destroyed stays the number of live
		// probes.
		if (script.throwOnConstruct)
			throw std::bad_alloc();
		finishParams();
		++script.constructed;
	}
	~ProbePlugin() override { ++script.destroyed; }
	bool initResources() override
	{
		fx::gl::gl.glGenBuffers(1, &script.buffer);
		// glGenBuffers only reserves a name; it becomes a buffer object on its first bind. Without
		// this bind glIsBuffer would answer false even for a buffer nobody released.
		fx::gl::gl.glBindBuffer(GL_ARRAY_BUFFER, script.buffer);
		fx::gl::gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
		// Both failures come after the buffer exists, so a failed InitGL has something to release.
		if (script.throwOnInit)
			throw std::runtime_error("initResources failed");
		return !script.failInit;
	}
	void releaseResources() override
	{
		++script.releaseCalls;
		// The name stays in the record after deletion, which lets a test ask GL about it later. A
		// name of 0 is ignored by glDeleteBuffers.
		fx::gl::gl.glDeleteBuffers(1, &script.buffer);
	}
	void render(const fx::FrameInfo&) override
	{
		if (!script.throwOnRender)
			return;
		// Each of these three changes differs from what the render test sets up or expects: its
		// own framebuffer, viewport 5, 6, 40, 20 and blending off.
		fx::gl::gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
		glViewport(1, 2, 3, 4);
		glEnable(GL_BLEND);
		throw std::runtime_error("render failed");
	}
	FFResult Connect() override
	{
		++script.connects;
		return FF_SUCCESS;
	}
	FFResult Disconnect() override
	{
		++script.disconnects;
		return FF_SUCCESS;
	}
};

// A throwing constructor passes straight through here and leaves *instance unwritten, so the
// failure has to be caught on the plugMain side.
FFResult createProbe(CFFGLPlugin** instance)
{
	*instance = new ProbePlugin();
	return FF_SUCCESS;
}

const CFFGLPluginInfo probeInfo(&createProbe,
	{"PRB1", "Probe", 2, 1, 1, 0, FF_SOURCE_PLUGIN, "probe plugin", "tests"});

// A load attempt asks for every entry exactly once, so counting the asks for one entry counts
// the attempts; withholding it makes an attempt fail the way a context without it would.
constexpr char kCountedEntry[] = "glUseProgram";

// Both lookup callbacks ask this, so an entry refused by one route cannot be found by the other.
bool withheld(const char* name)
{
	return script.entryMissing && std::strcmp(name, kCountedEntry) == 0;
}

void* scriptedDriverEntry(const char* name)
{
	// Counted before the entry is withheld, so a failing attempt counts too. The system library
	// callback does not count, which keeps a fallback within one attempt from counting twice.
	if (std::strcmp(name, kCountedEntry) == 0)
		++script.loadAttempts;
	return withheld(name) ? nullptr : fx::gl::platformGlLookup().driverEntry(name);
}

void* platformSystemLibrary()
{
	return fx::gl::platformGlLookup().openSystemLibrary();
}

void* scriptedSystemLibraryEntry(void* library, const char* name)
{
	return withheld(name) ? nullptr : fx::gl::platformGlLookup().systemLibraryEntry(library, name);
}

// Installed by address, so it has static lifetime and outlasts each test that uses it.
fx::gl::GlEntryResolver scriptedResolver(
	fx::gl::GlPlatformLookup{&scriptedDriverEntry, &platformSystemLibrary, &scriptedSystemLibraryEntry});

FFMixed call(FFUInt32 code, FFMixed input = ffUInt(0), void* instance = nullptr)
{
	return plugMain(code, input, instance);
}

class DispatchKit : public GlTestContext {
protected:
	void SetUp() override
	{
		GlTestContext::SetUp();
		// Must come before the record is cleared: a leftover prototype destroyed afterwards would
		// start the new test with destroyed at 1 and constructed at 0.
		call(ffcode::Deinitialise);
		script = Script{};
		fx::gl::replaceGlApiResolver(&scriptedResolver);
	}
	void TearDown() override
	{
		call(ffcode::Deinitialise);
		// The next context starts from the platform's lookup with no verdict.
		fx::gl::replaceGlApiResolver(nullptr);
		GlTestContext::TearDown();
	}

	FFGLViewportStruct viewport{0, 0, 64, 32};
};

TEST_F(DispatchKit, ThumbnailOfAPluginWithoutOneFailsWithNoSizeAndTouchesNoPixel)
{
	FFUInt32 pixel = 0x01020304u;
	// The size starts at 7 by 9 so that the zeros checked below can only come from the call.
	GetThumbnailStruct request{7, 9, &pixel};
	EXPECT_EQ(call(ffcode::GetThumbnail, ffPointer(&request)).UIntValue, FF_FAIL);
	EXPECT_EQ(request.width, 0u);
	EXPECT_EQ(request.height, 0u);
	EXPECT_EQ(pixel, 0x01020304u);
	EXPECT_EQ(call(ffcode::GetThumbnail, ffPointer(nullptr)).UIntValue, FF_FAIL);
}

TEST_F(DispatchKit, ThrowingConstructionAnswersFailureInsteadOfEscaping)
{
	script.throwOnConstruct = true;
	struct Case {
		const char* name;
		FFUInt32 code;
		// Picks the failure value to expect. Codes that answer with a string must give null,
		// because a host would take FF_FAIL there for the address of a text.
		bool answersPointer;
	};
	const Case cases[] = {
		{"initialise", ffcode::Initialise, false},
		{"number of parameters", ffcode::GetNumParameters, false},
		{"parameter type", ffcode::GetParameterType, false},
		{"parameter name", ffcode::GetParameterName, true},
		{"file extension", ffcode::GetFileExtension, true},
	};
	// Construction keeps throwing throughout the loop, so no case can lean on a prototype made by
	// an earlier one.
	for (const Case& c : cases) {
		const FFMixed answer = call(c.code);
		if (c.answersPointer)
			EXPECT_EQ(answer.PointerValue, nullptr) << c.name;
		else
			EXPECT_EQ(answer.PointerValue, ffUInt(FF_FAIL).PointerValue) << c.name;
	}

	// The prototype can be made, then an instance's construction throws.
	script.throwOnConstruct = false;
	ASSERT_EQ(call(ffcode::Initialise).UIntValue, FF_SUCCESS);
	script.throwOnConstruct = true;
	const FFMixed instance = call(ffcode::InstantiateGL, ffPointer(&viewport));
	// The answer is either an instance pointer or FF_FAIL in the same union, so the whole pointer
	// is compared and not just its UIntValue part.
	EXPECT_EQ(instance.PointerValue, ffUInt(FF_FAIL).PointerValue);
	EXPECT_EQ(script.loadAttempts, 0) << "construction fails before the entry points are looked up";
}

TEST_F(DispatchKit, FailedLoaderFailsEveryLaterInstantiationWithoutRetrying)
{
	// No Initialise is sent first, so InstantiateGL has to make the prototype itself; that is the
	// one object left in the final count.
	script.entryMissing = true;
	for (int attempt = 0; attempt < 3; ++attempt) {
		const FFMixed instance = call(ffcode::InstantiateGL, ffPointer(&viewport));
		EXPECT_EQ(instance.PointerValue, ffUInt(FF_FAIL).PointerValue) << "attempt " << attempt;
	}
	EXPECT_EQ(script.loadAttempts, 1);
	// Every instance made for the attempts was destroyed again (the prototype stays).
	EXPECT_EQ(script.constructed - script.destroyed, 1);
}

TEST_F(DispatchKit, LoaderRunsOncePerProcessAcrossInstances)
{
	FFMixed first = call(ffcode::InstantiateGL, ffPointer(&viewport));
	// Made while the first instance is still alive, so the two share one load.
	FFMixed second = call(ffcode::InstantiateGL, ffPointer(&viewport));
	ASSERT_NE(first.PointerValue, ffUInt(FF_FAIL).PointerValue);
	ASSERT_NE(second.PointerValue, ffUInt(FF_FAIL).PointerValue);
	EXPECT_EQ(script.loadAttempts, 1);
	EXPECT_EQ(call(ffcode::DeinstantiateGL, ffUInt(0), first.PointerValue).UIntValue, FF_SUCCESS);
	EXPECT_EQ(call(ffcode::DeinstantiateGL, ffUInt(0), second.PointerValue).UIntValue, FF_SUCCESS);
	// Deinitialise leaves the lookup's verdict alone.
	call(ffcode::Deinitialise);
	FFMixed third = call(ffcode::InstantiateGL, ffPointer(&viewport));
	ASSERT_NE(third.PointerValue, ffUInt(FF_FAIL).PointerValue);
	EXPECT_EQ(script.loadAttempts, 1);
	call(ffcode::DeinstantiateGL, ffUInt(0), third.PointerValue);
}

TEST_F(DispatchKit, FailedInitGLReleasesAndDestroysTheInstance)
{
	ASSERT_EQ(call(ffcode::Initialise).UIntValue, FF_SUCCESS);
	// Taken after Initialise so the prototype is already in the baseline. Otherwise InstantiateGL
	// would add it and the count would end one higher even with the instance destroyed.
	const int liveBefore = script.constructed - script.destroyed;
	script.failInit = true;
	const FFMixed instance = call(ffcode::InstantiateGL, ffPointer(&viewport));
	EXPECT_EQ(instance.PointerValue, ffUInt(FF_FAIL).PointerValue);
	EXPECT_EQ(script.releaseCalls, 1) << "releaseResources once, from InitGL; DeInitGL owes nothing";
	EXPECT_EQ(script.constructed - script.destroyed, liveBefore);
}

TEST_F(DispatchKit, NullViewportOrMissingInstanceChangesNothing)
{
	// The default input is ffUInt(0), which reads as a null viewport pointer.
	EXPECT_EQ(call(ffcode::InstantiateGL).UIntValue, FF_FAIL);
	EXPECT_EQ(script.loadAttempts, 0);
	EXPECT_EQ(call(ffcode::DeinstantiateGL).UIntValue, FF_FAIL);
	// The frame itself is supplied here, so the missing instance is what makes the call fail.
	ProcessOpenGLStruct frame{0, nullptr, 0};
	EXPECT_EQ(call(ffcode::ProcessOpenGL, ffPointer(&frame)).UIntValue, FF_FAIL);
}

TEST_F(DispatchKit, FirstFrameConnectsOnceAndAfterEachDisconnect)
{
	std::string error;
	auto target = host::HostFramebuffer::create(64, 32, &error);
	ASSERT_NE(target, nullptr) << error;
	const FFMixed instance = call(ffcode::InstantiateGL, ffPointer(&viewport));
	ASSERT_NE(instance.PointerValue, ffUInt(FF_FAIL).PointerValue);
	ProcessOpenGLStruct frame{0, nullptr, target->framebuffer()};
	// Answers only the status; the connect and disconnect counts are read from the record between
	// frames.
	auto drawFrame = [&] { return call(ffcode::ProcessOpenGL, ffPointer(&frame), instance.PointerValue).UIntValue; };

	EXPECT_EQ(drawFrame(), FF_SUCCESS);
	EXPECT_EQ(drawFrame(), FF_SUCCESS);
	EXPECT_EQ(script.connects, 1) << "the first frame connects";

	call(ffcode::Connect, ffUInt(0), instance.PointerValue);
	EXPECT_EQ(drawFrame(), FF_SUCCESS);
	EXPECT_EQ(script.connects, 2) << "an explicit connect, then no second one from the frame";

	call(ffcode::Disconnect, ffUInt(0), instance.PointerValue);
	EXPECT_EQ(drawFrame(), FF_SUCCESS);
	EXPECT_EQ(script.connects, 3) << "a frame after a disconnect connects again";

	EXPECT_EQ(call(ffcode::DeinstantiateGL, ffUInt(0), instance.PointerValue).UIntValue, FF_SUCCESS);
	// One disconnect came from the explicit call and the second from deinstantiation, since the
	// last frame had connected the instance again.
	EXPECT_EQ(script.disconnects, 2) << "deinstantiating a connected instance disconnects it";
}

TEST_F(DispatchKit, InitGLThatThrowsReleasesTheGlObjectsItMade)
{
	ASSERT_EQ(call(ffcode::Initialise).UIntValue, FF_SUCCESS);
	const int liveBefore = script.constructed - script.destroyed;
	script.throwOnInit = true;
	const FFMixed instance = call(ffcode::InstantiateGL, ffPointer(&viewport));
	EXPECT_EQ(instance.PointerValue, ffUInt(FF_FAIL).PointerValue);
	EXPECT_EQ(script.releaseCalls, 1);
	// Guards the next check: glIsBuffer(0) is false, so it would pass without a buffer ever having
	// been made.
	ASSERT_NE(script.buffer, 0u);
	EXPECT_FALSE(glIsBuffer(script.buffer)) << "the buffer initResources made is still alive";
	EXPECT_EQ(script.constructed - script.destroyed, liveBefore);
}

TEST_F(DispatchKit, RenderThatThrowsLeavesTheHostBindingsViewportAndBlendAsFound)
{
	std::string error;
	auto target = host::HostFramebuffer::create(64, 32, &error);
	ASSERT_NE(target, nullptr) << error;
	const FFMixed instance = call(ffcode::InstantiateGL, ffPointer(&viewport));
	ASSERT_NE(instance.PointerValue, ffUInt(FF_FAIL).PointerValue);
	target->bind();
	// An offset viewport smaller than the 64 by 32 target, so resetting to the full size instead
	// of restoring the host's values would show.
	glViewport(5, 6, 40, 20);

	script.throwOnRender = true;
	ProcessOpenGLStruct frame{0, nullptr, target->framebuffer()};
	EXPECT_EQ(call(ffcode::ProcessOpenGL, ffPointer(&frame), instance.PointerValue).UIntValue, FF_FAIL);

	GLint bound = -1;
	glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
	EXPECT_EQ(static_cast<GLuint>(bound), target->framebuffer());
	GLint view[4] = {};
	glGetIntegerv(GL_VIEWPORT, view);
	EXPECT_EQ(std::vector<GLint>(view, view + 4), (std::vector<GLint>{5, 6, 40, 20}));
	EXPECT_FALSE(glIsEnabled(GL_BLEND));
	// A failed frame must leave the instance alive enough to be deinstantiated normally.
	EXPECT_EQ(call(ffcode::DeinstantiateGL, ffUInt(0), instance.PointerValue).UIntValue, FF_SUCCESS);
}

}  // namespace
