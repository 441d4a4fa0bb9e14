# orlund_resources(target rc_file [STRINGS_ONLY] [DEFAULTS] [FUNCTION name]):
# compiles a resource script at build time with orlund_rc and adds the
# generated source (which registers the script's resources at start-up) to
# the target. Scripts include headers as the C++ code does
# ("afx/AfxRes.h"). The target must link win32. Dialogs, menus,
# accelerators and pictures register with the window layer, so a script
# that has any (seen in its own text) links ui as well; STRINGS_ONLY
# compiles the string tables alone and passes over the rest, for targets
# without the window layer. DEFAULTS makes the string table one of defaults
# (every other table overrides its ids). FUNCTION registers from a function
# of that name, which the target's own code calls, instead of at start-up:
# a static library's start-up registration would be dropped by the linker,
# so resource libraries without FUNCTION are OBJECT libraries.
function(orlund_resources target rc_file)
  cmake_parse_arguments(RC "STRINGS_ONLY;DEFAULTS" "FUNCTION" "" ${ARGN})
  get_filename_component(rc_abs ${rc_file} ABSOLUTE)
  get_filename_component(rc_name ${rc_file} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${rc_name}_rc.cpp)
  set(extra)
  if(RC_DEFAULTS)
    list(APPEND extra --defaults)
  endif()
  if(RC_FUNCTION)
    list(APPEND extra --function ${RC_FUNCTION})
  endif()
  if(RC_STRINGS_ONLY)
    list(APPEND extra --strings-only)
  else()
    file(STRINGS ${rc_abs} window_lines REGEX
         "^[ \t]*(\"[^\"]*\"|[A-Za-z0-9_]+)[ \t]+(DIALOG|DIALOGEX|MENU|MENUEX|ACCELERATORS|BITMAP|ICON|CURSOR)([ \t]|$)")
    if(window_lines)
      if(NOT TARGET ui)
        message(FATAL_ERROR "${rc_file} has window resources, but the window layer (ui) is not built")
      endif()
      get_target_property(kind ${target} TYPE)
      if(kind STREQUAL "OBJECT_LIBRARY")
        target_link_libraries(${target} PUBLIC ui)
      else()
        target_link_libraries(${target} PRIVATE ui)
      endif()
    endif()
  endif()
  add_custom_command(
    OUTPUT ${out}
    COMMAND orlund_rc ${rc_abs} -o ${out} --name ${rc_name} --depfile ${out}.d -I ${ORLUND_ROOT}/platform ${extra}
    DEPENDS orlund_rc ${rc_abs}
    DEPFILE ${out}.d
    COMMENT "Compiling resource script ${rc_file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  # Each script's tables have the same private names; a script compiles alone.
  set_source_files_properties(${out} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
