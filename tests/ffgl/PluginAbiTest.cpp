// What a host sees of the real Emberlich binary, through plugMain only: identity, every
// function code's answer, the parameter table and the value rules.

#include "host/EglContext.h"
#include "host/HostFramebuffer.h"
#include "host/PlugAnswers.h"
#include "host/PluginHost.h"
#include "host/PluginModule.h"
#include "tools/image/PngFile.h"
#include "tools/image/RgbaImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using host::ffFloat;
using host::floatFromBits;

class PluginAbi : public ::testing::Test {
protected:
	static void SetUpTestSuite()
	{
		std::string error;
		module_ = host::PluginModule::open(EMBERLICH_PLUGIN_PATH, &error).release();
		ASSERT_NE(module_, nullptr) << error;
	}
	static void TearDownTestSuite()
	{
		delete module_;
		module_ = nullptr;
	}

	void SetUp() override
	{
		ASSERT_NE(module_, nullptr);
		plug_ = std::make_unique<host::PluginHost>(module_->plugMain());
	}

	FFMixed call(FFUInt32 code, FFMixed input = ffUInt(0), FFInstanceID instance = nullptr) const
	{
		return module_->plugMain()(code, input, instance);
	}

	// A GL context and one instance of the plugin in it.
	void makeInstance()
	{
		std::string error;
		context_ = host::EglContext::create({}, &error);
		ASSERT_NE(context_, nullptr) << error;
		instance_ = plug_->instantiate(FFGLViewportStruct{0, 0, 96, 54});
		ASSERT_NE(instance_, nullptr);
	}

	void TearDown() override
	{
		if (instance_) {
			EXPECT_TRUE(plug_->deinstantiate(instance_));
		}
	}

	static host::PluginModule* module_;
	std::unique_ptr<host::PluginHost> plug_;
	std::unique_ptr<host::EglContext> context_;
	FFInstanceID instance_ = nullptr;
};

host::PluginModule* PluginAbi::module_ = nullptr;

constexpr std::uint64_t kFailWord = FF_FAIL;

std::uint64_t word(FFMixed answer)
{
	return reinterpret_cast<std::uintptr_t>(answer.PointerValue);
}

// Runs first, so code 0 is the plugin's very first call.
TEST_F(PluginAbi, IdentityAnswersBeforeAnythingElse)
{
	auto* info = static_cast<const PluginInfoStruct*>(call(ffcode::GetInfo).PointerValue);
	ASSERT_NE(info, nullptr);
	EXPECT_EQ(info->APIMajorVersion, 2u);
	EXPECT_EQ(info->APIMinorVersion, 1u);
	EXPECT_EQ(std::string(info->PluginUniqueID, 4), "QR7V");
	EXPECT_EQ(std::string(info->PluginName, 16), "Ixo FX Emberlich") << "the name fills all 16 bytes";
	EXPECT_EQ(info->PluginType, 1u);

	auto* extended = static_cast<const PluginExtendedInfoStruct*>(call(ffcode::GetExtendedInfo).PointerValue);
	ASSERT_NE(extended, nullptr);
	// The project's version, as the DLL's version resource carries it too.
	EXPECT_EQ(extended->PluginMajorVersion, static_cast<FFUInt32>(EMBERLICH_VERSION_MAJOR));
	EXPECT_EQ(extended->PluginMinorVersion, static_cast<FFUInt32>(EMBERLICH_VERSION_MINOR));
	EXPECT_EQ(extended->FreeFrameExtendedDataSize, 0u);
	EXPECT_EQ(extended->FreeFrameExtendedDataBlock, nullptr);
	ASSERT_NE(extended->Description, nullptr);
	EXPECT_NE(std::string(extended->Description).find("skull"), std::string::npos);
	ASSERT_NE(extended->About, nullptr);
	EXPECT_FALSE(std::string(extended->About).empty());
}

