# The GL wrappers a frame draws with (Texture, RenderTarget, DrawState), on the real driver.
add_gl_test(drawstate_test
	${CMAKE_CURRENT_LIST_DIR}/TextureTest.cpp
	${CMAKE_CURRENT_LIST_DIR}/RenderTargetTest.cpp
	${CMAKE_CURRENT_LIST_DIR}/DrawStateTest.cpp)
