#include "main/check.h"

namespace avrel {

Result<std::string> run_check(bool /*with_modules*/) {
  // The first step fetches the server status; without the backend client nothing can be checked.
  return fail(
      Error("Client du serveur Avrel absent de cette version").context("Vérification impossible"));
}

}  // namespace avrel
