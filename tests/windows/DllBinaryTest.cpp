// The cross-built Emberlich.dll as a host's loader sees it, read with mingw-w64's objdump:
// a 64-bit DLL whose export table holds the two FFGL entry points and nothing else, and whose
// imports are system DLLs a plain Windows machine has, so it loads from any plugin folder; its
// PE header carries no link time, and it holds no debug sections or symbol table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

struct PeTables {
	std::string format;                                  // "pei-x86-64"
	bool isDll = false;                                  // Characteristics has "DLL"
	std::set<std::string> exports;                       // names in the export name table
	std::map<std::string, std::set<std::string>> imports;  // DLL name (upper case) -> imported names
	std::string error;
};

std::string upper(std::string text)
{
	std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
	return text;
}

// What objdump prints with `flag`: -p the private headers, -h the section table.
std::string objdump(const std::string& flag, const std::string& path, std::string* error)
{
	const std::string command = std::string(MINGW_OBJDUMP) + " " + flag + " '" + path + "' 2>&1";
	FILE* pipe = popen(command.c_str(), "r");
	if (!pipe) {
		*error = "cannot run " + command;
		return "";
	}
	std::string text;
	char buffer[4096];
	while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
		text.append(buffer, got);
	if (pclose(pipe) != 0)
		*error = command + " failed:\n" + text;
	return text;
}

PeTables readPeTables(const std::string& path)
{
	PeTables tables;
	const std::string text = objdump("-p", path, &tables.error);
	if (!tables.error.empty())
		return tables;

	const std::regex formatLine(R"(file format (\S+))");
	const std::regex exportName(R"(^\s*\[\s*\d+\]\s+(\S+)\s*$)");
	const std::regex dllName(R"(^\s*DLL Name:\s*(\S+))");
	// Under a DLL Name: "vma  hint  name", a hex address, a decimal hint, then the name.
	const std::regex importName(R"(^\s*[0-9a-f]+\s+\d+\s+(\S+)\s*$)");
	enum class Section { Other, ExportNames, Imports } section = Section::Other;
	std::string currentDll;
	std::istringstream lines(text);
	for (std::string line; std::getline(lines, line);) {
		std::smatch match;
		if (std::regex_search(line, match, formatLine))
			tables.format = match[1];
		if (line == "\tDLL")
			tables.isDll = true;
		if (line.find("[Ordinal/Name Pointer] Table") != std::string::npos) {
			section = Section::ExportNames;
			continue;
		}
		if (std::regex_search(line, match, dllName)) {
			section = Section::Imports;
			currentDll = upper(match[1]);
			tables.imports[currentDll];
			continue;
		}
		if (line.find_first_not_of(" \t") == std::string::npos) {
			section = Section::Other;
			continue;
		}
		if (section == Section::ExportNames && std::regex_match(line, match, exportName))
			tables.exports.insert(match[1]);
		else if (section == Section::Imports && std::regex_match(line, match, importName))
			tables.imports[currentDll].insert(match[1]);
	}
	return tables;
}

std::string listed(const std::set<std::string>& names)
{
	std::string text;
	for (const std::string& name : names)
		text += (text.empty() ? "" : ", ") + name;
	return text;
}

class WindowsDll : public ::testing::Test {
protected:
	static void SetUpTestSuite() { tables = new PeTables(readPeTables(WINDOWS_DLL_PATH)); }
	static void TearDownTestSuite()
	{
		delete tables;
		tables = nullptr;
	}
	void SetUp() override { ASSERT_EQ(tables->error, "") << WINDOWS_DLL_PATH; }

	static PeTables* tables;
};

PeTables* WindowsDll::tables = nullptr;

TEST_F(WindowsDll, IsA64BitDll)
{
	EXPECT_EQ(tables->format, "pei-x86-64");
	EXPECT_TRUE(tables->isDll) << "the Characteristics lack DLL";
}

TEST_F(WindowsDll, ExportsExactlyTheTwoEntryPointsUnmangled)
{
	EXPECT_EQ(tables->exports, (std::set<std::string>{"plugMain", "SetLogCallback"}));
}

