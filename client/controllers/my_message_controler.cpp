/*
 * Fetches one page of comments in a blocking call, parses it and replaces the kept comments with
 * it. get_my_comment and next_page share __read_page, which asks for page_ and takes page_count_
 * from the reply's total. next_page moves page_ first and steps back when no reply came.
 */
#include "client/controllers/my_message_controler.h"

#include "client/controllers/user.h"
#include "client/core/errors.h"
#include "client/core/log.h"
#include "client/records/view.h"
#include "client/webapi/my_comments_parser.h"
#include "client/webapi/server.h"
#include "client/webapi/url_parser.h"

#include <boost/make_shared.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/XMLException.hpp>

namespace qel {

namespace {

const int comments_per_page = 20;

}  // namespace

my_message_controler::my_message_controler(server* server, view* view) : server_(server), view_(view) {}

bool my_message_controler::next_page(const user& signed_in) {
  ++page_;
  if (page_ > page_count_) return false;
  if (!__read_page(signed_in)) --page_;
  return true;
}

void my_message_controler::get_my_comment(const user& signed_in) { __read_page(signed_in); }

bool my_message_controler::__read_page(const user& signed_in) {
  std::string reply;
  try {
    reply = server_->get_my_comment(CUrlParser::instance()->my_comment_url(), signed_in.username, page_);
  } catch (const io_error& e) {
    on_io_error(e);
    return false;
  }
  // An empty reply counts as a page not read, but unlike an io_error it reaches neither the log
  // nor the view.
  if (reply.empty()) return false;

  try {
    // The reply is parsed before any field changes, so an XML exception from the parser leaves
    // comments_ and page_count_ as they were.
    const my_comments_parser page(reply);
    if (view_) view_->set_count(page.total);
    // Integer division: a total of 45 gives 45 / 20 + 1 = 3 pages, and a total of 0 still gives 1.
    page_count_ = page.total / comments_per_page + 1;
    comments_.clear();
    for (const auto& comment : page.comments)
      comments_.push_back(boost::make_shared<const view::content>(static_cast<const view::content&>(*comment)));
    BOOST_LOG(log::instance()) << "my_message_controler::get_my_comment--->page " << page_ << " of " << page_count_
                               << ": " << comments_.size() << " comments";
    if (view_) view_->show_list(view::copies_of(comments_), view::kind_my_comments);
  } catch (const xercesc::XMLException&) {
    BOOST_LOG(log::instance()) << "my_message_controler::get_my_comment-->fail";
  } catch (const xercesc::DOMException&) {
    BOOST_LOG(log::instance()) << "my_message_controler::get_my_comment-->fail";
  }
  return true;
}

void my_message_controler::on_io_error(const io_error& error) {
  // An error may carry no parameters; it is then logged with an empty text and code 0.
  const exception_param* param = error_param(error);
  BOOST_LOG_SEV(log::instance(), log::error) << "my_message_controler::get_my_comment--->"
                                             << (param ? param->message : std::string()) << " "
                                             << (param ? param->code : 0);
  if (view_) view_->error(error);
}

}  // namespace qel
