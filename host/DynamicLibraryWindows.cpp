/*
 * Loads, queries and frees DLLs through the Win32 loader, and turns a failed load into the
 * system's error text with the path in front.
 */
#include "host/DynamicLibrary.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace host {
namespace {

std::string systemMessage(DWORD code)
{
	char* text = nullptr;
	// Here the system allocates the text and writes its address through the cast pointer, so
	// LocalFree must release it; on failure the pointer stays null, which LocalFree accepts.
	const DWORD length = FormatMessageA(
		FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
		reinterpret_cast<char*>(&text), 0, nullptr);
	std::string message = length > 0 && text ? std::string(text, length) : "error " + std::to_string(code);
	LocalFree(text);
	// System messages usually end in a line break, trimmed here so the text can sit inside a
	// longer line.
	while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
		message.pop_back();
	return message;
}

}  // namespace

void* openLibrary(const std::string& path, std::string* error)
{
	// A name without a folder would be searched for along the DLL search path; a host means a file.
	const bool bare = path.find_first_of("/\\:") == std::string::npos;
	const std::string file = bare ? ".\\" + path : path;
	HMODULE library = LoadLibraryA(file.c_str());
	if (!library)
		*error = path + ": " + systemMessage(GetLastError());
	return reinterpret_cast<void*>(library);
}

void* librarySymbol(void* library, const char* name)
{
	return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void* library)
{
	FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace host
