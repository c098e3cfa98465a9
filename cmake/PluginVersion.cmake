# The plugin's version comes from project() alone: the answer hosts read through code 13
# (effect/EmberlichInfo.cpp) and, in the Windows build, the DLL's version resource.
set_property(SOURCE ${PROJECT_SOURCE_DIR}/effect/EmberlichInfo.cpp APPEND PROPERTY COMPILE_DEFINITIONS
	EMBERLICH_VERSION_MAJOR=${PROJECT_VERSION_MAJOR} EMBERLICH_VERSION_MINOR=${PROJECT_VERSION_MINOR})

# Windows versions have four numbers; parts the project leaves out are 0. EMBERLICH_FILE_VERSION
# ("1.1.0.0") is also what the Linux test of the resource expects.
set(emberlich_rc_parts "")
foreach(part MAJOR MINOR PATCH TWEAK)
	if("${PROJECT_VERSION_${part}}" STREQUAL "")
		list(APPEND emberlich_rc_parts 0)
	else()
		list(APPEND emberlich_rc_parts ${PROJECT_VERSION_${part}})
	endif()
endforeach()
list(JOIN emberlich_rc_parts "," emberlich_rc_numbers)
list(JOIN emberlich_rc_parts "." EMBERLICH_FILE_VERSION)

if(WIN32)
	enable_language(RC)
	configure_file(${CMAKE_CURRENT_LIST_DIR}/EmberlichVersion.rc.in
		${PROJECT_BINARY_DIR}/generated/EmberlichVersion.rc @ONLY)
	target_sources(Emberlich PRIVATE ${PROJECT_BINARY_DIR}/generated/EmberlichVersion.rc)
endif()
