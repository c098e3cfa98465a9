# The scripts that run the tool for people: the render farm on GNU parallel, the audio strip.
emberlich_test(RenderFarmTest TOOL LIBS audio_fixture DEFINES EMBERLICH_TOOL_PATH="$<TARGET_FILE:emberlich>"
	EMBERLICH_FARM_PATH="${CMAKE_BINARY_DIR}/tools/emberlich-farm")
# The picture of the fire coming in with a track: a render and an analysis of the same track.
emberlich_test(AudioStripTest TOOL DEFINES EMBERLICH_TOOL_PATH="$<TARGET_FILE:emberlich>")
