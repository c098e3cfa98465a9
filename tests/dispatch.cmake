add_executable(DispatchKitTest ${CMAKE_CURRENT_LIST_DIR}/DispatchKitTest.cpp)
target_link_libraries(DispatchKitTest PRIVATE fxkit GTest::gtest_main)
emberlich_warnings(DispatchKitTest)
gtest_discover_tests(DispatchKitTest)
