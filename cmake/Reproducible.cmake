# The Windows DLL is made the same, byte for byte, by every build of one commit, whatever folders
# the source and the build sit in, so a released DLL can be checked against its commit
# (scripts/check-reproducible-dll.sh). The linker leaves the PE header's link time at zero; GCC
# writes the source folder as "." and the build folder as "build" wherever it records a path
# (__FILE__, debug information); and a __DATE__ or __TIME__ is an error, not a warning.
# Included before any target is made, so every object of the DLL is compiled this way.
if(WIN32)
	# The build folder's map comes last: it wins for a build folder inside the source folder.
	add_compile_options(
		"$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
		"$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>"
		"$<$<COMPILE_LANGUAGE:C,CXX>:-Werror=date-time>")
	add_link_options(LINKER:--no-insert-timestamp)
endif()
