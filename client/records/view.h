// qel::view: the one interface through which controllers report to the user
// interface, and the home of the records it passes. The records are nested so
// that they read qel::view::video, qel::view::album and so on; each is defined
// in a header of its own (video.h, transfer_records.h, and the readers that
// fill the others).
//
// Thread safety: a view is called on the thread of its controller.
#pragma once

namespace qel {

class view {
 public:
  class video;       // one video of a list (video.h)
  class album;       // one album of a list (video.h)
  class down_video;  // one download (transfer_records.h)
  class meta;        // the descriptive data of one upload (transfer_records.h)
  class up_down;     // one progress report of a transfer (transfer_records.h)
  class content;     // one message or comment
  class up_video;    // one of the user's published videos

  virtual ~view() = default;
};

}  // namespace qel
