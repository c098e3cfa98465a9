# The Windows DLL: cross-built with mingw-w64 into <build>/windows, its PE tables checked, and
# run under Wine through WGL by the Windows test host, whose frames must match the same host
# session on Linux. Label "windows"; EMBERLICH_SKIP_WINDOWS=1 scripts/test.sh leaves it out.
# The sanitizer build does not run them, so it does not build them either.
if(EMBERLICH_SANITIZE)
	return()
endif()
set(windows_build ${CMAKE_BINARY_DIR}/windows)
set(wine_frames ${CMAKE_BINARY_DIR}/wine-frames)

add_test(NAME WindowsDll.CrossBuildsWithMingw
	COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-windows.sh ${windows_build})
# The chain of Windows tests is long: a high COST starts it early.
set_tests_properties(WindowsDll.CrossBuildsWithMingw PROPERTIES
	FIXTURES_SETUP windows_dll LABELS windows COST 900)

# The same DLL built in a second folder must be the same file, byte for byte. Run here, beside
# the other tests, rather than by the release check, which then finds both builds up to date.
add_test(NAME WindowsDll.BuildsTheSameInAnotherFolder
	COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-reproducible-dll.sh ${windows_build} ${CMAKE_BINARY_DIR}/windows-repro)
set_tests_properties(WindowsDll.BuildsTheSameInAnotherFolder PROPERTIES
	FIXTURES_REQUIRED windows_dll LABELS windows COST 800)

find_program(MINGW_OBJDUMP x86_64-w64-mingw32-objdump)
if(NOT MINGW_OBJDUMP)
	# Not installed yet: the tests say so when they run.
	set(MINGW_OBJDUMP x86_64-w64-mingw32-objdump)
endif()
emberlich_test(DllBinaryTest
	DEFINES WINDOWS_DLL_PATH="${windows_build}/Emberlich.dll" MINGW_OBJDUMP="${MINGW_OBJDUMP}"
	PROPERTIES FIXTURES_REQUIRED windows_dll LABELS windows)

add_test(NAME WindowsDll.RunsUnderWineThroughWglKeepingTheHostRules
	COMMAND ${PROJECT_SOURCE_DIR}/scripts/test-windows.sh ${windows_build} ${wine_frames})
set_tests_properties(WindowsDll.RunsUnderWineThroughWglKeepingTheHostRules PROPERTIES
	FIXTURES_REQUIRED windows_dll FIXTURES_SETUP wine_frames LABELS windows COST 850)

emberlich_test(WineRenderTest PLUGIN LIST_AT_TEST_TIME
	SOURCES ${CMAKE_CURRENT_LIST_DIR}/HostSession.cpp ${CMAKE_CURRENT_LIST_DIR}/PamImage.cpp
	DEFINES WINE_FRAMES_DIR="${wine_frames}"
	PROPERTIES FIXTURES_REQUIRED wine_frames LABELS windows)
target_include_directories(WineRenderTest PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The thumbnail and the version resource the Windows host read from the DLL under Wine.
emberlich_test(WineResourcesTest LIBS emberlich_tool
	SOURCES ${CMAKE_CURRENT_LIST_DIR}/PamImage.cpp
	DEFINES WINE_FRAMES_DIR="${wine_frames}" EMBERLICH_THUMBNAIL_PNG="${PROJECT_SOURCE_DIR}/effect/thumbnail.png"
		EMBERLICH_FILE_VERSION="${EMBERLICH_FILE_VERSION}"
	PROPERTIES FIXTURES_REQUIRED wine_frames LABELS windows)
target_include_directories(WineResourcesTest PRIVATE ${CMAKE_CURRENT_LIST_DIR})
