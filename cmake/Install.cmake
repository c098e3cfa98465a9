# What `cmake --install` lays out, relative to the prefix, so the tree can be moved anywhere:
#   bin/emberlich                       the tool; finds its plugin at ../lib/emberlich/
#   bin/emberlich-farm                  the render farm on GNU parallel; finds the tool beside it
#   lib/emberlich/Emberlich.so          the plugin
#   share/emberlich/presets/*.json      named looks for --preset
#   share/doc/emberlich/                the README's user part, licences, changelog, the guide
#   share/man/man1/emberlich.1          the man pages, made from the commands' help
#   share/man/man1/emberlich-farm.1
#   share/applications/emberlich.desktop          the live view in the desktop's menu
#   share/icons/hicolor/SIZE/apps/emberlich.png   its icon, cut from the plugin's thumbnail
set(EMBERLICH_DOC_DIR share/doc/emberlich)

install(TARGETS Emberlich LIBRARY DESTINATION lib/emberlich)
if(TARGET emberlich)
	install(TARGETS emberlich RUNTIME DESTINATION bin)
	install(PROGRAMS ${PROJECT_BINARY_DIR}/tools/emberlich-farm DESTINATION bin)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/presets/ DESTINATION share/emberlich/presets
	FILES_MATCHING PATTERN "*.json")
# The installed README is the user's part of the repository's: everything before building from
# source, which only a checkout can do.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
string(FIND "${readme}" "\n## Building from source" building_at)
if(building_at EQUAL -1)
	message(FATAL_ERROR "README.md has no '## Building from source' section to leave out of the install")
endif()
math(EXPR building_at "${building_at} + 1")
string(SUBSTRING "${readme}" 0 ${building_at} readme)
file(WRITE ${PROJECT_BINARY_DIR}/install/README.md "${readme}")
install(FILES
	${PROJECT_BINARY_DIR}/install/README.md
	${PROJECT_SOURCE_DIR}/LICENSE
	${PROJECT_SOURCE_DIR}/THIRD_PARTY_NOTICES.md
	${PROJECT_SOURCE_DIR}/CHANGELOG.md
	DESTINATION ${EMBERLICH_DOC_DIR})
# The user's docs; those about building, testing and the source stay in the checkout.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${EMBERLICH_DOC_DIR}/docs
	FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "*.json"
	PATTERN "building.md" EXCLUDE PATTERN "architecture.md" EXCLUDE
	PATTERN "beat-bench.md" EXCLUDE PATTERN "macos.md" EXCLUDE)

find_program(HELP2MAN help2man)
if(TARGET emberlich AND HELP2MAN)
	set(man_page ${PROJECT_BINARY_DIR}/man/emberlich.1)
	add_custom_command(OUTPUT ${man_page}
		COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
		COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:emberlich> -DVERSION=${PROJECT_VERSION}
			-DHELP2MAN=${HELP2MAN} -DEXTRA=${PROJECT_SOURCE_DIR}/docs/man-sections.h2m -DOUTPUT=${man_page}
			-P ${PROJECT_SOURCE_DIR}/cmake/ManPageScript.cmake
		DEPENDS emberlich ${PROJECT_SOURCE_DIR}/cmake/ManPageScript.cmake ${PROJECT_SOURCE_DIR}/docs/man-sections.h2m
		COMMENT "Making the man page with help2man"
		VERBATIM)
	set(farm_man_page ${PROJECT_BINARY_DIR}/man/emberlich-farm.1)
	add_custom_command(OUTPUT ${farm_man_page}
		COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
		COMMAND ${HELP2MAN} --no-info --section=1 --source=Emberlich
			"--name=spread an emberlich render over many job slots with GNU parallel"
			--output=${farm_man_page} ${PROJECT_BINARY_DIR}/tools/emberlich-farm
		DEPENDS ${PROJECT_SOURCE_DIR}/tools/farm/emberlich-farm.in
		COMMENT "Making the render farm's man page with help2man"
		VERBATIM)
	add_custom_target(emberlich_man ALL DEPENDS ${man_page} ${farm_man_page})
	install(FILES ${man_page} ${farm_man_page} DESTINATION share/man/man1)
elseif(TARGET emberlich)
	message(WARNING "help2man not found (Debian: help2man); the install has no man page")
endif()

# The menu entry starts the live view; its icon is the square around the skull in the picture
# hosts show for the plugin, at the sizes menus and launchers ask for most.
if(TARGET emberlich)
	install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/emberlich.desktop DESTINATION share/applications)
	find_program(FFMPEG ffmpeg)
	if(FFMPEG)
		set(icons "")
		foreach(size 48 128)
			set(icon ${PROJECT_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/emberlich.png)
			add_custom_command(OUTPUT ${icon}
				COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/hicolor/${size}x${size}/apps
				COMMAND ${FFMPEG} -hide_banner -loglevel error -y -i ${PROJECT_SOURCE_DIR}/effect/thumbnail.png
					-vf crop=120:120:30:0,scale=${size}:${size}:flags=lanczos -frames:v 1 -update 1 ${icon}
				DEPENDS ${PROJECT_SOURCE_DIR}/effect/thumbnail.png
				COMMENT "Cutting the ${size}x${size} icon from the thumbnail"
				VERBATIM)
			list(APPEND icons ${icon})
		endforeach()
		add_custom_target(emberlich_icons ALL DEPENDS ${icons})
		install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/ DESTINATION share/icons)
	else()
		message(WARNING "ffmpeg not found (Debian: ffmpeg); the install has no icon for the menu entry")
	endif()
endif()
