// The module, without its debug sections, is placed in the program; .incbin keeps its build
// cost nil whatever its size.
#include "host/shell_module_image.h"

#ifndef ZEPHION_SHELL_MODULE_FILE
#error "ZEPHION_SHELL_MODULE_FILE names the module to embed"
#endif

__asm__(
    ".section .rodata\n"
    ".balign 64\n"
    ".globl zephion_shell_module_begin\n"
    ".hidden zephion_shell_module_begin\n"
    "zephion_shell_module_begin:\n"
    ".incbin \"" ZEPHION_SHELL_MODULE_FILE
    "\"\n"
    ".globl zephion_shell_module_end\n"
    ".hidden zephion_shell_module_end\n"
    "zephion_shell_module_end:\n"
    ".previous\n");

extern "C" const unsigned char zephion_shell_module_begin[];
extern "C" const unsigned char zephion_shell_module_end[];

namespace zephion {

std::span<const unsigned char> shell_module_image() {
  return {zephion_shell_module_begin, zephion_shell_module_end};
}

}  // namespace zephion
