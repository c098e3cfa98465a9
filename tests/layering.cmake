# Includes run one way: between the plugin's folders (ffgl/ under fx/ under effect/), from host/
# to the ABI alone, and between the tool's folders as tests/IncludeLayers.sh lists them.
# Label "source": they read files and run none of our code, so the sanitizer run leaves them out.
add_test(NAME IncludeLayers.NothingIncludesUpward
	COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/IncludeLayers.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(IncludeLayers.NothingIncludesUpward PROPERTIES LABELS source)

# The check itself, on a tree with one upward include in each of the plugin's ruled folders, a
# tool folder that includes the command line from below it, a tool folder without a rule, and
# two units that include each other: all of them are listed.
set(upward_tree ${CMAKE_CURRENT_BINARY_DIR}/include-layers-upward)
file(REMOVE_RECURSE ${upward_tree})
file(WRITE ${upward_tree}/ffgl/Dispatch.cpp "#include \"fx/gl/GlApi.h\"\n")
file(WRITE ${upward_tree}/fx/Plugin.h "#pragma once\n#  include <effect/Emberlich.h>\n")
file(WRITE ${upward_tree}/tools/base/Numbers.cpp
	"#include \"tools/base/Numbers.h\"\n#include <CLI/CLI.hpp>\n#include \"tools/cli/Command.h\"\n")
file(WRITE ${upward_tree}/tools/misc/Helper.cpp "#include \"tools/base/Numbers.h\"\n")
file(WRITE ${upward_tree}/tools/params/ParamFiles.h "#pragma once\n#include \"tools/params/ParamSchedule.h\"\n")
file(WRITE ${upward_tree}/tools/params/ParamSchedule.cpp "#include \"tools/params/ParamFiles.h\"\n")
add_test(NAME IncludeLayers.WrongWayIncludesAndLoopsAreListed
	COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/IncludeLayers.sh ${upward_tree})
set_tests_properties(IncludeLayers.WrongWayIncludesAndLoopsAreListed PROPERTIES
	LABELS source
	PASS_REGULAR_EXPRESSION
	"ffgl/Dispatch.cpp:1:[^\n]*fx/gl/GlApi.h\"\n(.|\n)*fx/Plugin.h:2:#  include <effect/(.|\n)*tools/base/Numbers.cpp:3:#include \"tools/cli/Command.h\"\n(.|\n)*tools/misc/ has no rule(.|\n)*include each other:(.|\n)*tools/params/Param(Files|Schedule)")
