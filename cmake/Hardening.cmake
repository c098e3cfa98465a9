# The Linux binaries as Debian builds its own: checked string and memory calls where the size is
# known, and every symbol bound at load with a read-only relocation table afterwards. Left out
# of sanitizer builds, whose runtime replaces those calls itself.
if(NOT WIN32 AND NOT EMBERLICH_SANITIZE)
	add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
	add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
