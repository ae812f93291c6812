# Turns the schema files (IN, a list, in order) into a C++ source that holds
# their text as one string.
set(SCHEMA_BYTES "")
foreach(file ${IN})
  file(READ ${file} text HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${text}")
  # a line end between files, so that one file's last line never joins the next
  string(APPEND SCHEMA_BYTES "${bytes}0x0a,")
endforeach()
file(WRITE ${OUT} "// Generated from the schema files; do not edit.\n"
  "extern const char velmora_default_schema_text[];\n"
  "const char velmora_default_schema_text[] = {${SCHEMA_BYTES} 0x00};\n")
