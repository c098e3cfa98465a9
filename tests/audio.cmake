# What a track tells the renderer, on tracks the tests write: loudness per band, beats and the
# fitted grid, decoding through the real ffmpeg.
add_library(audio_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/AudioFixture.cpp)
target_link_libraries(audio_fixture PUBLIC GTest::gtest)
target_include_directories(audio_fixture PUBLIC ${CMAKE_CURRENT_LIST_DIR})
emberlich_warnings(audio_fixture)

add_executable(AudioAnalysisTest ${CMAKE_CURRENT_LIST_DIR}/AudioAnalysisTest.cpp)
target_link_libraries(AudioAnalysisTest PRIVATE emberlich_tool render_tool_run audio_fixture GTest::gtest_main)
emberlich_warnings(AudioAnalysisTest)
gtest_discover_tests(AudioAnalysisTest)

# The built tool rendering the real plugin with a generated track.
add_executable(RenderAudioTest ${CMAKE_CURRENT_LIST_DIR}/RenderAudioTest.cpp)
target_link_libraries(RenderAudioTest PRIVATE render_tool_run audio_fixture GTest::gtest_main)
add_dependencies(RenderAudioTest emberlich)
emberlich_warnings(RenderAudioTest)
gtest_discover_tests(RenderAudioTest)
