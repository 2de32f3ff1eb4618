# game_drop_sources_below(<list var> <folders...>)
# Removes the files below the folders (relative to the project) from the list. Paths are
# compared as paths, not as regular expressions: a checkout may live in a folder such as
# "c++".
function(game_drop_sources_below list_var)
  set(kept)
  foreach(file IN LISTS ${list_var})
    set(below FALSE)
    foreach(dir IN LISTS ARGN)
      set(prefix "${PROJECT_SOURCE_DIR}/${dir}")
      cmake_path(IS_PREFIX prefix "${file}" NORMALIZE below)
      if(below)
        break()
      endif()
    endforeach()
    if(NOT below)
      list(APPEND kept "${file}")
    endif()
  endforeach()
  set(${list_var} "${kept}" PARENT_SCOPE)
endfunction()

# game_library(<target> DIRS <folders...> [EXCLUDE <folders...>] DEPS <targets...>)
# A static library of every .cpp below the folders (minus EXCLUDE); an INTERFACE target
# while a folder has no sources yet.
function(game_library target)
  cmake_parse_arguments(GL "" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS GL_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  game_drop_sources_below(sources ${GL_EXCLUDE})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC ${GL_DEPS})
    game_target_defaults(${target})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${GL_DEPS})
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# game_tests(<name> DIR <tests folder> [EXCLUDE <folders...>] DEPS <targets...>)
# One GoogleTest executable per library; every case runs in its own ctest process.
function(game_tests name)
  cmake_parse_arguments(GT "" "DIR" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${GT_DIR}/*.cpp)
  game_drop_sources_below(sources ${GT_EXCLUDE})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${GT_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  game_target_defaults(${name})
  # The discovered tests get their environment from a launcher: a list given as the
  # ENVIRONMENT property loses its separators on the way through discovery, so only the
  # first variable would arrive.
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_SOURCE_DIR=${PROJECT_SOURCE_DIR})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${name} TIMEOUT 120)
endfunction()
