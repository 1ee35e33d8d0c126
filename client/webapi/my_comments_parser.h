// qel::my_comments_parser: one page of the user's comments
// (qel::server::get_my_comment), each joined with the item (topic) it was
// written on.
//
// The reply carries "total", a "content" list of comments and a "topic" list
// of topics; each comment names its topic by "tid". There is no status: a
// missing "total", or a total of 0, leaves both lists empty. After reading,
// each comment takes the item id, title and address of the first topic with
// its tid; a comment without one keeps them empty.
//
// The constructor never throws for a bad reply: what could not be read keeps
// its initial value (total 0, lists empty).
//
// Thread safety: built on one thread and only read afterwards; copies share
// the items.
#pragma once

#include "client/records/content.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <list>
#include <string>

namespace qel {

class my_comments_parser {
 public:
  // One comment: "tid", "content" (text), "pubdate", "uname" and "uid" (id).
  class my_comment_parser : public view::content {
   public:
    explicit my_comment_parser(const std::string& fragment);

    std::wstring tid;
  };

  // One topic: "tid", "title" (topic_title), "itemid" and "itemurl" (image).
  class my_comment_parser_ToppicIteam : public view::content {
   public:
    explicit my_comment_parser_ToppicIteam(const std::string& fragment);

    std::wstring tid;
  };

  explicit my_comments_parser(const std::string& reply);
  virtual ~my_comments_parser() = default;

  std::int32_t total = 0;
  std::list<boost::shared_ptr<my_comment_parser>> comments;
  std::list<boost::shared_ptr<my_comment_parser_ToppicIteam>> topics;

 private:
  void __join_topics();
};

}  // namespace qel