TEST_F(WindowsDll, ImportsOnlySystemDlls)
{
	// No libstdc++-6, libgcc_s or libwinpthread-1: a host's plugin folder has none of them.
	// USER32 and GDI32 are not needed: the plugin draws into the host's context, never a window.
	const std::set<std::string> system = {"KERNEL32.DLL", "OPENGL32.DLL", "MSVCRT.DLL", "UCRTBASE.DLL"};
	for (const auto& [dll, names] : tables->imports) {
		const bool universalCrt = dll.rfind("API-MS-WIN-CRT-", 0) == 0;
		EXPECT_TRUE(system.count(dll) == 1 || universalCrt) << dll << " is not a system DLL";
	}
	EXPECT_EQ(tables->imports.count("OPENGL32.DLL"), 1u);
	EXPECT_EQ(tables->imports.count("KERNEL32.DLL"), 1u);
}

TEST_F(WindowsDll, TakesOnlyGl11FunctionsAndWglGetProcAddressFromOpengl32)
{
	// Everything later is resolved at run time. glGetString is not among them: the extension
	// string it gives in a core context on Wine is null with an error on Windows drivers. Nor is
	// glGetError: reading it would take an error the host left pending.
	const std::set<std::string> allowed = {"glBindTexture", "glBlendFunc", "glDeleteTextures", "glDisable",
		"glDrawArrays", "glEnable", "glGenTextures", "glGetIntegerv", "glGetTexLevelParameteriv", "glPixelStorei", "glTexImage2D",
		"glTexParameteri", "glViewport", "wglGetProcAddress"};
	const std::set<std::string>& taken = tables->imports["OPENGL32.DLL"];
	std::set<std::string> unexpected;
	std::set_difference(taken.begin(), taken.end(), allowed.begin(), allowed.end(),
		std::inserter(unexpected, unexpected.end()));
	EXPECT_EQ(listed(unexpected), "");
	EXPECT_EQ(taken.count("wglGetProcAddress"), 1u) << listed(taken);
}

// A little-endian 32-bit number at `at` in `bytes`.
std::uint32_t u32At(const std::string& bytes, std::size_t at)
{
	std::uint32_t value = 0;
	for (int i = 3; i >= 0; --i)
		value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
	return value;
}

// The COFF header's TimeDateStamp, read from the file: the four bytes after the "PE\0\0"
// signature, the machine and the section count.
std::optional<std::uint32_t> linkTime(const std::string& path, std::string* error)
{
	std::ifstream in(path, std::ios::binary);
	const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (bytes.size() < 0x40) {
		*error = path + ": too short for a DOS header";
		return std::nullopt;
	}
	const std::size_t pe = u32At(bytes, 0x3c);
	if (bytes.size() < pe + 12 || bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0) {
		*error = path + ": no PE signature where the DOS header points";
		return std::nullopt;
	}
	return u32At(bytes, pe + 8);
}

TEST_F(WindowsDll, LinkTimeIsZeroSoTwoBuildsOfACommitMatch)
{
	// The rest of what makes builds match is checked by building twice
	// (scripts/check-reproducible-dll.sh); this is the part every build can check alone.
	std::string error;
	const std::optional<std::uint32_t> stamp = linkTime(WINDOWS_DLL_PATH, &error);
	ASSERT_TRUE(stamp) << error;
	EXPECT_EQ(*stamp, 0u);
}

TEST_F(WindowsDll, CarriesNoDebugSectionsOrSymbols)
{
	std::string error;
	const std::string sections = objdump("-h", WINDOWS_DLL_PATH, &error);
	ASSERT_EQ(error, "");
	EXPECT_EQ(sections.find(".debug"), std::string::npos) << sections;
	EXPECT_NE(sections.find(".rsrc"), std::string::npos) << "the version resource and thumbnail stay";
	// The COFF header's NumberOfSymbols, after the link time and the symbol table's offset.
	std::ifstream in(WINDOWS_DLL_PATH, std::ios::binary);
	const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	ASSERT_GE(bytes.size(), 0x40u);
	const std::size_t pe = u32At(bytes, 0x3c);
	ASSERT_GE(bytes.size(), pe + 20);
	EXPECT_EQ(u32At(bytes, pe + 16), 0u) << "symbols in the COFF symbol table";
}

TEST_F(WindowsDll, FallsBackToOpengl32ThroughLoadLibraryAAndGetProcAddress)
{
	const std::set<std::string>& kernel = tables->imports["KERNEL32.DLL"];
	EXPECT_EQ(kernel.count("LoadLibraryA"), 1u);
	EXPECT_EQ(kernel.count("GetProcAddress"), 1u);
}

}  // namespace
