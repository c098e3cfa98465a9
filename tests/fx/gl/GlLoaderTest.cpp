// The loader's rules for driver answers, library fallback and load state, driven through
// fake platform lookups: no real driver answers 1 or -1 on request.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fx/gl/GlApi.h"
#include "fx/gl/GlEntryResolver.h"

namespace fx::gl {
namespace {

// Distinct, never-called addresses standing in for functions.
char driverFunctions[kGlApiEntryCount];
// A second array of the same length, so that one entry name gives two different addresses and a
// test can tell which source filled a slot.
char libraryFunctions[kGlApiEntryCount];
// Only its address is used, as a library handle that is not null.
char libraryHandle;

// Turns a plain number into a pointer, to play driver answers such as 1 or all bits set. The
// result is only compared, never called or read through.
void* fakeAddress(std::uintptr_t value)
{
	return reinterpret_cast<void*>(value);
}

// Built from the same entry macro as the table itself, so the names follow the table's order and a
// new entry appears here without an edit. The position of a name is also its index into both
// address arrays.
const std::vector<std::string>& tableNames()
{
	static const std::vector<std::string> names = {
#define FX_TEST_NAME(type, name) #name,
		FX_GL_API_ENTRIES(FX_TEST_NAME)
#undef FX_TEST_NAME
	};
	return names;
}

// An unknown name fails the test but still returns 0, so callers get a valid address and the test
// can go on to report more.
std::size_t indexOf(const std::string& name)
{
	const auto& names = tableNames();
	for (std::size_t i = 0; i < names.size(); ++i)
		if (names[i] == name)
			return i;
	ADD_FAILURE() << "not a table entry: " << name;
	return 0;
}

void* driverFunction(const std::string& name)
{
	return &driverFunctions[indexOf(name)];
}

void* libraryFunction(const std::string& name)
{
	return &libraryFunctions[indexOf(name)];
}

// Casts each slot to void* so that entries of different function types can be compared with the
// fake addresses in one loop.
std::vector<std::pair<std::string, void*>> slotsOf(const GlApi& table)
{
	return {
#define FX_TEST_SLOT(type, name) {#name, reinterpret_cast<void*>(table.name)},
		FX_GL_API_ENTRIES(FX_TEST_SLOT)
#undef FX_TEST_SLOT
	};
}

// One fake platform at a time; by default every name resolves in both driver and library.
struct FakePlatform {
	// An override holding null is an answer in its own right, meaning the name was not found. A
	// name without an override gets its default address.
	std::map<std::string, void*> driverOverrides;
	std::map<std::string, void*> libraryOverrides;
	// Set to null to play a system without the library.
	void* library = &libraryHandle;
	// Both lists keep the order of the calls and any repeats, so they can prove order and count as
	// well as presence.
	std::vector<std::string> driverAsked;
	std::vector<std::string> libraryAsked;
	int libraryOpens = 0;
};

// The lookups are plain function pointers with no argument for an object, so they reach the
// current platform through this global. It must be set before a resolver is used.
FakePlatform* fake = nullptr;

void* fakeDriverEntry(const char* name)
{
	fake->driverAsked.push_back(name);
	auto found = fake->driverOverrides.find(name);
	return found != fake->driverOverrides.end() ? found->second : driverFunction(name);
}

// Counts the attempt even when the answer is null, so repeated tries at an absent library would
// show.
void* fakeOpenSystemLibrary()
{
	++fake->libraryOpens;
	return fake->library;
}

void* fakeSystemLibraryEntry(void* library, const char* name)
{
	// The resolver must hand back the very handle it was given when it opened the library.
	EXPECT_EQ(library, fake->library);
	fake->libraryAsked.push_back(name);
	auto found = fake->libraryOverrides.find(name);
	return found != fake->libraryOverrides.end() ? found->second : libraryFunction(name);
}

constexpr GlPlatformLookup fakeLookup{&fakeDriverEntry, &fakeOpenSystemLibrary, &fakeSystemLibraryEntry};

// Each test gets a new platform, resolver and table, so an opened library or a finished load does
// not carry over from one test to the next. Loads go into these members and leave the process-wide
// table untouched.
class GlLoader : public ::testing::Test {
protected:
	void SetUp() override { fake = &platform; }
	void TearDown() override { fake = nullptr; }

