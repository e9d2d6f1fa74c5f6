// SPDX-License-Identifier: MIT
// Embeds the program's resource DLL and opens it through the same reader as any plug-in.
#include "resources/ProgramResources.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

// The DLL's bytes, placed in read-only data by the assembler.
asm(".section .rodata.ruvezo_program_dll,\"a\"\n"
    ".balign 16\n"
    ".globl ruvezo_program_dll_begin\n"
    ".hidden ruvezo_program_dll_begin\n"
    "ruvezo_program_dll_begin:\n"
    ".incbin \"" RUVEZO_PROGRAM_DLL
    "\"\n"
    ".globl ruvezo_program_dll_end\n"
    ".hidden ruvezo_program_dll_end\n"
    "ruvezo_program_dll_end:\n"
    ".previous\n");
extern "C" const std::uint8_t ruvezo_program_dll_begin[];
extern "C" const std::uint8_t ruvezo_program_dll_end[];

TModuleHandle ProgramResourceModule() {
  static const std::unique_ptr<ResourceModule> module = [] {
    std::string error;
    auto opened = ResourceModule::OpenImage(
        std::span(ruvezo_program_dll_begin, ruvezo_program_dll_end), &error);
    if (!opened)
      std::fprintf(stderr, "The program's own resources did not load: %s\n", error.c_str());
    return opened;
  }();
  return module.get();
}
