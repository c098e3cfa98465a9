// Hosts find the plugin by two C names; anything else the module exports can clash with the
// host's own symbols, so the exported set must be exactly those two.

#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

struct DynamicSymbols {
	std::set<std::string> definedGlobal;  // defined here and visible to the loader
	std::set<std::string> functions;      // the subset that are functions
	std::string error;
};

template <typename T>
bool readAt(const std::vector<char>& file, std::size_t offset, T* out)
{
	if (offset > file.size() || file.size() - offset < sizeof(T))
		return false;
	std::memcpy(out, file.data() + offset, sizeof(T));
	return true;
}

// Reads the .dynsym section of a 64-bit ELF file: the table the dynamic loader resolves against.
DynamicSymbols readDynamicSymbols(const std::string& path)
{
	DynamicSymbols result;
	std::ifstream in(path, std::ios::binary);
	const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	Elf64_Ehdr header;
	if (!readAt(file, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
		|| header.e_ident[EI_CLASS] != ELFCLASS64) {
		result.error = "not a 64-bit ELF file: " + path;
		return result;
	}
	std::vector<Elf64_Shdr> sections(header.e_shnum);
	for (std::size_t i = 0; i < sections.size(); ++i) {
		if (!readAt(file, header.e_shoff + i * header.e_shentsize, &sections[i])) {
			result.error = "truncated section table";
			return result;
		}
	}
	for (const Elf64_Shdr& section : sections) {
		if (section.sh_type != SHT_DYNSYM)
			continue;
		if (section.sh_link >= sections.size() || section.sh_entsize != sizeof(Elf64_Sym)) {
			result.error = "malformed .dynsym";
			return result;
		}
		const Elf64_Shdr& strings = sections[section.sh_link];
		for (std::size_t at = 0; at + sizeof(Elf64_Sym) <= section.sh_size; at += sizeof(Elf64_Sym)) {
			Elf64_Sym symbol;
			if (!readAt(file, section.sh_offset + at, &symbol) || symbol.st_name >= strings.sh_size) {
				result.error = "truncated .dynsym";
				return result;
			}
			const unsigned char binding = ELF64_ST_BIND(symbol.st_info);
			const bool exported = binding == STB_GLOBAL || binding == STB_WEAK || binding == STB_GNU_UNIQUE;
			if (symbol.st_shndx == SHN_UNDEF || !exported)
				continue;
			const char* text = file.data() + strings.sh_offset + symbol.st_name;
			const std::string name(text, strnlen(text, strings.sh_size - symbol.st_name));
			result.definedGlobal.insert(name);
			if (ELF64_ST_TYPE(symbol.st_info) == STT_FUNC)
				result.functions.insert(name);
		}
		return result;
	}
	result.error = "no .dynsym section";
	return result;
}

TEST(ModuleExports, OnlyPlugMainAndSetLogCallbackLeaveTheModule)
{
	const DynamicSymbols symbols = readDynamicSymbols(EMBERLICH_PLUGIN_PATH);
	ASSERT_TRUE(symbols.error.empty()) << symbols.error;

	const std::set<std::string> want = { "SetLogCallback", "plugMain" };
	for (const std::string& name : symbols.definedGlobal)
		EXPECT_TRUE(want.count(name)) << "unexpected export: " << name;
	for (const std::string& name : want)
		EXPECT_TRUE(symbols.functions.count(name)) << "missing C function export: " << name;
}

}  // namespace
