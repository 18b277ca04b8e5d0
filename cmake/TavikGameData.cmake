# TavikGameData.cmake — tavik_game_data(): a game's Data/<number>/ beside its
# program, put together from the framework's own files (the standard screens'
# font, art and sounds: the framework's data/ folder, installed as
# share/tavikframe/data) and the game's own data folder. Included by the
# framework's CMakeLists.txt and by the installed TavikFrameConfig.cmake, so a
# game has it whichever way it finds the framework.
#
#   tavik_game_data(<target> <number> [<folder>])
#
# <folder> (relative to the calling CMakeLists.txt) holds what the game adds to
# Data/<number>/; without it the game gets the framework's files alone. A file there that has the name of one of the framework's
# replaces it, so a game can restyle a standard screen. Data/<number>/ goes
# where <target>'s program goes (its RUNTIME_OUTPUT_DIRECTORY, so set that
# first): the game reads it from beside its executable. Every file has a copy
# rule of its own, so a changed file is copied again at the next build; a file
# added to either folder is picked up when the build next checks the globs.
#
# Beside it, Data/<number>.sources names the two folders, the game's first:
# the program's --watch follows the files there, the ones a game maker edits.
# Nothing else reads it, and a package takes Data/<number>/ alone.

function(tavik_game_data target number)
  set(folder "${ARGV2}")
  if(NOT TARGET ${target})
    message(FATAL_ERROR "tavik_game_data: no target '${target}'")
  endif()
  if(NOT number MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "tavik_game_data: the game number must be a whole number above 0, not '${number}'")
  endif()
  if(ARGC GREATER 2)
    get_filename_component(folder "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT IS_DIRECTORY "${folder}")
      message(FATAL_ERROR "tavik_game_data: no data folder '${folder}'")
    endif()
  endif()
  get_property(framework GLOBAL PROPERTY TAVIKFRAME_DATA_DIR)
  if(NOT IS_DIRECTORY "${framework}")
    message(FATAL_ERROR "tavik_game_data: the framework's data folder '${framework}' is missing")
  endif()
  get_target_property(home ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT home)
    set(home "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  set(out "${home}/Data/${number}")

  file(GLOB_RECURSE theirs LIST_DIRECTORIES false RELATIVE "${framework}" CONFIGURE_DEPENDS "${framework}/*")
  set(ours "")
  if(ARGC GREATER 2)
    file(GLOB_RECURSE ours LIST_DIRECTORIES false RELATIVE "${folder}" CONFIGURE_DEPENDS "${folder}/*")
  endif()
  set(copies "")
  foreach(name IN LISTS theirs ours)
    if(name IN_LIST ours)
      set(from "${folder}/${name}")
    else()
      set(from "${framework}/${name}")
    endif()
    if("${out}/${name}" IN_LIST copies)
      continue() # a name both have: the game's was taken above
    endif()
    add_custom_command(OUTPUT "${out}/${name}"
                       COMMAND ${CMAKE_COMMAND} -E copy "${from}" "${out}/${name}"
                       DEPENDS "${from}" VERBATIM)
    list(APPEND copies "${out}/${name}")
  endforeach()
  set(sources "# The folders Data/${number}/ is put together from, the first that has a file giving it\n")
  if(ARGC GREATER 2)
    string(APPEND sources "${folder}\n")
  endif()
  string(APPEND sources "${framework}\n")
  set(list_file "${home}/Data/${number}.sources")
  set(before "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" before)
  endif()
  if(NOT before STREQUAL sources)
    file(WRITE "${list_file}" "${sources}")
  endif()
  add_custom_target(${target}_data DEPENDS ${copies})
  add_dependencies(${target} ${target}_data)
  # In the browser the program is a page with Data/<number>/ packed beside it.
  if(COMMAND tavik_web_page)
    tavik_web_page(${target} ${number} "${out}")
  endif()

  # Built for Windows by ./tavik package --windows, the program carries the
  # icon and version information of the resource script the packager wrote
  # into TAVIK_WINDOWS_RESOURCES (<target>.rc), and is a windowed program:
  # started from Explorer, it opens no console beside the game.
  if(WIN32 AND TAVIK_WINDOWS_RESOURCES AND EXISTS "${TAVIK_WINDOWS_RESOURCES}/${target}.rc")
    enable_language(RC)
    target_sources(${target} PRIVATE "${TAVIK_WINDOWS_RESOURCES}/${target}.rc")
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  endif()
endfunction()
