// The public root certificates the program trusts, compiled in from Debian's CA bundle when it is
// built, so that no certificate store of the machine is read at run time.
#pragma once

#include <string_view>

namespace avrel {

// PEM text of every root.
std::string_view compiled_ca_roots();

}  // namespace avrel
