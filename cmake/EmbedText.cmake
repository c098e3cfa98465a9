# embed_text(<output.cpp> <namespace> <symbol> <file>...)
# Generates a source file defining `const char <namespace>::<symbol>[]`, the listed files
# joined in order, so shader texts ship inside the library and stay editable as .glsl files.
function(embed_text output namespace symbol)
	set(inputs ${ARGN})
	add_custom_command(
		OUTPUT ${output}
		COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DNAMESPACE=${namespace} -DSYMBOL=${symbol}
			"-DINPUTS=${inputs}" -P ${PROJECT_SOURCE_DIR}/cmake/EmbedTextScript.cmake
		DEPENDS ${inputs} ${PROJECT_SOURCE_DIR}/cmake/EmbedTextScript.cmake
		COMMENT "Embedding ${symbol}"
		VERBATIM)
endfunction()
