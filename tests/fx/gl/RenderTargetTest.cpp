// RenderTarget on the real driver: a new target starts transparent, ensure costs nothing
// while nothing changed, and every failure leaves no objects and the caller's binding intact.

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>
#include <vector>

#include "GlTestContext.h"
#include "fx/gl/GlEntryResolver.h"
#include "fx/gl/RenderTarget.h"

namespace fx::gl {
namespace {

using RenderTargetTest = GlTestContext;

// Shared by all the forwarders, which are static functions with GL signatures and so have no
// object to count in.
int countedGlCalls = 0;

// Slot is a parameter so that each table member gets its own forwarder and its own saved entry.
// glCompileShader and glUseProgram have the same function type, and by type alone they would share
// one and overwrite each other's entry.
template <typename Fn, auto Slot>
struct CountingEntry;

// Counts the call, then forwards it to the driver's entry that was in the slot.
template <typename R, typename... A, auto Slot>
struct CountingEntry<R(APIENTRYP)(A...), Slot> {
	// The entry to forward to. install fills it before the forwarder goes into the table, so it is
	// not null when a call arrives.
	static inline R(APIENTRYP real)(A...) = nullptr;
	static R APIENTRY call(A... args)
	{
		++countedGlCalls;
		return real(args...);
	}
};

// Puts a counting forwarder into every slot of the process table and the real entries back
// when it goes. The GL 1.1 functions are linked directly and cannot be counted this way.
class GlTableCallCounter {
public:
	// The member initialiser of saved_ has already run when this body starts, so the copy holds
	// the real entries and not the forwarders. Keep one counter alive at a time: a second would
	// save the forwarders as the real entries, and they would then call themselves.
	GlTableCallCounter()
	{
		countedGlCalls = 0;
#define FX_TEST_COUNT_SLOT(type, name) install<&GlApi::name>();
		FX_GL_API_ENTRIES(FX_TEST_COUNT_SLOT)
#undef FX_TEST_COUNT_SLOT
	}
	// Puts the whole table back in one assignment, also when a failed ASSERT leaves the scope
	// early.
	~GlTableCallCounter() { gl = saved_; }

	// A copy would have a destructor of its own and put the table back while the first counter was
	// still in use.
	GlTableCallCounter(const GlTableCallCounter&) = delete;
	GlTableCallCounter& operator=(const GlTableCallCounter&) = delete;

	int calls() const { return countedGlCalls; }

private:
	template <auto Slot>
	void install()
	{
		using Fn = std::remove_reference_t<decltype(gl.*Slot)>;
		// Must come before the slot is overwritten, or the forwarder would be saved as the real
		// entry. The reference is stripped from the type above because the member expression
		// yields one, and it would not match the specialisation for function pointers.
		CountingEntry<Fn, Slot>::real = gl.*Slot;
		gl.*Slot = &CountingEntry<Fn, Slot>::call;
	}

	GlApi saved_ = gl;
};

// llvmpipe hands out zeroed storage, so a missing clear cannot show in a readback; record
// the clear itself, with the framebuffer bound when it was made.
struct ClearRecord {
	// The defaults of drawBuffer, value and framebuffer are all -1, which a correct clear never
	// records, so a field that was not filled in fails its check.
	int calls = 0;
	GLenum buffer = 0;
	GLint drawBuffer = -1;
	GLfloat value[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
	GLint framebuffer = -1;
};
ClearRecord clearRecord;
// The driver's entry, held while a recorder is alive. The replacement needs it to carry out the
// clear for real.
PFNGLCLEARBUFFERFVPROC realClearBufferfv = nullptr;

void APIENTRY recordClearBufferfv(GLenum buffer, GLint drawBuffer, const GLfloat* value)
{
	++clearRecord.calls;
	clearRecord.buffer = buffer;
	clearRecord.drawBuffer = drawBuffer;
	for (int i = 0; i < 4; ++i)
		clearRecord.value[i] = value[i];
	// Asked inside the call because create gives the caller's binding back before it returns;
	// afterwards it would be too late to learn which framebuffer was cleared.
	glGetIntegerv(GL_FRAMEBUFFER_BINDING, &clearRecord.framebuffer);
	realClearBufferfv(buffer, drawBuffer, value);
}

// Swaps one table slot for as long as it lives. The record is a global and stays readable after
// the recorder has gone, which lets a test end the recording first and check it later.
class ClearRecorder {
public:
	ClearRecorder()
	{
		// Clears what an earlier case recorded, so calls counts from zero for each recorder.
		clearRecord = ClearRecord{};
		realClearBufferfv = gl.glClearBufferfv;
		gl.glClearBufferfv = &recordClearBufferfv;
	}
	~ClearRecorder() { gl.glClearBufferfv = realClearBufferfv; }

