#pragma once
// The FreeFrameGL 2.1 binary interface: the records and numbers that cross plugMain.
// Hosts and plugins both speak exactly this; field order and widths are fixed by the standard.

#include <cstdint>

using FFUInt32 = std::uint32_t;

// Every plugMain argument and answer: a u32 in the low half, or a pointer.
// Always build one through the helpers below so the high half is zero.
union FFMixed {
	FFUInt32 UIntValue;
	void* PointerValue;
};
static_assert(sizeof(FFMixed) == sizeof(void*), "FFMixed must be one machine word");

inline FFMixed ffUInt(FFUInt32 v)
{
	FFMixed m;
	m.PointerValue = nullptr;
	m.UIntValue = v;
	return m;
}

inline FFMixed ffPointer(const void* p)
{
	FFMixed m;
	m.PointerValue = const_cast<void*>(p);
	return m;
}

using FFInstanceID = void*;

constexpr FFUInt32 FF_SUCCESS = 0;
constexpr FFUInt32 FF_FAIL = 0xFFFFFFFFu;

// Function codes.
namespace ffcode {
constexpr FFUInt32 GetInfo = 0;
constexpr FFUInt32 InitialiseV1 = 1;  // older in-memory interface
constexpr FFUInt32 Deinitialise = 2;
constexpr FFUInt32 ProcessFrame = 3;  // older in-memory interface
constexpr FFUInt32 GetNumParameters = 4;
constexpr FFUInt32 GetParameterName = 5;
constexpr FFUInt32 GetParameterDefault = 6;
constexpr FFUInt32 GetParameterDisplay = 7;
constexpr FFUInt32 SetParameter = 8;
constexpr FFUInt32 GetParameter = 9;
constexpr FFUInt32 GetPluginCaps = 10;
constexpr FFUInt32 Instantiate = 11;        // older in-memory interface
constexpr FFUInt32 Deinstantiate = 12;      // older in-memory interface
constexpr FFUInt32 GetExtendedInfo = 13;
constexpr FFUInt32 ProcessFrameCopy = 14;   // older in-memory interface
constexpr FFUInt32 GetParameterType = 15;
constexpr FFUInt32 GetInputStatus = 16;
constexpr FFUInt32 ProcessOpenGL = 17;
constexpr FFUInt32 InstantiateGL = 18;
constexpr FFUInt32 DeinstantiateGL = 19;
constexpr FFUInt32 SetTime = 20;
constexpr FFUInt32 Connect = 21;
constexpr FFUInt32 Disconnect = 22;
constexpr FFUInt32 Resize = 23;
constexpr FFUInt32 GetNumParameterElements = 31;
constexpr FFUInt32 GetParameterUsage = 32;
constexpr FFUInt32 GetPluginShortName = 33;
constexpr FFUInt32 Initialise = 34;
constexpr FFUInt32 GetParameterElementName = 35;
constexpr FFUInt32 GetParameterElementValue = 36;
constexpr FFUInt32 SetParameterElementValue = 37;
constexpr FFUInt32 SetBeatInfo = 38;
constexpr FFUInt32 SetHostInfo = 39;
constexpr FFUInt32 SetSampleRate = 40;
constexpr FFUInt32 GetRange = 41;
constexpr FFUInt32 GetThumbnail = 42;
constexpr FFUInt32 GetNumFileExtensions = 43;
constexpr FFUInt32 GetFileExtension = 44;
constexpr FFUInt32 GetParameterVisibility = 45;
constexpr FFUInt32 GetParameterEvents = 46;
constexpr FFUInt32 GetNumIndexEntries = 47;
constexpr FFUInt32 GetIndexEntry = 48;
constexpr FFUInt32 EnablePluginCap = 49;
constexpr FFUInt32 GetParameterGroup = 50;
constexpr FFUInt32 GetParameterDisplayName = 51;
constexpr FFUInt32 Last = 51;
}  // namespace ffcode

