# orlund_resources(target rc_file): compiles a resource script at build time
# with orlund_rc and adds the generated source (which registers the
# script's tables at start-up) to the target. The target must link win32.
# A static library's registration would be dropped by the linker, so
# resource libraries are OBJECT libraries.
function(orlund_resources target rc_file)
  get_filename_component(rc_abs ${rc_file} ABSOLUTE)
  get_filename_component(rc_name ${rc_file} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${rc_name}_rc.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND orlund_rc ${rc_abs} -o ${out} --name ${rc_name} --depfile ${out}.d
    DEPENDS orlund_rc ${rc_abs}
    DEPFILE ${out}.d
    COMMENT "Compiling resource script ${rc_file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