	FakePlatform platform;
	GlEntryResolver resolver{fakeLookup};
	GlApi table;
	std::int32_t state = kGlApiNotLoaded;
};

// Nothing in this binary loads the process-wide table, so it must still be as the process began.
TEST(GlLoaderProcessTable, StartsUnloadedWithEverySlotNull)
{
	EXPECT_EQ(glApiLoadState(), kGlApiNotLoaded);
	for (const auto& [name, slot] : slotsOf(gl))
		EXPECT_EQ(slot, nullptr) << name;
}

// 0 to 3 and all bits set are treated as no answer. The neighbours 4 and all bits set less one are
// kept, which pins both edges of the rule.
TEST_F(GlLoader, DriverJunkAnswersFallBackToLibraryOthersAreKept)
{
	struct Case {
		const char* name;
		std::uintptr_t driverAnswer;
		bool fallsBack;
	};
	const Case cases[] = {
		{"null", 0, true},
		{"one", 1, true},
		{"two", 2, true},
		{"three", 3, true},
		{"all bits set", ~std::uintptr_t{0}, true},
		{"minus two", ~std::uintptr_t{0} - 1, false},
		{"four", 4, false},
	};
	const std::string entry = "glBlendColor";
	for (const Case& c : cases) {
		// A platform and a resolver for each case: a resolver opens the library once and keeps it,
		// so a shared one would make libraryOpens depend on the case before.
		FakePlatform casePlatform;
		casePlatform.driverOverrides[entry] = fakeAddress(c.driverAnswer);
		fake = &casePlatform;
		GlEntryResolver caseResolver{fakeLookup};

		void* got = caseResolver.resolve(entry.c_str());

		void* want = c.fallsBack ? libraryFunction(entry) : fakeAddress(c.driverAnswer);
		EXPECT_EQ(got, want) << c.name;
		// The library is opened only when a fallback needs it, so a kept driver answer means no
		// open at all.
		EXPECT_EQ(casePlatform.libraryOpens, c.fallsBack ? 1 : 0) << c.name;
		EXPECT_EQ(casePlatform.libraryAsked,
			c.fallsBack ? std::vector<std::string>{entry} : std::vector<std::string>{})
			<< c.name;
	}
}

// The list is written out by hand, not taken from the macro, so adding, removing or moving a table
// entry must be repeated here. Comparing whole lists also catches a name asked twice.
TEST_F(GlLoader, LoadAsksEveryNameOnceInTableOrder)
{
	const std::vector<std::string> expected = {"glActiveTexture", "glBlendEquation",
		"glBlendEquationSeparate", "glBlendFuncSeparate", "glBlendColor", "glTexImage3D",
		"glTexSubImage3D", "glGenBuffers", "glDeleteBuffers", "glBindBuffer", "glBufferData",
		"glBufferSubData", "glMapBufferRange", "glUnmapBuffer", "glCreateShader", "glShaderSource",
		"glCompileShader", "glGetShaderiv", "glGetShaderInfoLog", "glDeleteShader", "glCreateProgram",
		"glAttachShader", "glDetachShader", "glLinkProgram", "glGetProgramiv", "glGetProgramInfoLog",
		"glDeleteProgram", "glUseProgram", "glGetUniformLocation", "glGetAttribLocation",
		"glBindAttribLocation", "glBindFragDataLocation", "glUniform1f", "glUniform2f", "glUniform3f",
		"glUniform4f", "glUniform1i", "glUniform2i", "glUniform1fv", "glUniform2fv", "glUniform3fv",
		"glUniform4fv", "glUniform1iv", "glUniformMatrix3fv", "glUniformMatrix4fv",
		"glGenVertexArrays", "glDeleteVertexArrays", "glBindVertexArray", "glEnableVertexAttribArray",
		"glDisableVertexAttribArray", "glVertexAttribPointer", "glVertexAttribDivisor",
		"glDrawArraysInstanced", "glDrawElementsInstanced", "glGenFramebuffers",
		"glDeleteFramebuffers", "glBindFramebuffer", "glIsFramebuffer",
		"glFramebufferTexture2D",
		"glFramebufferTextureLayer", "glCheckFramebufferStatus", "glBlitFramebuffer", "glDrawBuffers",
		"glGenerateMipmap", "glClearBufferfv", "glFenceSync", "glClientWaitSync", "glDeleteSync",
		"glGetStringi"};

	EXPECT_EQ(loadGlApiWith(table, state, resolver), kGlApiComplete);

	EXPECT_EQ(platform.driverAsked, expected);
	for (const auto& [name, slot] : slotsOf(table))
		EXPECT_EQ(slot, driverFunction(name)) << name;
	EXPECT_EQ(platform.libraryOpens, 0);
}

// Null from the driver alone would fall back, so both sources have to answer null to leave an
// entry missing.
TEST_F(GlLoader, EntryMissingEverywhereLeavesOnlyItsSlotNullAndStateIncomplete)
{
	platform.driverOverrides["glGetStringi"] = nullptr;
	platform.libraryOverrides["glGetStringi"] = nullptr;

	EXPECT_EQ(loadGlApiWith(table, state, resolver), kGlApiIncomplete);

	EXPECT_EQ(state, kGlApiIncomplete);
	EXPECT_EQ(platform.driverAsked.size(), kGlApiEntryCount);
	for (const auto& [name, slot] : slotsOf(table)) {
		if (name == "glGetStringi")
			EXPECT_EQ(slot, nullptr) << name;
		else
			EXPECT_EQ(slot, driverFunction(name)) << name;
	}
}

// The missing entry is the first in the table and the one checked at the end is the last, so a
// load that stopped early would leave the last slot empty.
TEST_F(GlLoader, MissingEntryDoesNotStopTheLoad)
{
	platform.driverOverrides["glActiveTexture"] = nullptr;
	platform.libraryOverrides["glActiveTexture"] = nullptr;

	EXPECT_EQ(loadGlApiWith(table, state, resolver), kGlApiIncomplete);

	EXPECT_EQ(platform.driverAsked.size(), kGlApiEntryCount);
	EXPECT_EQ(table.glActiveTexture, nullptr);
	EXPECT_EQ(reinterpret_cast<void*>(table.glGetStringi), driverFunction("glGetStringi"));
}

TEST_F(GlLoader, LibraryOpensOnceAcrossFallbacksAndRetriedLoads)
{
	// Three entries need the library: one through a junk answer, two through null. The last is
	// missing there too, which keeps the state incomplete and so allows the second load.
	platform.driverOverrides["glBlendColor"] = fakeAddress(1);
	platform.driverOverrides["glTexImage3D"] = nullptr;
	platform.driverOverrides["glGetStringi"] = nullptr;
	platform.libraryOverrides["glGetStringi"] = nullptr;

	EXPECT_EQ(loadGlApiWith(table, state, resolver), kGlApiIncomplete);
	EXPECT_EQ(platform.libraryOpens, 1);
	EXPECT_EQ(reinterpret_cast<void*>(table.glBlendColor), libraryFunction("glBlendColor"));
	EXPECT_EQ(reinterpret_cast<void*>(table.glTexImage3D), libraryFunction("glTexImage3D"));

	// An incomplete table is loaded again in full, but the library handle is reused.
	EXPECT_EQ(loadGlApiWith(table, state, resolver), kGlApiIncomplete);
	EXPECT_EQ(platform.driverAsked.size(), 2 * kGlApiEntryCount);
	// Three fallbacks in each of two loads. Entries that did resolve the first time are looked up
	// again as well.
	EXPECT_EQ(platform.libraryAsked.size(), 6u);
	EXPECT_EQ(platform.libraryOpens, 1);
}

TEST_F(GlLoader, LoadAfterCompleteLoadLooksNothingUp)
{
	// One entry goes through the library, so the test also covers a table that was completed by a
	// fallback.
	platform.driverOverrides["glBlendColor"] = nullptr;
	ASSERT_EQ(loadGlApiWith(table, state, resolver), kGlApiComplete);
	// Forgets the first load's calls, so anything recorded from here on belongs to the second.
	platform.driverAsked.clear();
	platform.libraryAsked.clear();
	platform.libraryOpens = 0;
	const auto before = slotsOf(table);

	EXPECT_EQ(loadGlApiWith(table, state, resolver), kGlApiComplete);

	EXPECT_EQ(state, kGlApiComplete);
	EXPECT_TRUE(platform.driverAsked.empty());
	EXPECT_TRUE(platform.libraryAsked.empty());
	EXPECT_EQ(platform.libraryOpens, 0);
	EXPECT_EQ(slotsOf(table), before);
}

// With no library a junk driver answer must end as null, not be kept for want of something better.
TEST_F(GlLoader, AbsentSystemLibraryMakesFallbacksAnswerNull)
{
	platform.library = nullptr;
	platform.driverOverrides["glBlendColor"] = fakeAddress(1);
	platform.driverOverrides["glTexImage3D"] = nullptr;

	EXPECT_EQ(loadGlApiWith(table, state, resolver), kGlApiIncomplete);

	EXPECT_EQ(table.glBlendColor, nullptr);
	EXPECT_EQ(table.glTexImage3D, nullptr);
	EXPECT_EQ(reinterpret_cast<void*>(table.glActiveTexture), driverFunction("glActiveTexture"));
	// Two entries fall back but there is one attempt to open, so a failed open is remembered like
	// a successful one.
	EXPECT_EQ(platform.libraryOpens, 1);
	// A null handle is never passed on to the library lookup.
	EXPECT_TRUE(platform.libraryAsked.empty());
}

}  // namespace
}  // namespace fx::gl
