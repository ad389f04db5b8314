// What worker threads send to the window, and the channel they send it through. The window drains
// the channel at the start of each frame and applies every message on its own thread.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "api/admission.h"
#include "api/backend_client.h"
#include "api/characters.h"
#include "core/channel.h"
#include "core/error.h"
#include "core/image.h"
#include "solo/subscribed_mod.h"

namespace avrel {

namespace msg {

// Who is signed in, sent before each characters request of the account job.
struct Identity {
  std::string label;
  std::optional<RgbaImage> picture;
};
struct ServerStatus {
  StatusDocument document;
};
struct Account {
  std::string label;
  std::optional<RgbaImage> picture;
  AccountDocument document;
};
struct Catalog {
  CatalogDocument document;
};
struct Subscriptions {
  std::vector<SubscribedMod> mods;
};
struct Progress {
  std::string text;
  float fraction = 0;
};
// The last message of every busy job: its success text or its error.
struct JobDone {
  Result<std::string> outcome;
};
// A decoded avatar preview picture (about 12 MB).
struct Preview {
  std::string key;
  RgbaImage image;
};

}  // namespace msg

using UiMessage = std::variant<msg::Identity, msg::ServerStatus, msg::Account, msg::Catalog,
                               msg::Subscriptions, msg::Progress, msg::JobDone, msg::Preview>;
using UiSender = Sender<UiMessage>;
using UiReceiver = Receiver<UiMessage>;

// What characters_call_with_ui is handed: it sends `Identity` with the session's name and
// picture. A window already gone makes the send fail, which is ignored; no redraw is asked for.
IdentityNotice identity_notice(UiSender sender);

}  // namespace avrel
