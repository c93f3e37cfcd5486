# Writes OUTPUT: a C++ source defining FUNCTION, which returns the FILES below BASE
# as shell::EmbeddedFile entries holding their bytes unchanged.
string(REPLACE "|" ";" files "${FILES}")
string(REGEX REPLACE "::[^:]+$" "" namespace "${FUNCTION}")
string(REGEX REPLACE "^.*::" "" name "${FUNCTION}")

set(body "")
set(entries "")
set(index 0)
foreach(file IN LISTS files)
  file(READ "${BASE}/${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND body "constexpr char kFile${index}[] = {${bytes} 0};\n")
  string(APPEND entries "      {\"/${file}\", {kFile${index}, ${size}}},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}.tmp" "// Generated from ${BASE}; edit those files instead.
#include <span>

#include \"shell/embedded_file.hpp\"

namespace ${namespace} {
namespace {
${body}}  // namespace

std::span<const shell::EmbeddedFile> ${name}() {
  static constexpr shell::EmbeddedFile kFiles[] = {
${entries}  };
  return kFiles;
}

}  // namespace ${namespace}
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
