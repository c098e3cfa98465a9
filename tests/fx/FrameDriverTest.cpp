// The frame driver on the real driver: what render receives, how the clock reacts to
// stalls, jumps and reversals, and the GL state the host gets back.

// The test asks GL directly what exists; libOpenGL exports every entry point.
#define GL_GLEXT_PROTOTYPES 1
#include "GlTestContext.h"

#include "ffgl/FixedStep.h"
#include "fx/FxPlugin.h"
#include "host/HostFramebuffer.h"

#include <cstdlib>
#include <vector>

namespace {

// Clock readings the test scripts, one per frame.
std::vector<double> gReadings;
// Counts the readings consumed, so a test can also check that a refused frame never asked for the
// time.
std::size_t gNextReading = 0;
// Each call takes the next reading with no bounds check, so gReadings must hold at least one entry
// for every frame that gets as far as reading the clock.
double scriptedClock()
{
	return gReadings[gNextReading++];
}

// Draws nothing: it keeps each FrameInfo it is given and counts releases, so the tests can judge
// the driver by what reached the effect.
class ProbeEffect : public fx::FxPlugin {
public:
	explicit ProbeEffect(fx::PluginKind kind = fx::Source) : fx::FxPlugin(kind)
	{
		addFloatParam("Level", 0.5f, 0.0f, 1.0f, nullptr);
		finishParams();
	}
	bool initResources() override { return initAnswer; }
	void releaseResources() override { ++releaseCalls; }
	void render(const fx::FrameInfo& frame) override
	{
		frames.push_back(frame);
		// Leave the kind of mess an effect leaves: its own viewport and framebuffer.
		glViewport(1, 2, 3, 4);
		// The fixture's host framebuffer is a real, non-zero name, so binding 0 here is a change
		// the driver has to undo.
		fx::gl::gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}

	bool initAnswer = true;
	int releaseCalls = 0;
	std::vector<fx::FrameInfo> frames;
};

class FrameDriver : public GlTestContext {
protected:
	static void SetUpTestSuite()
	{
		// The fixed step is read once per process; this suite runs with the measured one.
		unsetenv(ffgl::kFixedStepVariable);
	}

	void SetUp() override
	{
		// The base class goes first because creating the framebuffer needs its GL context;
		// TearDown frees them in the reverse order.
		GlTestContext::SetUp();
		std::string error;
		target = host::HostFramebuffer::create(32, 16, &error);
		ASSERT_NE(target, nullptr) << error;
		target->bind();
		frame.HostFBO = target->framebuffer();
	}

	void TearDown() override
	{
		target.reset();
		GlTestContext::TearDown();
	}

	// Runs one frame per scripted reading.
	void runFrames(ProbeEffect& effect, std::vector<double> readings)
	{
		// Replacing the script and rewinding the index belong together, since an index left over
		// from an earlier run would skip readings or run past the end. A failed ASSERT below
		// leaves this helper only, not the test that called it.
		gReadings = std::move(readings);
		gNextReading = 0;
		effect.useClock(&scriptedClock);
		for (std::size_t i = 0; i < gReadings.size(); ++i)
			ASSERT_EQ(effect.ProcessOpenGL(&frame), FF_SUCCESS) << "frame " << i;
	}