TEST_F(PluginAbi, PrototypeAnswersWithoutInitialiseAndAfterDeinitialise)
{
	EXPECT_EQ(word(call(ffcode::Deinitialise)), 0u);
	EXPECT_EQ(word(call(ffcode::GetNumParameters)), 24u) << "made on demand";
	EXPECT_EQ(word(call(ffcode::Deinitialise)), 0u);
	EXPECT_EQ(word(call(ffcode::Initialise)), 0u);
	EXPECT_EQ(word(call(ffcode::GetNumParameters)), 24u);
}

TEST_F(PluginAbi, PluginWideCodesAnswerAsDocumented)
{
	struct Case {
		const char* name;
		FFUInt32 code;
		FFUInt32 input;
		std::uint64_t want;
	};
	const Case cases[] = {
		{"caps: host time", ffcode::GetPluginCaps, ffcap::SetTime, 1},
		{"caps: min inputs", ffcode::GetPluginCaps, ffcap::MinInputs, 0},
		{"caps: max inputs", ffcode::GetPluginCaps, ffcap::MaxInputs, 0},
		{"caps: 4", ffcode::GetPluginCaps, 4, 0},
		{"caps: top-left orientation", ffcode::GetPluginCaps, ffcap::TopLeftTextureOrientation, 0},
		{"parameter type, undeclared", ffcode::GetParameterType, 24, kFailWord},
		{"parameter default, undeclared", ffcode::GetParameterDefault, 24, kFailWord},
		{"parameter name, undeclared", ffcode::GetParameterName, 24, 0},
		{"usage", ffcode::GetParameterUsage, 3, 0},
		{"short name", ffcode::GetPluginShortName, 0, 0},
		{"file extensions", ffcode::GetNumFileExtensions, 0, 0},
		{"file extension", ffcode::GetFileExtension, 0, 0},
		{"visibility", ffcode::GetParameterVisibility, 5, 1},
		{"index entries", ffcode::GetNumIndexEntries, 0, 0},
		{"index entry", ffcode::GetIndexEntry, 0, kFailWord},
		{"old initialise", ffcode::InitialiseV1, 0, kFailWord},
		{"old process frame", ffcode::ProcessFrame, 0, kFailWord},
		{"old instantiate", ffcode::Instantiate, 0, kFailWord},
		{"old deinstantiate", ffcode::Deinstantiate, 0, kFailWord},
		{"old process frame copy", ffcode::ProcessFrameCopy, 0, kFailWord},
		{"unused 24", 24, 0, kFailWord},
		{"unused 30", 30, 0, kFailWord},
		{"beyond the last code", 52, 0, kFailWord},
		{"60", 60, 0, kFailWord},
		{"instantiate without a viewport", ffcode::InstantiateGL, 0, kFailWord},
	};
	for (const Case& c : cases)
		EXPECT_EQ(word(call(c.code, ffUInt(c.input))), c.want) << c.name;
}

TEST_F(PluginAbi, InstanceCodesWithoutAnInstanceFail)
{
	const FFUInt32 codes[] = {ffcode::GetParameterDisplay, ffcode::SetParameter, ffcode::GetParameter,
		ffcode::GetInputStatus, ffcode::ProcessOpenGL, ffcode::DeinstantiateGL, ffcode::SetTime,
		ffcode::Connect, ffcode::Disconnect, ffcode::Resize, ffcode::SetParameterElementValue,
		ffcode::SetBeatInfo, ffcode::SetHostInfo, ffcode::SetSampleRate, ffcode::GetParameterEvents,
		ffcode::EnablePluginCap, ffcode::GetParameterDisplayName};
	ProcessOpenGLStruct frame{0, nullptr, 0};
	for (FFUInt32 code : codes) {
		const FFMixed answer = call(code, ffPointer(&frame));
		if (code == ffcode::GetParameterDisplay)
			EXPECT_EQ(answer.PointerValue, nullptr) << "code " << code;
		else
			EXPECT_EQ(word(answer), kFailWord) << "code " << code;
	}
}

