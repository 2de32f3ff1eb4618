# Warnings and floating-point rules shared by every target. The simulation must give
# bit-identical results, so no fused multiply-add contraction and never fast-math.
set(GAME_WARNINGS -Wall -Wextra)
if(GAME_WERROR)
  list(APPEND GAME_WARNINGS -Werror)
endif()
set(GAME_FP_FLAGS -ffp-contract=off -fno-fast-math)

# Reuse compiled objects across build folders and work trees when ccache is installed.
find_program(GAME_CCACHE ccache)
if(GAME_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${GAME_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${GAME_CCACHE})
endif()

if(GAME_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # The instrumentation misleads GCC's flow analysis into false maybe-uninitialized reports
  # (in the standard library's regex, for one); the Release build still treats them as errors.
  if(GAME_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-error=maybe-uninitialized)
  endif()
  add_link_options(-fsanitize=address,undefined)
  # Line tables are enough for the sanitizers' stack traces; full debug info in every test
  # executable of this build would take tens of gigabytes of disk.
  add_compile_options(-g1)
endif()

function(game_target_defaults target)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE ${GAME_WARNINGS} ${GAME_FP_FLAGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()
