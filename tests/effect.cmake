# The effect in-process: its pure frame set-up, then its GL resources and frames on the real driver.
add_executable(FrameSetupTest ${CMAKE_CURRENT_LIST_DIR}/FrameSetupTest.cpp)
target_link_libraries(FrameSetupTest PRIVATE emberlich_core GTest::gtest_main)
emberlich_warnings(FrameSetupTest)
gtest_discover_tests(FrameSetupTest)

add_gl_test(EffectResourcesTest ${CMAKE_CURRENT_LIST_DIR}/EffectResourcesTest.cpp)
target_link_libraries(EffectResourcesTest PRIVATE emberlich_core)

add_gl_test(EffectUniformsTest ${CMAKE_CURRENT_LIST_DIR}/EffectUniformsTest.cpp)
target_link_libraries(EffectUniformsTest PRIVATE emberlich_core)

add_executable(FlameClockTest ${CMAKE_CURRENT_LIST_DIR}/FlameClockTest.cpp)
target_link_libraries(FlameClockTest PRIVATE emberlich_core GTest::gtest_main)
emberlich_warnings(FlameClockTest)
gtest_discover_tests(FlameClockTest)