TEST_F(PluginAbi, ThumbnailSizeThenPixelsAreTheStoredPictureTopRowFirst)
{
	std::string error;
	const std::optional<tools::RgbaImage> stored = tools::readPng(EMBERLICH_THUMBNAIL_PNG, &error);
	ASSERT_TRUE(stored) << error;
	ASSERT_EQ(stored->width, 160);
	ASSERT_EQ(stored->height, 120);
	// Drawn over black: a browser shows an opaque picture the same over any colour of its own.
	for (std::size_t alpha = 3; alpha < stored->pixels.size(); alpha += 4)
		ASSERT_EQ(stored->pixels[alpha], 255) << "the stored thumbnail is not opaque at byte " << alpha;

	// A host asks for the size first, without a buffer.
	GetThumbnailStruct size{7, 9, nullptr};
	ASSERT_EQ(word(call(ffcode::GetThumbnail, ffPointer(&size))), 0u);
	EXPECT_EQ(size.width, 160u);
	EXPECT_EQ(size.height, 120u);

	// Then hands a buffer of that size; a guard word past its end catches a longer write.
	constexpr FFUInt32 kGuard = 0xDEADBEEFu;
	std::vector<FFUInt32> buffer(std::size_t{160} * 120 + 1, kGuard);
	GetThumbnailStruct fill{0, 0, buffer.data()};
	ASSERT_EQ(word(call(ffcode::GetThumbnail, ffPointer(&fill))), 0u);
	EXPECT_EQ(fill.width, 160u);
	EXPECT_EQ(fill.height, 120u);
	EXPECT_EQ(buffer.back(), kGuard) << "written past width * height * 4 bytes";

	// Byte for byte what libpng reads from the kept PNG: RGBA, the picture's top row first.
	const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.data());
	const auto differs = std::mismatch(stored->pixels.begin(), stored->pixels.end(), bytes).first;
	const std::size_t offset = static_cast<std::size_t>(differs - stored->pixels.begin());
	EXPECT_EQ(offset, stored->pixels.size()) << "first difference at pixel " << (offset / 4) % 160 << ","
											  << offset / 4 / 160 << " channel " << offset % 4;
}

TEST_F(PluginAbi, ThumbnailWithoutARecordFails)
{
	EXPECT_EQ(word(call(ffcode::GetThumbnail, ffPointer(nullptr))), kFailWord);
}

TEST_F(PluginAbi, GroupTextIsCopiedWithoutTerminatorAndEmptyBufferFails)
{
	char buffer[8];
	std::memset(buffer, '#', sizeof buffer);
	GetStringStruct request{9, buffer, 3};  // "Fire", cut to three bytes
	EXPECT_EQ(word(call(ffcode::GetParameterGroup, ffPointer(&request))), 0u);
	EXPECT_EQ(std::string(buffer, 5), "Fir##");

	request.maxToWrite = 0;
	EXPECT_EQ(word(call(ffcode::GetParameterGroup, ffPointer(&request))), kFailWord);
}

struct ExpectedParam {
	const char* group;
	const char* name;
	FFUInt32 type;
	float defaultValue;
	float min;
	float max;
	std::vector<std::string> labels;
};