// Parameter type numbers.
namespace fftype {
constexpr FFUInt32 Boolean = 0;
constexpr FFUInt32 Event = 1;
constexpr FFUInt32 Red = 2;
constexpr FFUInt32 Green = 3;
constexpr FFUInt32 Blue = 4;
constexpr FFUInt32 Standard = 10;
constexpr FFUInt32 Option = 11;
constexpr FFUInt32 File = 14;
constexpr FFUInt32 Text = 100;
}  // namespace fftype

// Capability numbers (code 10, code 49).
namespace ffcap {
constexpr FFUInt32 SetTime = 5;
constexpr FFUInt32 MinInputs = 10;
constexpr FFUInt32 MaxInputs = 11;
constexpr FFUInt32 TopLeftTextureOrientation = 16;
}  // namespace ffcap

constexpr FFUInt32 FF_SOURCE_PLUGIN = 1;

// Code 0.
struct PluginInfoStruct {
	FFUInt32 APIMajorVersion;
	FFUInt32 APIMinorVersion;
	char PluginUniqueID[4];
	char PluginName[16];
	FFUInt32 PluginType;
};

// Code 13.
struct PluginExtendedInfoStruct {
	FFUInt32 PluginMajorVersion;
	FFUInt32 PluginMinorVersion;
	const char* Description;
	const char* About;
	FFUInt32 FreeFrameExtendedDataSize;
	void* FreeFrameExtendedDataBlock;
};

// Codes 18 and 23.
struct FFGLViewportStruct {
	FFUInt32 x;
	FFUInt32 y;
	FFUInt32 width;
	FFUInt32 height;
};

struct FFGLTextureStruct {
	FFUInt32 Width;
	FFUInt32 Height;
	FFUInt32 HardwareWidth;
	FFUInt32 HardwareHeight;
	FFUInt32 Handle;
};

// Code 17.
struct ProcessOpenGLStruct {
	FFUInt32 numInputTextures;
	FFGLTextureStruct** inputTextures;
	FFUInt32 HostFBO;
};

// Code 8: a float travels as its bits in UIntValue, a text as PointerValue.
struct SetParameterStruct {
	FFUInt32 ParameterNumber;
	FFMixed NewParameterValue;
};

// Code 41.
struct RangeStruct {
	float min;
	float max;
};
struct GetRangeStruct {
	FFUInt32 parameterNumber;
	RangeStruct range;
};

// Codes 35 and 36.
struct GetParameterElementNameStruct {
	FFUInt32 ParameterNumber;
	FFUInt32 ElementNumber;
};
using GetParameterElementValueStruct = GetParameterElementNameStruct;

// Code 37.
struct SetParameterElementValueStruct {
	FFUInt32 ParameterNumber;
	FFUInt32 ElementNumber;
	FFMixed NewParameterValue;
};

// Code 38.
struct SetBeatinfoStruct {
	float bpm;
	float barPhase;
};

// Code 39.
struct SetHostinfoStruct {
	const char* name;
	const char* version;
};

// Code 42.
struct GetThumbnailStruct {
	FFUInt32 width;
	FFUInt32 height;
	FFUInt32* rgbaPixelBuffer;
};

// Code 46.
struct ParamEventStruct {
	FFUInt32 ParameterNumber;
	std::uint64_t eventFlags;
};
struct GetParamEventsStruct {
	FFUInt32 numEvents;
	ParamEventStruct* events;
};

// Codes 50 and 51: text copied into the host's buffer without a terminator.
struct GetStringStruct {
	FFUInt32 parameterNumber;
	char* buffer;
	FFUInt32 maxToWrite;
};

// The two exported entry points.
using FFLogCallback = void (*)(const char* text);
using FFPlugMainFunc = FFMixed (*)(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instanceID);
using FFSetLogCallbackFunc = void (*)(FFLogCallback callback);