	ClearRecorder(const ClearRecorder&) = delete;
	ClearRecorder& operator=(const ClearRecorder&) = delete;
};

// The context is new for each test, so every name alive in it was made by the test.
std::vector<GLuint> liveTextureNames()
{
	std::vector<GLuint> names;
	// GL offers no list of names, so this tries them one by one. It relies on the driver handing
	// out small numbers; a name above 256 would go unnoticed. glIsTexture also answers true only
	// once a name has been bound.
	for (GLuint name = 1; name <= 256; ++name)
		if (glIsTexture(name))
			names.push_back(name);
	return names;
}

std::vector<GLuint> liveFramebufferNames()
{
	// Not an entry the plugin needs, so not in its table.
	const auto isFramebuffer = reinterpret_cast<PFNGLISFRAMEBUFFERPROC>(resolveGlEntry("glIsFramebuffer"));
	std::vector<GLuint> names;
	// Returns an empty list after recording the failure, so a missing entry cannot pass as proof
	// that no framebuffer is left.
	if (!isFramebuffer) {
		ADD_FAILURE() << "glIsFramebuffer did not resolve";
		return names;
	}
	for (GLuint name = 1; name <= 256; ++name)
		if (isFramebuffer(name))
			names.push_back(name);
	return names;
}

GLint boundFramebuffer()
{
	GLint name = 0;
	glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
	return name;
}

// Leaves the texture bound on the active unit, so use it after the checks on bindings are done.
GLint textureParameter(GLuint texture, GLenum parameter)
{
	glBindTexture(GL_TEXTURE_2D, texture);
	GLint value = 0;
	glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
	return value;
}

std::vector<float> readColor(const Texture& texture)
{
	// The cast comes first so that the whole product is computed as size_t. The -1 fill makes
	// values the readback did not write stand out, since the formats tested are expected to read
	// 0.
	std::vector<float> rgba(static_cast<std::size_t>(texture.width) * texture.height * 4, -1.0f);
	glBindTexture(GL_TEXTURE_2D, texture.id);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, rgba.data());
	return rgba;
}

// An emptied target has every field at zero, not just its names, because ensure compares size and
// format to decide whether anything changed.
void expectEmpty(const RenderTarget& target, const char* name)
{
	EXPECT_EQ(target.framebuffer, 0u) << name;
	EXPECT_EQ(target.color.id, 0u) << name;
	EXPECT_EQ(target.color.width, 0) << name;
	EXPECT_EQ(target.color.height, 0) << name;
	EXPECT_EQ(target.color.format, 0u) << name;
}

// Provokes GL_INVALID_ENUM and leaves it pending, as careless earlier GL work would.
void leaveErrorPending()
{
	glDisable(0xFFFFu);
}

TEST_F(RenderTargetTest, NewTargetReadsTransparentBlackEverywhere)
{
	struct Case {
		const char* name;
		GLenum format;
	};
	const Case cases[] = {{"RGBA8", GL_RGBA8}, {"RGBA16F", GL_RGBA16F}, {"RGBA32F", GL_RGBA32F}};
	for (const Case& c : cases) {
		// Leave bright pixels in freed storage a driver might hand out again.
		RenderTarget previous;
		ASSERT_TRUE(previous.create({24, 12, c.format, GL_LINEAR, GL_CLAMP_TO_EDGE})) << c.name;
		const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
		gl.glBindFramebuffer(GL_FRAMEBUFFER, previous.framebuffer);
		gl.glClearBufferfv(GL_COLOR, 0, white);
		gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
		previous.release();

		RenderTarget target;
		{
			// The inner scope ends the recording right after create, so exactly one clear is
			// expected and later GL work cannot add to it.
			ClearRecorder recorder;
			ASSERT_TRUE(target.create({24, 12, c.format, GL_LINEAR, GL_CLAMP_TO_EDGE})) << c.name;
		}
		EXPECT_NE(target.framebuffer, 0u) << c.name;
		EXPECT_EQ(clearRecord.calls, 1) << c.name;
		EXPECT_EQ(clearRecord.buffer, static_cast<GLenum>(GL_COLOR)) << c.name;
		EXPECT_EQ(clearRecord.drawBuffer, 0) << c.name;
		// The clear must hit the new framebuffer. A clear made before binding it would wipe the
		// caller's image instead.
		EXPECT_EQ(clearRecord.framebuffer, static_cast<GLint>(target.framebuffer)) << c.name;
		// A record of -1 here would mean that no clear was made at all.
		for (int i = 0; i < 4; ++i)
			EXPECT_EQ(clearRecord.value[i], 0.0f) << c.name << ", component " << i;
		EXPECT_EQ(target.color.width, 24) << c.name;
		EXPECT_EQ(target.color.height, 12) << c.name;
		EXPECT_EQ(target.color.format, c.format) << c.name;
		const std::vector<float> rgba = readColor(target.color);
		std::size_t nonZero = 0;
		for (float value : rgba)
			nonZero += value != 0.0f;
		EXPECT_EQ(nonZero, 0u) << c.name;
		target.release();
	}
}

// Unit 0 holds a texture while unit 2 is active, so the two things create must give back are told
// apart: a version that restored only the active unit would lose the texture on unit 0.
TEST_F(RenderTargetTest, CreateGivesBackFramebufferActiveUnitAndUnitZeroBinding)
{
	RenderTarget callers;
	ASSERT_TRUE(callers.create({8, 8, GL_RGBA8, GL_NEAREST, GL_CLAMP_TO_EDGE}));
	GLuint held = 0;
	glGenTextures(1, &held);
	gl.glActiveTexture(GL_TEXTURE0);
	glBindTexture(GL_TEXTURE_2D, held);
	gl.glActiveTexture(GL_TEXTURE2);
	gl.glBindFramebuffer(GL_FRAMEBUFFER, callers.framebuffer);

	RenderTarget target;
	ASSERT_TRUE(target.create({16, 8, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE}));

	EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(callers.framebuffer));
	// Read before switching to unit 0 below, which is needed to look at that unit's binding.
	GLint activeUnit = 0;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
	EXPECT_EQ(activeUnit, GL_TEXTURE2);
	gl.glActiveTexture(GL_TEXTURE0);
	GLint unitZero = 0;
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &unitZero);
	EXPECT_EQ(unitZero, static_cast<GLint>(held));

