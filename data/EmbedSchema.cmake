# Writes a C++ file holding the schema files' text, so the programs check an opened file against
# the same statements that build the delivered databases.
#   cmake -DOUTPUT=<file.cpp> -DSCHEMAS="<name>=<file.sql>;..." -P EmbedSchema.cmake
set(text "// Made by the build from data/*.sql; do not edit.\n#include \"SchemaText.h\"\n\nnamespace brevola {\n")
foreach(entry ${SCHEMAS})
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 file)
  file(READ "${file}" sql)
  string(FIND "${sql}" ")schema\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the text )schema\" and cannot be embedded")
  endif()
  string(APPEND text "\nconst char* ${name}() {\n    return R\"schema(${sql})schema\";\n}\n")
endforeach()
string(APPEND text "\n} // namespace brevola\n")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
