# Turns a file into a C++ source defining `std::string_view avrel::${FUNCTION}()` over its bytes.
# cmake -DINPUT=file -DOUTPUT=source.cpp -DFUNCTION=name -P embed.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('[^']*',){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Made by cmake/embed.cmake from ${INPUT}; do not edit.\n"
  "#include <string_view>\n\nnamespace avrel {\nnamespace {\n"
  "constexpr char kBytes[${size} + 1] = {\n${bytes}0};\n}  // namespace\n\n"
  "std::string_view ${FUNCTION}() {\n  return {kBytes, ${size}};\n}\n\n}  // namespace avrel\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