	target.release();
	callers.release();
	glDeleteTextures(1, &held);
}

// Binding GL_FRAMEBUFFER sets the draw and the read binding together. Saving one name and
// restoring it that way would leave both on the same framebuffer, so two different ones are bound
// here, and the failing path is checked as well as the successful one.
TEST_F(RenderTargetTest, CreateGivesBackDrawAndReadFramebuffersBoundApart)
{
	struct Case {
		const char* name;
		GLenum format;
		bool wantCreated;
	};
	const Case cases[] = {
		{"made", GL_RGBA16F, true},
		// Shared-exponent colour is a texture format the driver will not render to.
		{"incomplete", GL_RGB9_E5, false},
	};
	RenderTarget drawn;
	RenderTarget read;
	ASSERT_TRUE(drawn.create({8, 8, GL_RGBA8, GL_NEAREST, GL_CLAMP_TO_EDGE}));
	ASSERT_TRUE(read.create({8, 8, GL_RGBA8, GL_NEAREST, GL_CLAMP_TO_EDGE}));
	for (const Case& c : cases) {
		gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawn.framebuffer);
		gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, read.framebuffer);

		RenderTarget target;
		EXPECT_EQ(target.create({16, 8, c.format, GL_LINEAR, GL_CLAMP_TO_EDGE}), c.wantCreated) << c.name;

		GLint drawBinding = 0;
		GLint readBinding = 0;
		glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
		glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
		EXPECT_EQ(drawBinding, static_cast<GLint>(drawn.framebuffer)) << c.name;
		EXPECT_EQ(readBinding, static_cast<GLint>(read.framebuffer)) << c.name;
		target.release();
	}
	gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
	drawn.release();
	read.release();
}

