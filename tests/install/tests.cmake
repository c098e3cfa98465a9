# The installed tree: `cmake --install` into a prefix that is then moved, and the tool rendering
# from there with the plugin found beside it.
add_test(NAME Install.MovedTreeRendersFromAnotherFolder
	COMMAND ${CMAKE_CURRENT_LIST_DIR}/MovedTreeRenders.sh ${CMAKE_BINARY_DIR})
