// qel::my_videos_parser: one page of the videos the user has published, with
// the counts per approval state; qel::my_videos_parser::my_video_parser reads
// one of its items. The my-videos command builds it on the request thread.
//
// Both do their whole work in the constructor and never throw for a bad reply:
// what could not be read keeps its initial value (status false, counts 0,
// texts empty, no items). A false status reads nothing further.
//
// Thread safety: built on one thread and only read afterwards; copies share
// the items.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <list>
#include <string>

namespace qel {

class my_videos_parser {
 public:
  // One published video; each field is filled by the element of its name.
  // Numbers are read as the user's locale writes them. "bitdefault" is kept
  // only for a video still waiting for approval ("none") or rejected
  // ("rejected"); for any other approval text it stays empty.
  class my_video_parser {
   public:
    explicit my_video_parser(const std::string& fragment);
    virtual ~my_video_parser() = default;

    std::wstring uuid;
    std::wstring title;
    std::wstring playlink;
    std::wstring playswf;
    std::wstring thumbpath;
    std::wstring description;
    std::wstring tags;
    std::int32_t timespan = 0;
    std::wstring bitdefault;
    std::wstring uploadtime;
    std::wstring userid;
    std::wstring username;
    std::wstring headpic;
    std::wstring userspace;
    std::int32_t categoryid = 0;
    std::wstring categoryname;
    std::int32_t playcount = 0;
    std::int32_t commentcount = 0;
    std::int32_t favcount = 0;
    std::int32_t upcount = 0;
    std::int32_t downcount = 0;
    std::wstring privacy;
    std::wstring approvestatus;
    std::int32_t isoriginal = 0;
  };

  explicit my_videos_parser(const std::string& reply);
  virtual ~my_videos_parser() = default;

  bool status = false;
  std::int32_t approvedtotal = 0;
  std::int32_t rejectedtotal = 0;
  std::int32_t nonetotal = 0;
  std::int32_t total = 0;
  std::int32_t totalpages = 0;
  std::int32_t currentpage = 0;
  std::int32_t pagesize = 0;
  std::wstring lastupdate;
  std::list<boost::shared_ptr<my_video_parser>> items;
};

}  // namespace qel
