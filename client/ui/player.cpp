/*
 * Turns player requests into XML call strings for a movie host and reads the volume out of its
 * reply. play is the gate: its first successful pass loads the page and sets started_, and until
 * then __call sends nothing. load has to run before that first play, which reads movie_path_.
 */
#include "client/ui/player.h"

#include "client/core/files.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/core/url_encode.h"
#include "platform/folders/folders.h"
#include "platform/movie/movie_host.h"

#include <boost/filesystem/operations.hpp>

#include <locale>
#include <sstream>

namespace qel {

namespace {

// Entry 74: "languageConfig=player\languageConfig.xml&vodPath=".
constexpr std::size_t player_vars_text = 74;

// The name goes into the XML unescaped, so pass only plain function names such as "getVolume".
std::string no_arguments(const char* function) {
  return std::string("<invoke name=\"") + function + "\"><arguments></arguments></invoke>";
}

std::string encoded(const std::wstring& value) { return wide_to_utf8(url_encode(value)); }

}  // namespace

void player::load() {
  movie_path_ = platform::from_path(boost::filesystem::current_path() / "player" / "player.html");
}

std::string player::__call(const std::string& request) {
  // Tested before the host, so a request made too early is dropped without a log line; a missing
  // host is logged as an error only once the player has started.
  if (!started_) return "";
  if (!host_) {
    BOOST_LOG_SEV(log::instance(), log::error) << "player::call--->no movie host: " << request;
    return "";
  }
  return host_->call_function(request);
}

void player::play() {
  // A later play does not rebuild the variables; a user who signs in after the first play reaches
  // the page through set_user instead.
  if (started_) {
    __call(no_arguments("changeVideo"));
    return;
  }
  if (!host_) {
    BOOST_LOG_SEV(log::instance(), log::error) << "player::play--->no movie host";
    return;
  }
  const boost::filesystem::path list = platform::to_path(app_data_folder()) / "video.xml";
  std::string vars = wide_to_utf8(ui_text[player_vars_text]) + encoded(platform::from_path(list));
  if (!user_id_.empty()) vars += "&userId=" + encoded(user_id_);
  // The variables are handed over before the load, so that the page has them when it starts.
  host_->set_flash_vars(vars);
  host_->load_movie(0, wide_to_utf8(movie_path_));
  host_->set_allow_full_screen("true");
  host_->set_allow_script_access("sameDomain");
  host_->allow_script_access();
  // Set only at the end: a play that found no host leaves it false, and the next play tries the
  // full start again.
  started_ = true;
}

void player::change_empty_video() { __call(no_arguments("changeEmptyVideo")); }

bool player::play_or_pause() {
  __call(no_arguments("playOrPause"));
  return true;
}

void player::replay_of_out_con() { __call(no_arguments("replayOfOutCon")); }

float player::get_volume() {
  const std::string reply = __call(no_arguments("getVolume"));
  float volume = 0.0f;
  // The opening tag is 8 characters long, so substr(8) leaves "0.35</number>" and the read stops
  // at the "<". A shorter reply, including the "" of an unsent request, gives 0.
  if (reply.size() < 8) return volume;
  // "<number>0.35</number>": the number after the tag, read as C writes it.
  std::istringstream in(reply.substr(8));
  in.imbue(std::locale::classic());
  if (!(in >> volume)) volume = 0.0f;
  return volume;
}

void player::set_volume(float volume) {
  std::ostringstream number;
  // The classic locale keeps the decimal point; a global locale with decimal commas would
  // otherwise write 0.35 as "0,35".
  number.imbue(std::locale::classic());
  number << volume;
  __call("<invoke name=\"setVolume\"><arguments><number>" + number.str() + "</number></arguments></invoke>");
}

void player::set_user(const std::wstring& name) {
  // Stored even when the call below is not sent, so a sign-in before the first play still reaches
  // the page as userId.
  user_id_ = name;
  if (name.empty())
    __call(no_arguments("userLogout"));
  else
    __call("<invoke name=\"userLogin\"><arguments><string>" + xml_escaped(wide_to_utf8(name)) +
           "</string></arguments></invoke>");
}

void player::close_pc_client() { __call(no_arguments("closePcClient")); }

void player::normal_screen() { __call(no_arguments("normalScreen")); }

}  // namespace qel