const std::vector<ExpectedParam>& expectedParams()
{
	static const std::vector<ExpectedParam> params = {
		{"Shape", "Shape", fftype::Option, 0, 0, 1, {"Skull", "Head", "Fire Orb"}},
		{"Shape", "Turn", fftype::Standard, -8, -180, 180, {}},
		{"Shape", "Auto Spin", fftype::Standard, 0, -1, 1, {}},
		{"Shape", "Tilt", fftype::Standard, 0, -60, 60, {}},
		{"Shape", "Size", fftype::Standard, 0.42f, 0.1f, 1.2f, {}},
		{"Shape", "Position X", fftype::Standard, 0.58f, 0, 1, {}},
		{"Shape", "Position Y", fftype::Standard, 0.5f, 0, 1, {}},
		{"Shape", "Show Bone", fftype::Standard, 0, 0, 1, {}},
		{"Fire", "Palette", fftype::Option, 0, 0, 1,
			{"Fire", "Hell Red", "Blue Flame", "Toxic Green", "Purple Magic", "Ghost White", "Rainbow"}},
		{"Fire", "Intensity", fftype::Standard, 1, 0, 3, {}},
		{"Fire", "Flame Length", fftype::Standard, 0.9f, 0, 1.5f, {}},
		{"Fire", "Wind Angle", fftype::Standard, 180, -180, 180, {}},
		{"Fire", "Turbulence", fftype::Standard, 0.8f, 0, 2, {}},
		{"Fire", "Speed", fftype::Standard, 0.6f, 0, 3, {}},
		{"Fire", "Detail", fftype::Standard, 0.5f, 0, 1, {}},
		{"Fire", "Smoke", fftype::Standard, 0.3f, 0, 1, {}},
		{"Audio", "Audio Level", fftype::Standard, 0.5f, 0, 1, {}},
		{"Audio", "Beat Pulse", fftype::Standard, 0.5f, 0, 1, {}},
		{"Output", "Glow", fftype::Standard, 0.6f, 0, 2, {}},
		{"Output", "Background", fftype::Option, 0, 0, 1, {"Transparent", "Black", "Dark Glow"}},
		{"Output", "Glow Color", fftype::Red, 0.25f, 0, 1, {}},
		{"Output", "Glow Color_green", fftype::Green, 0.03f, 0, 1, {}},
		{"Output", "Glow Color_blue", fftype::Blue, 0, 0, 1, {}},
		{"Output", "Quality", fftype::Option, 0, 0, 1, {"Auto", "Low", "Medium", "High"}},
	};
	return params;
}

// A parameter's number in the table a host should see, by its name, so a case says which it means.
FFUInt32 paramNumber(const char* name)
{
	const auto& expected = expectedParams();
	for (std::size_t i = 0; i < expected.size(); ++i) {
		if (std::strcmp(expected[i].name, name) == 0)
			return static_cast<FFUInt32>(i);
	}
	ADD_FAILURE() << "no parameter named \"" << name << "\"";
	return ~FFUInt32{0};
}

TEST_F(PluginAbi, ParameterTableReadsBackAsDeclared)
{
	std::string error;
	const auto params = plug_->describeParameters(&error);
	ASSERT_TRUE(params.has_value()) << error;
	const auto& expected = expectedParams();
	ASSERT_EQ(params->size(), expected.size());
	for (std::size_t i = 0; i < expected.size(); ++i) {
		const host::ParamDesc& got = (*params)[i];
		const ExpectedParam& want = expected[i];
		SCOPED_TRACE(want.name);
		EXPECT_EQ(got.index, i);
		EXPECT_EQ(got.name, want.name);
		EXPECT_EQ(got.group, want.group);
		EXPECT_EQ(got.type, want.type);
		EXPECT_FLOAT_EQ(got.defaultValue, want.defaultValue);
		// Options keep the kit's 0..1 range; their labels carry the choice.
		EXPECT_FLOAT_EQ(got.min, want.min);
		EXPECT_FLOAT_EQ(got.max, want.max);
		ASSERT_EQ(got.labels.size(), want.labels.size());
		for (std::size_t k = 0; k < want.labels.size(); ++k) {
			EXPECT_EQ(got.labels[k].text, want.labels[k]);
			EXPECT_FLOAT_EQ(got.labels[k].value, static_cast<float>(k));
		}
		const std::uint64_t elements = word(call(ffcode::GetNumParameterElements, ffUInt(static_cast<FFUInt32>(i))));
		EXPECT_EQ(elements, want.labels.empty() ? 1u : want.labels.size());
	}
}

TEST_F(PluginAbi, ElementQueriesAnswerEmptyForFloatsAndNullOutOfRange)
{
	GetParameterElementNameStruct request{1, 0};  // Turn, a float
	const auto* text = static_cast<const char*>(call(ffcode::GetParameterElementName, ffPointer(&request)).PointerValue);
	ASSERT_NE(text, nullptr);
	EXPECT_STREQ(text, "");
	EXPECT_EQ(word(call(ffcode::GetParameterElementValue, ffPointer(&request))), 0u);

	request = {0, 3};  // Shape has three labels
	EXPECT_EQ(call(ffcode::GetParameterElementName, ffPointer(&request)).PointerValue, nullptr);
	request = {24, 0};
	EXPECT_EQ(call(ffcode::GetParameterElementName, ffPointer(&request)).PointerValue, nullptr);

	GetRangeStruct range{24, {5, 5}};
	EXPECT_EQ(word(call(ffcode::GetRange, ffPointer(&range))), 0u);
	EXPECT_FLOAT_EQ(range.range.min, 0.0f);
	EXPECT_FLOAT_EQ(range.range.max, 1.0f);
}

