# cmake -DTOOL=<emberlich> -DVERSION=<x.y> -DHELP2MAN=<help2man> -DEXTRA=<sections.h2m> -DOUTPUT=<emberlich.1>
#       -P ManPageScript.cmake
# The man page, made from the tool's own help so it never drifts: help2man reads the top-level
# --help, and every command's --help follows as a section of its own, kept as printed. EXTRA holds
# the sections written by hand: examples, exit status, files, see also.
get_filename_component(work_dir "${OUTPUT}" DIRECTORY)
set(include_file "${work_dir}/emberlich-commands.h2m")
set(text "[NAME]\nemberlich \\- render the Emberlich fire plugin: stills, clips, contact sheets and a live view\n")
foreach(command info render sheet analyse view join)
	execute_process(COMMAND "${TOOL}" ${command} --help OUTPUT_VARIABLE help RESULT_VARIABLE failed)
	if(failed)
		message(FATAL_ERROR "${TOOL} ${command} --help failed")
	endif()
	# roff: a backslash is \e, and a line starting with a dot or quote would be a request.
	string(REPLACE "\\" "\\e" help "${help}")
	string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
	string(APPEND text "[COMMAND ${command}]\n.nf\n${help}\n.fi\n")
endforeach()
file(READ "${EXTRA}" extra)
string(APPEND text "${extra}")
file(WRITE "${include_file}" "${text}")
execute_process(
	COMMAND "${HELP2MAN}" --no-info --no-discard-stderr --version-string=${VERSION}
		--section=1 --source=Emberlich --include=${include_file} --output=${OUTPUT} "${TOOL}"
	RESULT_VARIABLE failed)
if(failed)
	message(FATAL_ERROR "help2man failed")
endif()
