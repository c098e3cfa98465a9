# EMBERLICH_SANITIZE: every target built with AddressSanitizer and UndefinedBehaviorSanitizer,
# stopping at the first report. EMBERLICH_FUZZER (clang only) adds the libFuzzer target over
# plugMain (tests/fuzz/tests.cmake) and implies the sanitizers.
option(EMBERLICH_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(EMBERLICH_FUZZER "Build the libFuzzer target over plugMain (clang; implies EMBERLICH_SANITIZE)" OFF)

if(EMBERLICH_FUZZER)
	if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
		message(FATAL_ERROR "EMBERLICH_FUZZER needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
	endif()
	set(EMBERLICH_SANITIZE ON CACHE BOOL "" FORCE)
endif()

if(EMBERLICH_SANITIZE)
	if(WIN32)
		message(FATAL_ERROR "EMBERLICH_SANITIZE is for the Linux build")
	endif()
	add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
	add_link_options(-fsanitize=address,undefined)
endif()
