# orlund_resources(target rc_file [STRINGS_ONLY]): compiles a resource script
# at build time with orlund_rc and adds the generated source (which
# registers the script's resources at start-up) to the target. The target
# must link win32. Dialogs, menus, accelerators and pictures register with
# the window layer, so a script that has any (seen in its own text) links
# ui as well; STRINGS_ONLY compiles the string tables alone and passes over
# the rest, for targets without the window layer.
# A static library's registration would be dropped by the linker, so
# resource libraries are OBJECT libraries.
function(orlund_resources target rc_file)
  cmake_parse_arguments(RC "STRINGS_ONLY" "" "" ${ARGN})
  get_filename_component(rc_abs ${rc_file} ABSOLUTE)
  get_filename_component(rc_name ${rc_file} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${rc_name}_rc.cpp)
  set(extra)
  if(RC_STRINGS_ONLY)
    list(APPEND extra --strings-only)
  else()
    file(STRINGS ${rc_abs} window_lines REGEX
         "^[ \t]*[A-Za-z0-9_]+[ \t]+(DIALOG|DIALOGEX|MENU|MENUEX|ACCELERATORS|BITMAP|ICON|CURSOR)([ \t]|$)")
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
    COMMAND orlund_rc ${rc_abs} -o ${out} --name ${rc_name} --depfile ${out}.d ${extra}
    DEPENDS orlund_rc ${rc_abs}
    DEPFILE ${out}.d
    COMMENT "Compiling resource script ${rc_file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