// ensure answers true when it made a new target and false when it kept the old one. Filter and
// wrap take effect only at creation, so asking for other values later changes nothing.
TEST_F(RenderTargetTest, EnsureRecreatesOnlyForANewSizeOrFormat)
{
	struct Case {
		const char* name;
		GLint width;
		GLint height;
		GLenum format;
		GLenum filter;
		GLenum wrap;
		bool wantRecreated;
	};
	// Every case starts from a 32x16 GL_RGBA16F target made with GL_LINEAR and GL_CLAMP_TO_EDGE.
	const Case cases[] = {
		{"same arguments", 32, 16, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE, false},
		{"new filter only", 32, 16, GL_RGBA16F, GL_NEAREST, GL_CLAMP_TO_EDGE, false},
		{"new wrap only", 32, 16, GL_RGBA16F, GL_LINEAR, GL_REPEAT, false},
		{"new filter and wrap", 32, 16, GL_RGBA16F, GL_NEAREST, GL_MIRRORED_REPEAT, false},
		{"new width", 48, 16, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE, true},
		{"new height", 32, 8, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE, true},
		{"new format", 32, 16, GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE, true},
	};
	for (const Case& c : cases) {
		RenderTarget target;
		// The first call on an empty target counts as a recreation, hence true.
		ASSERT_TRUE(target.ensure({32, 16, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE})) << c.name;
		ASSERT_NE(target.framebuffer, 0u) << c.name;
		// Compared only in the cases that keep the target. After a recreation the driver may hand
		// out the same numbers again, so equal names would prove nothing there.
		const GLuint framebufferBefore = target.framebuffer;
		const GLuint colorBefore = target.color.id;

		int calls = 0;
		bool recreated = false;
		{
			// The counter lives only around ensure, so the GL calls made by the checks below are
			// not counted.
			GlTableCallCounter counter;
			recreated = target.ensure({c.width, c.height, c.format, c.filter, c.wrap});
			calls = counter.calls();
		}
		EXPECT_EQ(recreated, c.wantRecreated) << c.name;
		ASSERT_NE(target.framebuffer, 0u) << c.name;
		EXPECT_EQ(target.color.width, c.width) << c.name;
		EXPECT_EQ(target.color.height, c.height) << c.name;
		EXPECT_EQ(target.color.format, c.format) << c.name;
		if (c.wantRecreated) {
			// Also shows the counter sees what create does.
			EXPECT_GT(calls, 0) << c.name;
			EXPECT_EQ(textureParameter(target.color.id, GL_TEXTURE_MAG_FILTER), static_cast<GLint>(c.filter)) << c.name;
		} else {
			// An unchanged target must make no call through the table, so a caller can use ensure
			// in every frame at no GL cost.
			EXPECT_EQ(calls, 0) << c.name;
			EXPECT_EQ(target.framebuffer, framebufferBefore) << c.name;
			EXPECT_EQ(target.color.id, colorBefore) << c.name;
			// Still GL_LINEAR in the cases that asked for GL_NEAREST: the new filter was ignored,
			// not applied to the old texture.
			EXPECT_EQ(textureParameter(target.color.id, GL_TEXTURE_MAG_FILTER), GL_LINEAR) << c.name;
			EXPECT_EQ(textureParameter(target.color.id, GL_TEXTURE_MIN_FILTER), GL_LINEAR) << c.name;
			EXPECT_EQ(textureParameter(target.color.id, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE) << c.name;
			EXPECT_EQ(textureParameter(target.color.id, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE) << c.name;
		}
		// The old objects never outlive a recreation.
		EXPECT_EQ(liveFramebufferNames(), std::vector<GLuint>{target.framebuffer}) << c.name;
		// Exactly one texture may be alive. A leaked old one would be a second name in the list.
		EXPECT_EQ(liveTextureNames(), std::vector<GLuint>{target.color.id}) << c.name;
		target.release();
	}
}

// Zero or negative sizes are not failures to report but a request for an empty target. The answer
// stays true on each call, since an empty target never counts as unchanged.
TEST_F(RenderTargetTest, EnsureWithNoAreaEmptiesTheTargetAndKeepsAnsweringTrue)
{
	struct Case {
		const char* name;
		GLint width;
		GLint height;
	};
	const Case cases[] = {{"width 0", 0, 16}, {"height 0", 16, 0}, {"negative width", -4, 16}};
	for (const Case& c : cases) {
		RenderTarget target;
		// Starts from a live target, so the next call has real objects to delete.
		ASSERT_TRUE(target.ensure({8, 8, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE})) << c.name;

		EXPECT_TRUE(target.ensure({c.width, c.height, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE})) << c.name;
		expectEmpty(target, c.name);
		EXPECT_TRUE(liveFramebufferNames().empty()) << c.name;
		EXPECT_TRUE(liveTextureNames().empty()) << c.name;

		// The second call starts from an empty target and must neither create anything nor switch
		// to answering false.
		EXPECT_TRUE(target.ensure({c.width, c.height, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE})) << c.name;
		expectEmpty(target, c.name);
	}
}

TEST_F(RenderTargetTest, IncompleteFramebufferLeavesNothingAndCallersFramebufferBound)
{
	RenderTarget callers;
	ASSERT_TRUE(callers.create({8, 8, GL_RGBA8, GL_NEAREST, GL_CLAMP_TO_EDGE}));
	gl.glBindFramebuffer(GL_FRAMEBUFFER, callers.framebuffer);

	// Shared-exponent colour is a texture format the driver will not render to.
	RenderTarget target;
	EXPECT_FALSE(target.create({16, 16, GL_RGB9_E5, GL_LINEAR, GL_CLAMP_TO_EDGE}));
	expectEmpty(target, "after an incomplete framebuffer");
	EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(callers.framebuffer));
	EXPECT_EQ(liveFramebufferNames(), std::vector<GLuint>{callers.framebuffer});
	EXPECT_EQ(liveTextureNames(), std::vector<GLuint>{callers.color.id});

	// ensure answers true for the attempt and keeps trying.
	EXPECT_TRUE(target.ensure({16, 16, GL_RGB9_E5, GL_LINEAR, GL_CLAMP_TO_EDGE}));
	expectEmpty(target, "after ensure");
	callers.release();
}

// The error is raised before ensure runs. Creation must not mistake it for one of its own, and
// must not swallow it either, because it belongs to whoever caused it.
TEST_F(RenderTargetTest, ErrorTheHostLeftPendingNeitherFailsCreationNorIsTaken)
{
	RenderTarget callers;
	ASSERT_TRUE(callers.create({8, 8, GL_RGBA8, GL_NEAREST, GL_CLAMP_TO_EDGE}));
	gl.glBindFramebuffer(GL_FRAMEBUFFER, callers.framebuffer);

	RenderTarget target;
	leaveErrorPending();
	EXPECT_TRUE(target.ensure({32, 16, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE}));
	EXPECT_NE(target.framebuffer, 0u);
	EXPECT_EQ(target.color.width, 32);
	EXPECT_EQ(target.color.height, 16);
	EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(callers.framebuffer));
	// The host's error is still pending, unchanged, and nothing was added to it.
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
	// Reading an error clears it, so this second read shows that creation left none behind it.
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
	context->clearErrors();

	// The same request now finds a matching target, which shows that the one made while the error
	// was pending is complete and not retried.
	EXPECT_FALSE(target.ensure({32, 16, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE}));
	target.release();
	callers.release();
}

TEST_F(RenderTargetTest, ReleaseDeletesBothObjectsAndEmptiesTheTarget)
{
	RenderTarget target;
	ASSERT_TRUE(target.create({8, 4, GL_RGBA16F, GL_LINEAR, GL_CLAMP_TO_EDGE}));
	target.release();
	expectEmpty(target, "after release");
	EXPECT_TRUE(liveFramebufferNames().empty());
	EXPECT_TRUE(liveTextureNames().empty());
	// Releasing an empty target is allowed and changes nothing, so cleanup code need not ask
	// first.
	target.release();
	expectEmpty(target, "after a second release");
}

}  // namespace
}  // namespace fx::gl
