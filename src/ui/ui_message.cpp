/*
 * The returned callback owns its sender, so it can outlive the caller's scope.
 */
#include "ui/ui_message.h"

namespace avrel {

IdentityNotice identity_notice(UiSender sender) {
  return [sender = std::move(sender)](std::string label, std::optional<RgbaImage> picture) {
    (void)sender.send(msg::Identity{std::move(label), std::move(picture)});
  };
}

}  // namespace avrel
