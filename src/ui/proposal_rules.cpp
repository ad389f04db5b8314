/*
 * Takes a typed mod link from raw text to a proposal job and keeps the dialog's state meanwhile.
 * The link is normalised first and checked after, because the check accepts only the normalised
 * form. While a proposal is pending, the dialog can be neither closed nor switched between
 * personal and public.
 */
#include "ui/proposal_rules.h"

#include <utility>

#include "api/characters.h"
#include "config/hosts.h"
#include "core/unicode_text.h"
#include "ui/jobs.h"

namespace avrel {

using nlohmann::json;

namespace {

constexpr size_t kMaxSlugBytes = 111;

bool is_slug_byte(char c) {
  // Upper case is left out because normalising has already lower-cased the link.
  return c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string modio_mod_prefix() {
  return "https://" + std::string(modio_site_host()) + "/g/bonelab/m/";
}

std::string normalise_modio_link(std::string_view typed) {
  std::string_view link = trim_white_space(typed);
  // The query goes before the trailing slashes: "…/m/Some-Mod/?x=1" becomes "…/m/Some-Mod/" and
  // then "…/m/Some-Mod". The other way round, the slash would remain and fail the check.
  link = link.substr(0, link.find_first_of("?#"));
  while (link.ends_with('/')) link.remove_suffix(1);
  return to_lower_full(link);
}

Status check_modio_link(std::string_view link) {
  // An empty link passes here, so a caller that needs one must test for it separately, as
  // `send_proposal` does.
  if (link.empty()) return {};
  const std::string prefix = modio_mod_prefix();
  if (!link.starts_with(prefix)) return fail("Lien mod.io BONELAB requis");
  const std::string_view slug = link.substr(prefix.size());
  bool bytes_ok = true;
  for (char c : slug) bytes_ok = bytes_ok && is_slug_byte(c);
  // Emptiness is tested first because `front()` is undefined on an empty view. A slash is no slug
  // byte, so a deeper path such as "some-mod/files" is refused.
  if (slug.empty() || slug.size() > kMaxSlugBytes || slug.front() == '-' || !bytes_ok)
    return fail("Lien mod.io incorrect");
  return {};
}

json proposal_body(const LauncherApp& app, std::string link) {
  json body = list_request_body();
  // Replaces the "list" action of the body it starts from; the other fields are added beside it.
  body["Action"] = "propose";
  body["Link"] = std::move(link);
  body["Visibility"] = app.proposal_personal ? "personal" : "public";
  body["Steam"] = account_steam_text(app);
  return body;
}

ProposalState proposal_state(const LauncherApp& app) {
  if (!app.proposal_open) return ProposalState::closed;
  return app.proposal_pending ? ProposalState::sending : ProposalState::editing;
}

std::string_view send_button_label(const LauncherApp& app) {
  return app.proposal_pending ? "Envoi…" : "Envoyer la proposition";
}

void open_proposal(LauncherApp& app) {
  app.proposal_open = true;
  // Each opening returns to the personal scope and drops the old error, but the typed link stays.
  app.proposal_personal = true;
  app.proposal_error.clear();
}

void choose_proposal_scope(LauncherApp& app, bool personal) {
  if (app.proposal_pending) return;
  app.proposal_personal = personal;
}

void close_proposal(LauncherApp& app) {
  if (app.proposal_pending) return;
  app.proposal_open = false;
}

void send_proposal(LauncherApp& app, Toolkit& toolkit) {
  // Must come before `proposal_pending` is set: `start_job` ignores a start while busy, and the
  // dialog would then be locked with no proposal on its way.
  if (app.busy) return;
  std::string link = normalise_modio_link(app.proposal_link);
  // The check's own message is not shown; an empty and a malformed link give the same text.
  if (link.empty() || !check_modio_link(link)) {
    app.proposal_error = kProposalLinkRefused;
    return;
  }
  json body = proposal_body(app, std::move(link));
  app.proposal_error.clear();
  app.proposal_pending = true;
  start_job(app, toolkit, kProposalSending, account_steam_text(app), std::move(body));
}

}  // namespace avrel
