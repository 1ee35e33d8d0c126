// qel_test::frame_site: the local site with its server (content_site), a
// headless UI thread (the test's) and a recording frame. Views the server's
// thread calls must be members of the test's fixture, so that they outlive
// the server, which TearDown stops.
//
// Thread safety: as content_site; pump on the test's thread.
#pragma once

#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "tests/controllers/content_site.h"
#include "tests/ui/views/recording_frame.h"

namespace qel_test {

class frame_site : public content_site {
 protected:
  platform::ui::headless_backend* backend = new platform::ui::headless_backend;
  platform::ui::application app{std::unique_ptr<platform::ui::backend>(backend)};
  recording_frame frame;
};

}  // namespace qel_test
