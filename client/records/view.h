// qel::view: the one interface through which controllers report to the user
// interface, and the home of the records it passes. The records are nested so
// that they read qel::view::video, qel::view::album and so on; each is defined
// in a header of its own (video.h, transfer_records.h, and the readers that
// fill the others). Every record derives from qel::view::video.
//
// Records reach a view as view::record, a shared pointer to a copy of the
// record's own type (copy_of, copies_of): the view may keep it as long as it
// likes, and nothing it keeps points into a controller or a command. A view
// finds the record's own type with dynamic_cast, guided by the kind code.
//
// The kind code of a list (view::kind_code) tells which list its records
// belong to; every controller passes these names, views compare them.
//
// The operations of the interface itself (error, error_text and the empty
// defaults) are built beside this header (library qel_view).
//
// qel::video_row_remover: the one further operation of the my-videos view,
// found on a view with dynamic_cast by the controller that deletes videos.
//
// Thread safety: a view is called on the thread of its controller (the
// request thread, an engine's callback thread or the UI thread); the
// interface has no lock of its own.
#pragma once

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace qel {

class exception_base;

class view {
 public:
  class video;       // one video of a list (video.h)
  class album;       // one album of a list (video.h)
  class down_video;  // one download (transfer_records.h)
  class meta;        // the descriptive data of one upload (transfer_records.h)
  class up_down;     // one progress report of a transfer (transfer_records.h)
  class content;     // one message or comment (content.h)
  class up_video;    // one of the user's published videos (client/controllers/up_video.h)

  using record = boost::shared_ptr<const video>;

  // The kind codes of show_list, show_item and show_progress.
  enum kind_code : int {
    kind_videos = 0,               // newest recommendations, videos of an album
    kind_video_search = 1,         // video search results
    kind_hot_albums = 2,
    kind_album_search = 3,         // album search results
    kind_finished_upload = 6,      // one upload whose descriptive data was posted
    kind_transfers = 7,            // downloads and uploads
    kind_my_videos = 8,            // all the user's videos
    kind_my_videos_pending = 9,    // waiting for review
    kind_my_videos_rejected = 10,
    kind_my_comments = 13,
  };

  virtual ~view() = default;

  // One page of results, in reply order.
  virtual void show_list(const std::vector<record>& records, int kind) = 0;
  // The progress of one transfer. Does nothing here.
  virtual void show_progress(const up_down& progress, int kind);
  // A caught client error. Here: logs its diagnostic text, then the code and
  // message of its error record; shows nothing.
  virtual void error(const exception_base& e);
  // A page of the list `kind` could not be had (its request failed, or the
  // site refused it); the list may ask for it again. Here: error(e).
  virtual void page_failed(const exception_base& e, int kind);
  // The user-visible text of an error code: 0 to 3 from the UI text table
  // (entries 69, 55, 53, 51), 4 a fixed Chinese text, any other code
  // qel::winhttp_error_text's. Not meant to be overridden.
  virtual void error_text(int code, std::wstring& out) const;
  // One record whose picture has arrived, or a single finished transfer.
  virtual void show_item(const record& item, int kind) = 0;
  // A count (running transfers, comments; -1: all transfers are done). Does
  // nothing here.
  virtual void set_count(int count);

  // A record as a view receives it: a copy of its own type.
  template <class Record>
  static record copy_of(const Record& source) {
    return boost::make_shared<const Record>(source);
  }

  // Copies of each record of a list, in order; null entries are left out.
  template <class Record>
  static std::vector<record> copies_of(const std::vector<boost::shared_ptr<const Record>>& sources) {
    std::vector<record> copies;
    copies.reserve(sources.size());
    for (const auto& source : sources)
      if (source) copies.push_back(copy_of(*source));
    return copies;
  }
};

// Implemented by the my-videos view: removes one published video's row at
// once, on the caller's thread.
class video_row_remover {
 public:
  virtual ~video_row_remover() = default;

  virtual void remove_video(const std::wstring& id) = 0;
};

// The remover of a view, or null when the view has none.
inline video_row_remover* row_remover_of(view* target) { return dynamic_cast<video_row_remover*>(target); }

}  // namespace qel
