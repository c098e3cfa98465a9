#pragma once
// A DLL's version resource as Windows reads it (GetFileVersionInfoW, VerQueryValueW): the fixed
// numbers and the strings of its first language, as text the Linux side can compare.

#include <string>

namespace session {

// One "Name=Value" line each: FixedFileVersion, FixedProductVersion, FixedFileType ("DLL" or a
// number), Translation (language and code page as eight hex digits), then every string of that
// language among the standard names. Empty with a reason when the DLL has no version resource.
std::string versionResourceText(const std::wstring& dllPath, std::string* error);

}  // namespace session
