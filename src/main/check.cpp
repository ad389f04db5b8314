#include "main/check.h"

#include "api/backend_client.h"

namespace avrel {

Result<std::string> run_check(bool /*with_modules*/) {
  auto status = get_json("status.json");
  if (!status) return fail(std::move(status.error()));
  auto catalog = get_json("catalog.json");
  if (!catalog) return fail(std::move(catalog.error()));
  // The steps from the package list on come with their own subsystems.
  return fail("Liste des paquets absente de cette version");
}

}  // namespace avrel
