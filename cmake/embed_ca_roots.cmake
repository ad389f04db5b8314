# Writes OUTPUT, a C++ source that holds the bytes of the CA bundle INPUT, so that the program
# trusts the roots it was built with and never reads a certificate store at run time.
# Run as: cmake -DINPUT=... -DOUTPUT=... -P embed_ca_roots.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
if(hex_length EQUAL 0)
  message(FATAL_ERROR "CA bundle ${INPUT} is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}.tmp" "// Generated at build time from ${INPUT}.
#include \"api/ca_roots.h\"

namespace avrel {
namespace {

constexpr unsigned char roots[] = {
${bytes}};

}  // namespace

std::string_view compiled_ca_roots() {
  return {reinterpret_cast<const char*>(roots), sizeof roots};
}

}  // namespace avrel
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
