add_gl_test(DispatchKitTest ${CMAKE_CURRENT_LIST_DIR}/DispatchKitTest.cpp)
