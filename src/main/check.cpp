#include "main/check.h"

#include "api/backend_client.h"
#include "setup/pack_list.h"

namespace avrel {

Result<std::string> run_check(bool /*with_modules*/) {
  auto status = get_json("status.json");
  if (!status) return fail(std::move(status.error()));
  auto catalog = get_json("catalog.json");
  if (!catalog) return fail(std::move(catalog.error()));
  auto packs = load_packs(*catalog);
  if (!packs) return fail(std::move(packs.error()));
  // From the account on, the steps come with their own subsystems.
  return fail("Compte Avrel absent de cette version");
}

}  // namespace avrel