TEST_F(PluginAbi, NewInstanceHoldsEveryDefault)
{
	makeInstance();
	const auto& expected = expectedParams();
	for (std::size_t i = 0; i < expected.size(); ++i) {
		const auto value = plug_->parameter(instance_, static_cast<FFUInt32>(i));
		ASSERT_TRUE(value.has_value()) << expected[i].name;
		EXPECT_FLOAT_EQ(*value, expected[i].defaultValue) << expected[i].name;
	}
	const struct {
		FFUInt32 index;
		const char* text;
	} displays[] = {{paramNumber("Shape"), "Skull"}, {paramNumber("Turn"), "-8.00"}, {paramNumber("Size"), "0.42"},
		{paramNumber("Palette"), "Fire"}, {paramNumber("Wind Angle"), "180.00"},
		{paramNumber("Background"), "Transparent"}, {paramNumber("Glow Color"), "0.25"},
		{paramNumber("Quality"), "Auto"}};
	for (const auto& d : displays)
		EXPECT_EQ(plug_->displayText(instance_, d.index).value_or("<null>"), d.text) << "parameter " << d.index;
}

TEST_F(PluginAbi, SetValuesAreClampedNeverRescaled)
{
	makeInstance();
	struct Case {
		const char* name;
		FFUInt32 index;
		float sent;
		float stored;
		const char* display;
	};
	const Case cases[] = {
		{"float above range", paramNumber("Turn"), 500, 180, "180.00"},
		{"float below range", paramNumber("Turn"), -500, -180, "-180.00"},
		{"float inside range", paramNumber("Turn"), 42.5f, 42.5f, "42.50"},
		{"option above range", paramNumber("Shape"), 7, 2, "Fire Orb"},
		{"option below range", paramNumber("Shape"), -1, 0, "Skull"},
		{"option keeps its fraction", paramNumber("Shape"), 1.4f, 1.4f, "Head"},
		{"option rounds half up", paramNumber("Shape"), 1.5f, 1.5f, "Fire Orb"},
		{"option 1.49 stays on label 1", paramNumber("Palette"), 1.49f, 1.49f, "Hell Red"},
		{"colour above one", paramNumber("Glow Color_green"), 1.5f, 1, "1.00"},
		{"colour below zero", paramNumber("Glow Color_blue"), -0.5f, 0, "0.00"},
	};
	for (const Case& c : cases) {
		EXPECT_TRUE(plug_->setParameter(instance_, c.index, c.sent)) << c.name;
		EXPECT_FLOAT_EQ(plug_->parameter(instance_, c.index).value_or(-1234), c.stored) << c.name;
		EXPECT_EQ(plug_->displayText(instance_, c.index).value_or("<null>"), c.display) << c.name;
	}
}

TEST_F(PluginAbi, NonFiniteValuesAreRefusedAndTheValueKept)
{
	makeInstance();
	const FFUInt32 size = paramNumber("Size");
	ASSERT_TRUE(plug_->setParameter(instance_, size, 0.7f));
	const float refused[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
		-std::numeric_limits<float>::infinity()};
	for (float value : refused) {
		SetParameterStruct request{size, ffFloat(value)};
		EXPECT_EQ(word(call(ffcode::SetParameter, ffPointer(&request), instance_)), kFailWord) << value;
		EXPECT_FLOAT_EQ(plug_->parameter(instance_, size).value_or(-1), 0.7f) << value;
	}
}

