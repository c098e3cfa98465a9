# embed_picture(<output.cpp> <namespace> <symbol> <picture.png>)
# Generates a source file defining `<namespace>::<symbol>Rgba` (RGBA8 bytes, rows top to bottom)
# and `<symbol>Width`, `<symbol>Height` from a PNG written by scripts/make-thumbnail.sh; see
# EmbedPictureScript.cmake for which PNGs it reads and why no image library is involved.
function(embed_picture output namespace symbol picture)
	add_custom_command(
		OUTPUT ${output}
		COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DNAMESPACE=${namespace} -DSYMBOL=${symbol}
			-DINPUT=${picture} -P ${PROJECT_SOURCE_DIR}/cmake/EmbedPictureScript.cmake
		DEPENDS ${picture} ${PROJECT_SOURCE_DIR}/cmake/EmbedPictureScript.cmake
		COMMENT "Embedding ${symbol}"
		VERBATIM)
endfunction()
