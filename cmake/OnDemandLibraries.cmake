# The game executable reaches some shared libraries (SDL2, SDL2_ttf, libsndfile: the list in
# app/on_demand_symbols.txt) through small jumps of its own, one per function it calls: the
# first call of a library's function loads that library (dlopen) and points all its jumps at
# the real functions. A headless run that neither draws nor plays sound starts without them
# and their dozens of dependencies. A function missing from the list still links against its
# library directly (the game then names that library as needed again, and works as before).
function(game_on_demand_libraries target list)
  file(STRINGS ${list} lines REGEX "^(\\[[^]]+\\]|[A-Za-z_][A-Za-z0-9_]*)$")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/generated/on_demand_jumps.s")
  set(jumps "")
  set(slots "")
  set(names "")
  set(table "")
  set(owners "")
  set(libraries "")
  set(library_table "")
  set(library -1)
  set(i 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^\\[(.+)\\]$")
      math(EXPR library "${library} + 1")
      string(APPEND libraries ".Llibrary_${library}: .asciz \"${CMAKE_MATCH_1}\"\n")
      string(APPEND library_table "  .quad .Llibrary_${library}\n")
      continue()
    endif()
    if(library LESS 0)
      message(FATAL_ERROR "${list}: ${line} comes before the first [library] line")
    endif()
    math(EXPR offset "${i} * 8")
    string(APPEND jumps
      "  .globl ${line}\n  .hidden ${line}\n  .type ${line}, @function\n${line}:\n"
      "  jmp *game_on_demand_slots+${offset}(%rip)\n.Lfirst_${i}:\n  pushq $${i}\n  jmp .Lload\n")
    string(APPEND slots "  .quad .Lfirst_${i}\n")
    string(APPEND names ".Lname_${i}: .asciz \"${line}\"\n")
    string(APPEND table "  .quad .Lname_${i}\n")
    string(APPEND owners "  .byte ${library}\n")
    math(EXPR i "${i} + 1")
  endforeach()
  math(EXPR library_count "${library} + 1")
  file(CONFIGURE OUTPUT ${out} @ONLY CONTENT [=[
# Made by cmake/OnDemandLibraries.cmake from app/on_demand_symbols.txt; do not edit.
  .text
@jumps@
# The first call of a function: keep the arguments, load its library, go on to the real one.
.Lload:
  pushq %rdi
  pushq %rsi
  pushq %rdx
  pushq %rcx
  pushq %r8
  pushq %r9
  pushq %rax
  subq $136, %rsp
  movdqu %xmm0, 0(%rsp)
  movdqu %xmm1, 16(%rsp)
  movdqu %xmm2, 32(%rsp)
  movdqu %xmm3, 48(%rsp)
  movdqu %xmm4, 64(%rsp)
  movdqu %xmm5, 80(%rsp)
  movdqu %xmm6, 96(%rsp)
  movdqu %xmm7, 112(%rsp)
  movq 192(%rsp), %rdi
  call game_on_demand_load
  movdqu 0(%rsp), %xmm0
  movdqu 16(%rsp), %xmm1
  movdqu 32(%rsp), %xmm2
  movdqu 48(%rsp), %xmm3
  movdqu 64(%rsp), %xmm4
  movdqu 80(%rsp), %xmm5
  movdqu 96(%rsp), %xmm6
  movdqu 112(%rsp), %xmm7
  addq $136, %rsp
  popq %rax
  popq %r9
  popq %r8
  popq %rcx
  popq %rdx
  popq %rsi
  popq %rdi
  popq %r11
  leaq game_on_demand_slots(%rip), %r10
  jmp *(%r10,%r11,8)

  .data
  .p2align 3
  .globl game_on_demand_slots
  .hidden game_on_demand_slots
game_on_demand_slots:
@slots@
  .section .rodata
@names@
@libraries@
  .globl game_on_demand_library_of
  .hidden game_on_demand_library_of
game_on_demand_library_of:
@owners@
  .p2align 2
  .globl game_on_demand_count
  .hidden game_on_demand_count
game_on_demand_count:
  .long @i@
  .globl game_on_demand_library_count
  .hidden game_on_demand_library_count
game_on_demand_library_count:
  .long @library_count@
  .section .data.rel.ro, "aw"
  .p2align 3
  .globl game_on_demand_names
  .hidden game_on_demand_names
game_on_demand_names:
@table@
  .globl game_on_demand_libraries
  .hidden game_on_demand_libraries
game_on_demand_libraries:
@library_table@
  .section .note.GNU-stack, "", @progbits
]=])
  target_sources(${target} PRIVATE ${out} ${PROJECT_SOURCE_DIR}/app/on_demand_libraries.cpp)
  # The target's defines, include folders and C++ flags reach the assembler too; clang warns
  # that it does not use them (an error with warnings as errors).
  set_source_files_properties(${out} PROPERTIES
    COMPILE_OPTIONS "$<$<COMPILE_LANG_AND_ID:ASM,Clang>:-Wno-unused-command-line-argument>")
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  # Libraries no code of the game needs (those reached through the jumps) are not named.
  target_link_options(${target} PRIVATE -Wl,--as-needed)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
endfunction()
