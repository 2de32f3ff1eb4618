# The game executable reaches SDL2 and SDL2_ttf through small jumps of its own, one per function
# it calls (app/sdl_on_demand_symbols.txt): the first call loads both libraries (dlopen) and
# points every jump at the real function. A headless run that needs no SDL does not load SDL
# and its fifty dependencies at start-up. A function missing from the list still links against
# SDL directly (the game then names SDL as a needed library again, and works as before).
function(game_sdl_on_demand target list)
  file(STRINGS ${list} lines REGEX "^[A-Za-z_][A-Za-z0-9_]*$")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/generated/sdl_on_demand_jumps.s")
  set(jumps "")
  set(slots "")
  set(names "")
  set(table "")
  set(i 0)
  foreach(name IN LISTS lines)
    math(EXPR offset "${i} * 8")
    string(APPEND jumps
      "  .globl ${name}\n  .hidden ${name}\n  .type ${name}, @function\n${name}:\n"
      "  jmp *game_sdl_slots+${offset}(%rip)\n.Lfirst_${i}:\n  pushq $${i}\n  jmp .Lload\n")
    string(APPEND slots "  .quad .Lfirst_${i}\n")
    string(APPEND names ".Lname_${i}: .asciz \"${name}\"\n")
    string(APPEND table "  .quad .Lname_${i}\n")
    math(EXPR i "${i} + 1")
  endforeach()
  file(CONFIGURE OUTPUT ${out} @ONLY CONTENT [=[
# Made by cmake/SdlOnDemand.cmake from app/sdl_on_demand_symbols.txt; do not edit.
  .text
@jumps@
# The first call of any function: keep the arguments, load SDL, then go on to the real one.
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
  call game_sdl_load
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
  leaq game_sdl_slots(%rip), %r10
  jmp *(%r10,%r11,8)

  .data
  .p2align 3
  .globl game_sdl_slots
  .hidden game_sdl_slots
game_sdl_slots:
@slots@
  .section .rodata
@names@
  .section .data.rel.ro, "aw"
  .p2align 3
  .globl game_sdl_names
  .hidden game_sdl_names
game_sdl_names:
@table@
  .globl game_sdl_count
  .hidden game_sdl_count
  .p2align 2
game_sdl_count:
  .long @i@
  .section .note.GNU-stack, "", @progbits
]=])
  target_sources(${target} PRIVATE ${out} ${PROJECT_SOURCE_DIR}/app/sdl_on_demand.cpp)
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  # Libraries no code of the game needs (SDL, reached through the jumps) are not named.
  target_link_options(${target} PRIVATE -Wl,--as-needed)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
endfunction()
