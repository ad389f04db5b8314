// The window's progress sink: each report shows in the status bar, until the player cancels.
#pragma once

#include <string_view>
#include <utility>

#include "core/progress.h"
#include "ui/job_link.h"

namespace avrel {

class UiProgressSink final : public ProgressSink {
 public:
  explicit UiProgressSink(JobLink link) : link_(std::move(link)) {}
  // Once the job's flag is set: "Opération annulée", and nothing is sent. Otherwise sends
  // `Progress` and asks for a frame.
  Status report(std::string_view text, float fraction) override;

 private:
  JobLink link_;
};

inline UiProgressSink ui_progress_sink(const JobLink& link) {
  return UiProgressSink(link);
}

}  // namespace avrel
