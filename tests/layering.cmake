# Includes run one way: ffgl/ includes nothing from fx/, effect/, host/ or tools/, and fx/ nothing
# from effect/, host/ or tools/.
add_test(NAME IncludeLayers.NothingIncludesUpward
	COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/IncludeLayers.sh ${PROJECT_SOURCE_DIR})

# The check itself, on a tree with one upward include in each ruled folder: both are listed.
set(upward_tree ${CMAKE_CURRENT_BINARY_DIR}/include-layers-upward)
file(WRITE ${upward_tree}/ffgl/Dispatch.cpp "#include \"fx/gl/GlApi.h\"\n")
file(WRITE ${upward_tree}/fx/Plugin.h "#pragma once\n#  include <effect/Emberlich.h>\n")
add_test(NAME IncludeLayers.UpwardIncludesAreListed
	COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/IncludeLayers.sh ${upward_tree})
set_tests_properties(IncludeLayers.UpwardIncludesAreListed PROPERTIES
	PASS_REGULAR_EXPRESSION "ffgl/Dispatch.cpp:1:[^\n]*fx/gl/GlApi.h\"\n(.|\n)*fx/Plugin.h:2:#  include <effect/")
