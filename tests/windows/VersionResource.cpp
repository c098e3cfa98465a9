#include "VersionResource.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <vector>

namespace session {
namespace {

// The string names Windows documents for a version resource, in the order they are printed.
const wchar_t* const kStringNames[] = {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
	L"LegalCopyright", L"OriginalFilename", L"ProductName", L"ProductVersion", L"Comments", L"LegalTrademarks",
	L"PrivateBuild", L"SpecialBuild"};

std::string utf8(const wchar_t* text, int length = -1)
{
	const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
	if (bytes <= 0)
		return {};
	std::string out(static_cast<std::size_t>(bytes), '\0');
	WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), bytes, nullptr, nullptr);
	if (length < 0)
		out.pop_back();  // the terminator counted with length -1
	return out;
}

std::string fourNumbers(DWORD high, DWORD low)
{
	char text[64];
	std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", static_cast<unsigned long>(HIWORD(high)),
		static_cast<unsigned long>(LOWORD(high)), static_cast<unsigned long>(HIWORD(low)),
		static_cast<unsigned long>(LOWORD(low)));
	return text;
}

}  // namespace

std::string versionResourceText(const std::wstring& dllPath, std::string* error)
{
	DWORD ignored = 0;
	const DWORD size = GetFileVersionInfoSizeW(dllPath.c_str(), &ignored);
	if (size == 0) {
		*error = "GetFileVersionInfoSizeW finds no version resource (error " + std::to_string(GetLastError()) + ")";
		return {};
	}
	std::vector<unsigned char> block(size);
	if (!GetFileVersionInfoW(dllPath.c_str(), 0, size, block.data())) {
		*error = "GetFileVersionInfoW failed (error " + std::to_string(GetLastError()) + ")";
		return {};
	}

	void* value = nullptr;
	UINT length = 0;
	if (!VerQueryValueW(block.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
		*error = "the version resource has no fixed part";
		return {};
	}
	const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
	std::string text;
	text += "FixedFileVersion=" + fourNumbers(fixed->dwFileVersionMS, fixed->dwFileVersionLS) + "\n";
	text += "FixedProductVersion=" + fourNumbers(fixed->dwProductVersionMS, fixed->dwProductVersionLS) + "\n";
	text += "FixedFileType=" + (fixed->dwFileType == VFT_DLL ? std::string("DLL") : std::to_string(fixed->dwFileType)) + "\n";

	struct Translation {
		WORD language;
		WORD codePage;
	};
	if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) || length < sizeof(Translation)) {
		*error = "the version resource names no language";
		return {};
	}
	const auto* translation = static_cast<const Translation*>(value);
	wchar_t table[16];
	swprintf(table, sizeof table / sizeof table[0], L"%04x%04x", translation->language, translation->codePage);
	text += "Translation=" + utf8(table) + "\n";

	for (const wchar_t* name : kStringNames) {
		const std::wstring query = std::wstring(L"\\StringFileInfo\\") + table + L"\\" + name;
		if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0)
			continue;
		// The length counts characters, with the terminator.
		const auto* characters = static_cast<const wchar_t*>(value);
		const int count = characters[length - 1] == L'\0' ? static_cast<int>(length) - 1 : static_cast<int>(length);
		text += utf8(name) + "=" + utf8(characters, count) + "\n";
	}
	return text;
}

}  // namespace session
