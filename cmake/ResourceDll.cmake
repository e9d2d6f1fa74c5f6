# SPDX-License-Identifier: MIT
# Resource-only Windows DLLs (our plug-ins and the program's own resources), built with MinGW.

find_program(RUVEZO_WINDRES i686-w64-mingw32-windres REQUIRED)
find_program(RUVEZO_MINGW_LD i686-w64-mingw32-ld REQUIRED)

# ruvezo_add_resource_dll(TARGET name OUTPUT path.dll RC file.rc DEPENDS files...
#                         [INCLUDE_DIRS dirs...])
#   TARGET        custom target (part of ALL) that builds the DLL; depend on it to order builds.
#   OUTPUT        the DLL; a relative path lands in ${RUVEZO_OUTPUT_DIR} (bin/, beside the
#                 executable), where the program looks for plug-ins.
#   RC            the resource script, UTF-8, run through the C preprocessor (no windows.h: use
#                 numbers or our own headers of ids).
#   DEPENDS       every file the script pulls in (bitmaps, WAVEs, headers): windres writes no
#                 dependency file, so anything not listed here does not trigger a rebuild.
#   INCLUDE_DIRS  where #include and resource file names are looked up, after the script's folder.
# The DLL has no code, no entry point and no timestamp, so builds are byte-identical.
function(ruvezo_add_resource_dll)
  cmake_parse_arguments(R "" "TARGET;OUTPUT;RC" "DEPENDS;INCLUDE_DIRS" ${ARGN})
  if(NOT R_TARGET OR NOT R_OUTPUT OR NOT R_RC)
    message(FATAL_ERROR "ruvezo_add_resource_dll needs TARGET, OUTPUT and RC")
  endif()
  get_filename_component(rc ${R_RC} ABSOLUTE)
  get_filename_component(rc_dir ${rc} DIRECTORY)
  if(IS_ABSOLUTE ${R_OUTPUT})
    set(output ${R_OUTPUT})
  else()
    set(output ${RUVEZO_OUTPUT_DIR}/${R_OUTPUT})
  endif()
  get_filename_component(output_dir ${output} DIRECTORY)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/${R_TARGET}.res.o)
  set(includes -I ${rc_dir})
  foreach(dir IN LISTS R_INCLUDE_DIRS)
    get_filename_component(dir ${dir} ABSOLUTE)
    list(APPEND includes -I ${dir})
  endforeach()
  set(depends)
  foreach(file IN LISTS R_DEPENDS)
    get_filename_component(file ${file} ABSOLUTE)
    list(APPEND depends ${file})
  endforeach()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND ${RUVEZO_WINDRES} --preprocessor=cpp -c 65001 ${includes} -O coff -o ${object} ${rc}
    COMMAND ${RUVEZO_MINGW_LD} --dll -e 0 -s --subsystem windows --no-insert-timestamp
            -o ${output} ${object}
    DEPENDS ${rc} ${depends}
    BYPRODUCTS ${object}
    WORKING_DIRECTORY ${rc_dir}
    COMMENT "Building resource DLL ${output}"
    VERBATIM)
  add_custom_target(${R_TARGET} ALL DEPENDS ${output})
endfunction()
