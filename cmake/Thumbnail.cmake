# The picture hosts show for the plugin in their browsers (code 42): effect/thumbnail.png, made
# again only on purpose by scripts/make-thumbnail.sh, embedded into the effect as RGBA bytes.
include(${CMAKE_CURRENT_LIST_DIR}/EmbedPicture.cmake)
embed_picture(${PROJECT_BINARY_DIR}/generated/Thumbnail.cpp emberlich thumbnail
	${PROJECT_SOURCE_DIR}/effect/thumbnail.png)
target_sources(emberlich_core PRIVATE ${PROJECT_BINARY_DIR}/generated/Thumbnail.cpp)
