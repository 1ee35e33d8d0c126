/*
 * Reads a reply in two stages and then links the results. The outer constructor takes the total
 * and walks the two lists; each list child is turned back into text and parsed again by its item
 * constructor. Once both lists are filled, the join copies topic details into the comments by
 * matching tid.
 */
#include "client/webapi/my_comments_parser.h"

#include "client/core/text.h"
#include "client/webapi/reply_frame.h"

namespace qel {

namespace x = xercesc;

namespace {

std::string utf8_text(const x::DOMElement& item, const wchar_t* name) {
  return wide_to_utf8(get_node_text(&item, name));
}

}  // namespace

my_comments_parser::my_comment_parser::my_comment_parser(const std::string& fragment) {
  read_reply(fragment, [this](const x::DOMElement& item, x::DOMImplementation&) {
    tid = get_node_text(&item, L"tid");
    text = utf8_text(item, L"content");
    pubdate = utf8_text(item, L"pubdate");
    uname = utf8_text(item, L"uname");
    id = get_node_text(&item, L"uid");
  });
}

my_comments_parser::my_comment_parser_ToppicIteam::my_comment_parser_ToppicIteam(const std::string& fragment) {
  read_reply(fragment, [this](const x::DOMElement& item, x::DOMImplementation&) {
    tid = get_node_text(&item, L"tid");
    topic_title = utf8_text(item, L"title");
    itemid = utf8_text(item, L"itemid");
    image = get_node_text(&item, L"itemurl");
  });
}

my_comments_parser::my_comments_parser(const std::string& reply) {
  read_reply(reply, [this](const x::DOMElement& root, x::DOMImplementation& implementation) {
    if (!find_first_element(&root, L"total")) return;
    read_int(root, L"total", total);
    // A total whose text holds no number is still 0 here, so it ends the reading just as a written
    // 0 does.
    if (total == 0) return;
    // The list elements come before the elements of the same name inside them.
    read_child_items(find_first_element(&root, L"content"), implementation, comments);
    read_child_items(find_first_element(&root, L"topic"), implementation, topics);
  });
  // Runs after read_reply, which drops reading errors, so items stored before an error are joined
  // too.
  __join_topics();
}

void my_comments_parser::__join_topics() {
  for (const auto& comment : comments) {
    for (const auto& topic : topics) {
      // Topics are scanned in reply order for each comment, and the break below makes the first
      // match win when a tid is repeated.
      if (topic->tid != comment->tid) continue;
      comment->itemid = topic->itemid;
      comment->topic_title = topic->topic_title;
      comment->image = topic->image;
      break;
    }
  }
}

}  // namespace qel
