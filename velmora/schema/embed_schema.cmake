# Turns the schema text into a C++ source that holds it as one string.
file(READ ${IN} SCHEMA_TEXT HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," SCHEMA_BYTES "${SCHEMA_TEXT}")
file(WRITE ${OUT} "// Generated from default_schema.txt; do not edit.\n"
  "extern const char velmora_default_schema_text[];\n"
  "const char velmora_default_schema_text[] = {${SCHEMA_BYTES} 0x00};\n")
