/*
 * Drives a player page inside a web view. load_movie() points the view at the page, and calls made
 * before it has loaded queue in waiting_; __loaded() then starts the page and drains the queue,
 * after which calls go straight through __send(). Messages from the page come back through
 * __message() to the base class handlers. The view is given a pointer to files_, which is updated
 * before the page is told of new content.
 */
#include "platform/movie/web_movie_host.h"

#include "platform/codepage/codepage.h"
#include "platform/log/log.h"
#include "platform/web/web_view.h"

#include <boost/filesystem/operations.hpp>
#include <json/json.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace platform::movie {

// The view outlives this object, so the handlers that capture this and the pointer to files_ are
// withdrawn here.
web_movie_host::~web_movie_host() {
  if (!view_) return;
  view_->on_loaded = nullptr;
  view_->on_message = nullptr;
  view_->serve(nullptr);
}

bool web_movie_host::create(web::web_view* view) {
  if (!view) {
    log_line(log_level::error) << "movie: cannot be created without a web view";
    return false;
  }
  view_ = view;
  view_->on_loaded = [this](const std::string&) { __loaded(); };
  view_->on_message = [this](const std::string& text) { __message(text); };
  view_->serve(&files_);
  return true;
}

void web_movie_host::load_movie(int, const std::string& movie) {
  if (!view_) {
    log_line(log_level::error) << "movie: not created; cannot load " << movie;
    return;
  }
  loaded_ = false;
  const boost::filesystem::path page = boost::filesystem::absolute(movie);
  files_.set_folder(page.parent_path());
  view_->load_url(files_.page_address(page.filename().string()));
}

std::string web_movie_host::call_function(const std::string& request) {
  const std::optional<invoke> call = parse_invoke(request);
  if (!call) {
    log_line(log_level::error) << "movie: not a request: " << request;
    return "";
  }
  // Noted even when the call itself has to wait, so a getVolume before the page has loaded answers
  // with the new value.
  if (call->name == "setVolume" && !call->arguments.empty()) volume_ = call->arguments[0];
  if (!view_) {
    log_line(log_level::error) << "movie: not created; call dropped: " << request;
    return "";
  }
  if (!loaded_) {
    // Asking the volume changes nothing: it need not wait.
    if (call->name == "getVolume") return "<number>" + volume_ + "</number>";
    waiting_.push_back(*call);
    return "";
  }
  return __send(*call);
}

std::string web_movie_host::__send(const invoke& call) {
  std::vector<std::wstring> arguments;
  // The page gets the play list text in place of whatever arguments the request carried.
  if (call.name == "changeVideo") {
    arguments.push_back(ansi_to_wide(__play_list()));
  } else {
    for (const std::string& argument : call.arguments) arguments.push_back(ansi_to_wide(argument));
  }
  const std::optional<std::string> reply = view_->call(call.name, arguments);
  if (!reply) {
    log_line(log_level::error) << "movie: " << call.name << " failed: " << view_->last_error();
    return "";
  }
  return *reply;
}

std::string web_movie_host::__play_list() {
  const std::string file = flash_var(flash_vars(), "vodPath");
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    log_line(log_level::warning) << "movie: play list cannot be read: " << file;
    // An unreadable list also withdraws the parts served for the previous one.
    files_.set_files({});
    return "";
  }
  std::string list(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
  std::vector<boost::filesystem::path> parts;
  for (const std::string& part : play_list_parts(list)) parts.emplace_back(part);
  files_.set_files(std::move(parts));
  return list;
}

void web_movie_host::__loaded() {
  loaded_ = true;
  // __play_list() runs before the call is made, so the parts are already listed in files_ when the
  // page receives the text.
  const std::optional<std::string> started =
      view_->call("hostStart", {ansi_to_wide(flash_vars()), ansi_to_wide(__play_list())});
  if (!started) log_line(log_level::error) << "movie: hostStart failed: " << view_->last_error();
  // loaded_ is tested again each round because a load_movie() during a call clears it; the calls
  // left then wait for the next page.
  while (loaded_ && !waiting_.empty()) {
    const invoke call = waiting_.front();
    waiting_.pop_front();
    __send(call);
  }
}

void web_movie_host::__message(const std::string& text) {
  Json::Value message;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::istringstream in(text);
  // isObject() has to hold before the lookups by key below, which jsoncpp permits only on an
  // object or null.
  if (!Json::parseFromStream(builder, in, &message, &errors) || !message.isObject()) {
    log_line(log_level::warning) << "movie: message not understood: " << text;
    return;
  }
  if (message["command"].isString()) {
    // A number is passed on as text, 12 as "12"; a missing argument, an array or an object gives
    // "".
    const Json::Value& argument = message["argument"];
    fs_command(message["command"].asString(),
               argument.isConvertibleTo(Json::stringValue) && !argument.isNull() ? argument.asString() : "");
  } else if (message["call"].isString()) {
    flash_call(message["call"].asString());
  } else {
    log_line(log_level::warning) << "movie: message not understood: " << text;
  }
}

}  // namespace platform::movie