	std::unique_ptr<host::HostFramebuffer> target;
	ProcessOpenGLStruct frame{0, nullptr, 0};
	FFGLViewportStruct viewport{0, 0, 32, 16};
};

TEST_F(FrameDriver, FirstFrameWithoutBeatInfo)
{
	ProbeEffect effect;
	ASSERT_EQ(effect.InitGL(&viewport), FF_SUCCESS);
	// One reading gives no interval to measure, so the driver has to fall back on a nominal step
	// of 1/60 s.
	runFrames(effect, {10.0});
	ASSERT_EQ(effect.frames.size(), 1u);
	const fx::FrameInfo& f = effect.frames[0];
	EXPECT_EQ(f.frameIndex, 0u);
	EXPECT_EQ(f.deltaTime, 0.016666668f);
	EXPECT_DOUBLE_EQ(f.time, 1.0 / 60.0);
	// At the default 120 bpm two beats pass each second, so 1/60 s is 1/30 of a beat. With four
	// beats to the bar that is 1/120 of a bar.
	EXPECT_NEAR(f.beat, 1.0 / 30.0, 1e-12);
	EXPECT_NEAR(f.barPhase, 1.0f / 120.0f, 1e-7f);
	EXPECT_FALSE(f.newBeat);
	EXPECT_FALSE(f.newBar);
	EXPECT_EQ(f.width, 32);
	EXPECT_EQ(f.height, 16);
	EXPECT_EQ(f.inputTexture, 0u);
	EXPECT_EQ(f.inputMaxS, 1.0f);
	EXPECT_EQ(f.bpm, 120.0f);
	effect.DeInitGL();
}

TEST_F(FrameDriver, ClockThatStallsJumpsOrRunsBackwardsNeverMovesTimeBack)
{
	ProbeEffect effect;
	ASSERT_EQ(effect.InitGL(&viewport), FF_SUCCESS);
	// first, ordinary, stalled, jumped 2 s, ran backwards, ordinary again
	runFrames(effect, {5.0, 5.02, 5.02, 7.02, 6.0, 6.01});
	// Differences of neighbouring readings: 5.02 - 5.0 gives 0.02 and the stall gives 0. The 2 s
	// jump is capped at 0.1, and the step from 7.02 back to 6.0 is replaced by the nominal 1/60.
	// The last value, 6.01 - 6.0 = 0.01, shows that the driver measures from the backward reading
	// afterwards, not from the highest one seen.
	const float want[] = {1.0f / 60.0f, 0.02f, 0.0f, 0.1f, 1.0f / 60.0f, 0.01f};
	ASSERT_EQ(effect.frames.size(), std::size(want));
	double lastTime = 0.0;
	for (std::size_t i = 0; i < std::size(want); ++i) {
		EXPECT_NEAR(effect.frames[i].deltaTime, want[i], 1e-6f) << "frame " << i;
		// Equality is allowed because the stalled frame adds nothing to the time.
		EXPECT_GE(effect.frames[i].time, lastTime) << "frame " << i;
		EXPECT_EQ(effect.frames[i].frameIndex, i);
		lastTime = effect.frames[i].time;
	}
	effect.DeInitGL();
}

TEST_F(FrameDriver, RefusedFramesChangeNothing)
{
	ProbeEffect effect;
	gReadings = {1.0, 2.0};
	gNextReading = 0;
	effect.useClock(&scriptedClock);
	EXPECT_EQ(effect.ProcessOpenGL(&frame), FF_FAIL) << "before InitGL";
	ASSERT_EQ(effect.InitGL(&viewport), FF_SUCCESS);
	EXPECT_EQ(effect.ProcessOpenGL(nullptr), FF_FAIL) << "no record";
	// A context without a window has no framebuffer 0 to draw into.
	ProcessOpenGLStruct toDefault{0, nullptr, 0};
	EXPECT_EQ(effect.ProcessOpenGL(&toDefault), FF_FAIL) << "an incomplete host framebuffer";
	EXPECT_EQ(gNextReading, 0u) << "a refused frame reads no clock";
	ASSERT_EQ(effect.ProcessOpenGL(&frame), FF_SUCCESS);
	ASSERT_EQ(effect.frames.size(), 1u);
	// Index 0 after three refusals shows that only frames that are really rendered are counted.
	EXPECT_EQ(effect.frames[0].frameIndex, 0u);
	effect.DeInitGL();
	EXPECT_EQ(effect.ProcessOpenGL(&frame), FF_FAIL) << "after DeInitGL";
}

TEST_F(FrameDriver, EffectWithoutUsableInputRefusesTheFrame)
{
	ProbeEffect effect(fx::Effect);
	ASSERT_EQ(effect.InitGL(&viewport), FF_SUCCESS);
	// One reading is enough for four calls, because the three refused ones must not consume it.
	gReadings = {1.0};
	gNextReading = 0;
	effect.useClock(&scriptedClock);
	FFGLTextureStruct noName{16, 8, 32, 16, 0};
	FFGLTextureStruct* inputs[] = {&noName};
	ProcessOpenGLStruct withoutName{1, inputs, target->framebuffer()};
	// Announces one input but passes no array, so the count alone must not be trusted before the
	// pointer is followed.
	ProcessOpenGLStruct withoutArray{1, nullptr, target->framebuffer()};
	EXPECT_EQ(effect.ProcessOpenGL(&frame), FF_FAIL) << "no input";
	EXPECT_EQ(effect.ProcessOpenGL(&withoutArray), FF_FAIL);
	EXPECT_EQ(effect.ProcessOpenGL(&withoutName), FF_FAIL);

	// The image fills 16 of 32 columns and 8 of 16 rows of its texture, hence the 0.5 expected for
	// both maximum coordinates. The name 7 need not exist in GL, since the probe's render never
	// samples it.
	FFGLTextureStruct usable{16, 8, 32, 16, 7};
	// withoutName points at this array, so the same record now carries a usable texture despite
	// its variable name.
	inputs[0] = &usable;
	ASSERT_EQ(effect.ProcessOpenGL(&withoutName), FF_SUCCESS);
	ASSERT_EQ(effect.frames.size(), 1u);
	EXPECT_EQ(effect.frames[0].inputTexture, 7u);
	EXPECT_FLOAT_EQ(effect.frames[0].inputMaxS, 0.5f);
	EXPECT_FLOAT_EQ(effect.frames[0].inputMaxT, 0.5f);
	effect.DeInitGL();
}

// A size of zero is raised to one pixel each way, so an effect that divides by width or height
// meets no zero.
TEST_F(FrameDriver, ZeroViewportGivesOnePixelForASource)
{
	ProbeEffect effect;
	FFGLViewportStruct empty{0, 0, 0, 0};
	ASSERT_EQ(effect.InitGL(&empty), FF_SUCCESS);
	runFrames(effect, {1.0});
	EXPECT_EQ(effect.frames[0].width, 1);
	EXPECT_EQ(effect.frames[0].height, 1);
	effect.DeInitGL();
}

TEST_F(FrameDriver, HostViewportAndFramebufferComeBackAfterRender)
{
	ProbeEffect effect;
	ASSERT_EQ(effect.InitGL(&viewport), FF_SUCCESS);
	// Differs both from the 32 by 16 viewport given to InitGL and from the one render leaves
	// behind, so putting back either of those would fail the checks below.
	glViewport(3, 4, 20, 10);
	runFrames(effect, {1.0});
	GLint bound = -1;
	glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
	EXPECT_EQ(static_cast<GLuint>(bound), target->framebuffer());
	GLint view[4] = {};
	glGetIntegerv(GL_VIEWPORT, view);
	EXPECT_EQ(view[0], 3);
	EXPECT_EQ(view[1], 4);
	EXPECT_EQ(view[2], 20);
	EXPECT_EQ(view[3], 10);
	effect.DeInitGL();
}

// Vertex arrays made and deleted, seen through the GL entry points the toolkit calls.
std::vector<GLuint> gMadeArrays;
PFNGLGENVERTEXARRAYSPROC gRealGenVertexArrays = nullptr;
// The real call comes first because it fills the array whose names are then recorded.
void APIENTRY recordingGenVertexArrays(GLsizei n, GLuint* arrays)
{
	gRealGenVertexArrays(n, arrays);
	gMadeArrays.insert(gMadeArrays.end(), arrays, arrays + n);
}

TEST_F(FrameDriver, FailedInitResourcesReleasesOnceAndLeavesNoVertexArray)
{
	ProbeEffect effect;
	effect.initAnswer = false;
	gMadeArrays.clear();
	gRealGenVertexArrays = fx::gl::gl.glGenVertexArrays;
	// The entry point table is shared, so the real pointer goes back straight after InitGL and
	// before any check that could end the test early.
	fx::gl::gl.glGenVertexArrays = &recordingGenVertexArrays;
	const FFResult answer = effect.InitGL(&viewport);
	fx::gl::gl.glGenVertexArrays = gRealGenVertexArrays;

	EXPECT_EQ(answer, FF_FAIL);
	EXPECT_EQ(effect.releaseCalls, 1);
	// Exactly one array must have been made; with none, the deletion check below would have
	// nothing to look at.
	ASSERT_EQ(gMadeArrays.size(), 1u);
	EXPECT_FALSE(glIsVertexArray(gMadeArrays[0])) << "deleted again";
	EXPECT_EQ(effect.ProcessOpenGL(&frame), FF_FAIL);
	EXPECT_EQ(effect.DeInitGL(), FF_SUCCESS);
	EXPECT_EQ(effect.releaseCalls, 1) << "DeInitGL owes nothing after a failed InitGL";
}

}  // namespace
