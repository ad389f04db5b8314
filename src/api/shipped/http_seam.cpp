// The shipped seam: every request goes to the compiled-in host, trusting the compiled-in roots.
#include "api/http_seam.h"

namespace avrel::http_seam {

Overrides overrides() {
  return {};
}

}  // namespace avrel::http_seam
