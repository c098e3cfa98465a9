# cmake -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=... -P BuildCommitScript.cmake
# Writes the tool's version line: the project version, and the commit when the source is a git
# checkout (with "-dirty" for uncommitted changes). The file is rewritten only when the line
# changes, so a build after an unrelated commit relinks the tool and nothing else.
set(line "${VERSION}")
find_program(GIT_EXECUTABLE git)
if(GIT_EXECUTABLE AND EXISTS "${SOURCE_DIR}/.git")
	execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12 --match=NeVeRmAtCh
		OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
	if(NOT failed AND commit)
		set(line "${VERSION} (commit ${commit})")
	endif()
endif()
set(text "// Generated at build time; see cmake/BuildCommitScript.cmake.\nnamespace tools {\nextern const char kToolVersion[] = \"${line}\";\n}\n")
if(EXISTS "${OUTPUT}")
	file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL text)
	file(WRITE "${OUTPUT}" "${text}")
endif()
