# The scripts that run the tool for people: the render farm on GNU parallel.
emberlich_test(RenderFarmTest TOOL LIBS audio_fixture DEFINES EMBERLICH_TOOL_PATH="$<TARGET_FILE:emberlich>")