TEST_F(PluginAbi, ParametersBeyondTheLastAreRefused)
{
	makeInstance();
	SetParameterStruct request{24, ffFloat(0.5f)};
	EXPECT_EQ(word(call(ffcode::SetParameter, ffPointer(&request), instance_)), kFailWord);
	EXPECT_EQ(word(call(ffcode::GetParameter, ffUInt(24), instance_)), 0u) << "0.0f";
	EXPECT_EQ(call(ffcode::GetParameterDisplay, ffUInt(24), instance_).PointerValue, nullptr);
}

TEST_F(PluginAbi, InstanceCodesAnswerAsDocumented)
{
	makeInstance();
	struct Case {
		const char* name;
		FFUInt32 code;
		FFMixed input;
		std::uint64_t want;
	};
	double seconds = 12.5;
	SetBeatinfoStruct beat{128.0f, 0.25f};
	SetHostinfoStruct hostInfo{"test host", "1.0"};
	FFGLViewportStruct viewport{0, 0, 80, 40};
	GetParamEventsStruct events{99, nullptr};
	char buffer[4] = {'#', '#', '#', '#'};
	GetStringStruct displayName{1, buffer, 4};
	const Case cases[] = {
		{"input in use", ffcode::GetInputStatus, ffUInt(0), kFailWord},
		{"set time", ffcode::SetTime, ffPointer(&seconds), 0},
		{"set time without a value", ffcode::SetTime, ffUInt(0), kFailWord},
		{"beat info", ffcode::SetBeatInfo, ffPointer(&beat), 0},
		{"host info", ffcode::SetHostInfo, ffPointer(&hostInfo), 0},
		{"sample rate", ffcode::SetSampleRate, ffUInt(48000), 0},
		{"resize", ffcode::Resize, ffPointer(&viewport), 0},
		{"parameter events", ffcode::GetParameterEvents, ffPointer(&events), 0},
		{"enable capability 16", ffcode::EnablePluginCap, ffUInt(16), kFailWord},
		{"display name", ffcode::GetParameterDisplayName, ffPointer(&displayName), 0},
		{"connect", ffcode::Connect, ffUInt(0), 0},
		{"disconnect", ffcode::Disconnect, ffUInt(0), 0},
		{"frame without a record", ffcode::ProcessOpenGL, ffUInt(0), kFailWord},
	};
	for (const Case& c : cases)
		EXPECT_EQ(word(call(c.code, c.input, instance_)), c.want) << c.name;
	EXPECT_EQ(events.numEvents, 0u);
	displayName.maxToWrite = 0;
	EXPECT_EQ(word(call(ffcode::GetParameterDisplayName, ffPointer(&displayName), instance_)), kFailWord);
}

TEST_F(PluginAbi, ElementValuesChangeOnlyInTheirInstance)
{
	makeInstance();
	SetParameterElementValueStruct set{0, 1, ffFloat(7.5f)};
	EXPECT_EQ(word(call(ffcode::SetParameterElementValue, ffPointer(&set), instance_)), 0u);
	GetParameterElementValueStruct get{0, 1};
	EXPECT_FLOAT_EQ(floatFromBits(call(ffcode::GetParameterElementValue, ffPointer(&get), instance_).UIntValue), 7.5f);
	EXPECT_FLOAT_EQ(floatFromBits(call(ffcode::GetParameterElementValue, ffPointer(&get)).UIntValue), 1.0f)
		<< "the prototype keeps its own";
	set.ElementNumber = 3;
	EXPECT_EQ(word(call(ffcode::SetParameterElementValue, ffPointer(&set), instance_)), kFailWord);
}

TEST_F(PluginAbi, FramesDrawIntoTheHostFramebufferAndInstancesEnd)
{
	makeInstance();
	std::string error;
	auto target = host::HostFramebuffer::create(96, 54, &error);
	ASSERT_NE(target, nullptr) << error;
	target->bind();
	for (int frame = 0; frame < 3; ++frame)
		EXPECT_TRUE(plug_->processFrame(instance_, target->framebuffer())) << "frame " << frame;
	EXPECT_TRUE(plug_->deinstantiate(instance_));
	instance_ = nullptr;
}

}  // namespace
