/*
 * Joins shader pieces read from disk into one GLSL string, and can turn that string's fire level
 * uniform into an assignable global.
 */
#include "FlameShaderPieces.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

std::string flameShaderPieces(const std::vector<std::string>& names)
{
	std::string text;
	for (const std::string& name : names) {
		const std::string path = std::string(EMBERLICH_SHADER_DIR) + "/" + name;
		std::ifstream in(path, std::ios::binary);
		if (!in)
			throw std::runtime_error("cannot read shader piece " + path);
		std::ostringstream contents;
		contents << in.rdbuf();
		text += contents.str();
	}
	return text;
}

std::string withSettableFireLevel(std::string pieces)
{
	// The search is for this exact text, so a declaration spaced differently throws below instead
	// of staying a uniform.
	const std::string uniform = "uniform float uFireLevel;";
	const std::size_t at = pieces.find(uniform);
	if (at == std::string::npos)
		throw std::runtime_error("the pieces declare no uFireLevel uniform");
	pieces.replace(at, uniform.size(), "float uFireLevel;");
	return pieces;
}
