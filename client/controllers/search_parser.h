// qel::search_parser<Item>: one page of the site's search reply, videos
// (Item = qel::video_parser) or albums (Item = qel::album_parser), with the
// numbers of videos, albums and channels that the search found. It is the
// reader that the search controller's paged commands build from each reply.
//
// The whole work is done in the constructor, on the common reading frame:
// nothing is thrown for a bad reply; what could not be read keeps its initial
// value (status false, numbers 0, texts empty, no items). A status other than
// "success", "true" or "TRUE" reads nothing further. A reply cut short keeps
// the items read before the cut. Numbers are read as the user's locale writes
// them, up to the first character that is not part of one ("12abc" is 12).
//
// Thread safety: built on one thread and only read afterwards; copies share
// the items.
#pragma once

#include "client/webapi/reply_frame.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <string>

namespace qel {

template <class Item>
class search_parser {
 public:
  explicit search_parser(const std::string& reply) {
    read_reply(reply, [this](const xercesc::DOMElement& root, xercesc::DOMImplementation& implementation) {
      if (!read_status(root, status)) return;
      show_type = get_node_text(&root, L"show_type");
      read_int(root, L"album", album);
      read_int(root, L"video", video);
      read_int(root, L"channel", channel);
      read_int(root, L"total", total);
      read_int(root, L"totalpages", totalpages);
      read_int(root, L"currentpage", currentpage);
      read_int(root, L"pagesize", pagesize);
      read_data_items(root, implementation, items);
    });
  }
  virtual ~search_parser() = default;

  std::list<boost::shared_ptr<Item>> items;
  bool status = false;
  int album = 0;    // albums found
  int video = 0;    // videos found
  int channel = 0;  // channels found
  std::wstring show_type;
  int total = 0;
  int totalpages = 0;
  int currentpage = 0;
  int pagesize = 0;
};

}  // namespace qel
