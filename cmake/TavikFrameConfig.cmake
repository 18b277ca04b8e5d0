# TavikFrameConfig.cmake — find_package(TavikFrame) gives the target
# TavikFrame::TavikFrame: the framework library, its headers and the libraries
# it stands on. A game links it and defines its own part (see MyGame.h). It
# also gives tavik_game_data(), which puts the game's Data/<number>/ beside its
# program from the standard screens' files installed with the framework
# (TAVIKFRAME_DATA_DIR: share/tavikframe/data) and the game's data folder.
include(CMakeFindDependencyMacro)
find_dependency(PkgConfig)
set(OpenGL_GL_PREFERENCE LEGACY)  # libGL.so.1, as the framework itself links
find_dependency(OpenGL)

foreach(dep GLFW:glfw3 OPENAL:openal VORBISFILE:vorbisfile "VORBIS:vorbis;ogg" DEFLATE:libdeflate FREETYPE:freetype2)
  string(REPLACE ":" ";" dep "${dep}")
  list(POP_FRONT dep prefix)
  if(NOT TARGET PkgConfig::${prefix})
    pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${dep})
  endif()
  if(NOT TARGET PkgConfig::${prefix})
    set(TavikFrame_FOUND FALSE)
    set(TavikFrame_NOT_FOUND_MESSAGE "TavikFrame needs ${dep} (pkg-config)")
    return()
  endif()
endforeach()

if(NOT TARGET TavikFrame::lodepng)
  find_library(TAVIKFRAME_LODEPNG_LIB lodepng)
  if(NOT TAVIKFRAME_LODEPNG_LIB)
    set(TavikFrame_FOUND FALSE)
    set(TavikFrame_NOT_FOUND_MESSAGE "TavikFrame needs the lodepng library")
    return()
  endif()
  add_library(TavikFrame::lodepng UNKNOWN IMPORTED)
  set_target_properties(TavikFrame::lodepng PROPERTIES IMPORTED_LOCATION ${TAVIKFRAME_LODEPNG_LIB})
endif()

include(${CMAKE_CURRENT_LIST_DIR}/TavikFrameTargets.cmake)

get_filename_component(TAVIKFRAME_DATA_DIR "${CMAKE_CURRENT_LIST_DIR}/../../../share/tavikframe/data" ABSOLUTE)
set_property(GLOBAL PROPERTY TAVIKFRAME_DATA_DIR "${TAVIKFRAME_DATA_DIR}")
include(${CMAKE_CURRENT_LIST_DIR}/TavikGameData.cmake)
