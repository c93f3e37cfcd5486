# embed_files(<output.cpp> FUNCTION <qualified name> BASE <dir> FILES <relative paths>...)
# generates a source whose function returns the files' bytes exactly as written,
# keyed "/<relative path>".
set(_embed_script "${CMAKE_CURRENT_LIST_DIR}/embed_generate.cmake")

function(embed_files output)
  cmake_parse_arguments(ARG "" "FUNCTION;BASE" "FILES" ${ARGN})
  set(inputs)
  foreach(file IN LISTS ARG_FILES)
    list(APPEND inputs "${ARG_BASE}/${file}")
  endforeach()
  string(REPLACE ";" "|" files_arg "${ARG_FILES}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND}
      "-DOUTPUT=${output}" "-DFUNCTION=${ARG_FUNCTION}"
      "-DBASE=${ARG_BASE}" "-DFILES=${files_arg}"
      -P "${_embed_script}"
    DEPENDS ${inputs} "${_embed_script}"
    COMMENT "Embedding ${ARG_FILES}"
    VERBATIM)
endfunction()
