// The process-wide loader against a real driver (Mesa through headless EGL): a GL 4.1 core
// context must yield every entry, and the entries must reach that context.

#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fx/gl/GlApi.h"
#include "fx/gl/GlEntryResolver.h"
#include "host/EglContext.h"

namespace fx::gl {
namespace {

std::vector<std::pair<const char*, void*>> slotsOf(const GlApi& table)
{
	return {
#define FX_TEST_SLOT(type, name) {#name, reinterpret_cast<void*>(table.name)},
		FX_GL_API_ENTRIES(FX_TEST_SLOT)
#undef FX_TEST_SLOT
	};
}

class GlLoaderDriver : public ::testing::Test {
protected:
	void SetUp() override
	{
		std::string error;
		context = host::EglContext::create(host::EglContextOptions{}, &error);
		// No context is a failure, never a skip: this test exists to run on the real driver.
		ASSERT_NE(context, nullptr) << error;
	}

	std::unique_ptr<host::EglContext> context;
};

TEST_F(GlLoaderDriver, CoreContextResolvesEveryEntryAndReloadIsComplete)
{
	EXPECT_EQ(loadGlApi(), kGlApiComplete);
	EXPECT_EQ(glApiLoadState(), kGlApiComplete);
	for (const auto& [name, slot] : slotsOf(gl))
		EXPECT_NE(slot, nullptr) << name;

	ASSERT_NE(gl.glGetStringi, nullptr);
	const GLubyte* firstExtension = gl.glGetStringi(GL_EXTENSIONS, 0);
	EXPECT_NE(firstExtension, nullptr);
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

	EXPECT_EQ(loadGlApi(), kGlApiComplete);
}

// libGL's own exports are different addresses, so a fallback taking over would show here.
TEST_F(GlLoaderDriver, EntriesComeFromTheCurrentContextsDriver)
{
	struct Case {
		const char* name;
	};
	const Case cases[] = {{"glGetStringi"}, {"glUseProgram"}, {"glFenceSync"}};
	for (const Case& c : cases)
		EXPECT_EQ(resolveGlEntry(c.name), reinterpret_cast<void*>(eglGetProcAddress(c.name))) << c.name;
}

TEST_F(GlLoaderDriver, LoadedEntriesDriveTheCurrentContext)
{
	ASSERT_EQ(loadGlApi(), kGlApiComplete);
	const unsigned char written[8] = {1, 2, 3, 5, 8, 13, 21, 34};

	GLuint buffer = 0;
	gl.glGenBuffers(1, &buffer);
	ASSERT_NE(buffer, 0u);
	gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
	gl.glBufferData(GL_ARRAY_BUFFER, sizeof(written), written, GL_STATIC_DRAW);
	const void* mapped = gl.glMapBufferRange(GL_ARRAY_BUFFER, 0, sizeof(written), GL_MAP_READ_BIT);
	ASSERT_NE(mapped, nullptr);
	EXPECT_EQ(std::memcmp(mapped, written, sizeof(written)), 0);
	EXPECT_EQ(gl.glUnmapBuffer(GL_ARRAY_BUFFER), static_cast<GLboolean>(GL_TRUE));
	gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
	gl.glDeleteBuffers(1, &buffer);
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace fx::gl
