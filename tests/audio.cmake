# What a track tells the renderer, on tracks the tests write: loudness per band, beats and the
# fitted grid, decoding through the real ffmpeg.
add_library(audio_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/AudioFixture.cpp)
target_link_libraries(audio_fixture PUBLIC GTest::gtest)
target_include_directories(audio_fixture PUBLIC ${CMAKE_CURRENT_LIST_DIR})
emberlich_warnings(audio_fixture)

emberlich_test(AudioAnalysisTest LIBS emberlich_tool render_tool_run audio_fixture)

# The built tool rendering the real plugin with a generated track.
emberlich_test(RenderAudioTest TOOL LIBS audio_fixture planned_values)

# `emberlich analyse` through the built tool: the table, the picture and the refusals.
emberlich_test(AnalyseCommandTest TOOL LIBS audio_fixture)

# --audio-map and --beat-map through the built tool: what the plugin receives and how it looks.
emberlich_test(RenderAudioMapsTest TOOL LIBS audio_fixture planned_values)
