/*
 * Builds a fixed demo catalogue in memory and hands it to two local test servers. The constructor
 * registers the clips first, because the videos need their URLs, then fills videos, albums,
 * comments and topics and passes each list to the web API. Everything derives from running
 * numbers, so each start gives the same catalogue. Pictures are drawn and JPEG-encoded on the
 * spot, so no image files are needed.
 */
#include "tests/demo/demo_site.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace demo {
namespace {

struct title {
  const char* text;
  const char* tags;
};

// The catalogue's videos: titles in both languages, as the site's users write them.
const title titles[] = {
    {"晨光中的西湖", "西湖 风景"},          {"River walk at dawn", "river travel"},
    {"城市夜景延时摄影", "城市 延时"},        {"Mountain trail run", "sport outdoor"},
    {"家常红烧肉做法", "美食 做菜"},          {"Street food market", "food travel"},
    {"小猫第一次见雪", "猫 萌宠"},            {"Puppy learns to swim", "pets dogs"},
    {"吉他弹唱：月亮代表我的心", "音乐 吉他"}, {"Piano in the rain", "music piano"},
    {"高铁上的一天", "旅行 高铁"},            {"Harbour lights", "city night"},
};

// One name per album; the constructor's album loop runs over exactly these three.
const char* const album_names[] = {"旅行日记 Travel", "美食与生活 Food", "萌宠与音乐 Pets & music"};

// Five rounds of the titles: more videos than the lists show at once, and
// the user's own videos over three pages of the site's 20.
constexpr int catalogue_rounds = 5;

// Comments on the user's videos, taken in turn: more than the site's page
// of 20.
const char* const comment_texts[] = {"好美的湖，下次一定去！", "What camera did you use?", "看饿了……",
                                     "So cute when it jumps!", "Beautiful playing.", "拍得真好，收藏了",
                                     "Where is this?", "背景音乐是什么？"};
constexpr int comment_count = 25;

}  // namespace

// Returns the encoded JPEG bytes and throws std::runtime_error if encoding fails. The same
// arguments draw the same image.
std::string picture(int index, int width, int height) {
  static std::once_flag handlers;
  // Saving needs the JPEG handler, which the program may have added already. call_once keeps
  // concurrent first calls from adding it twice; wxImage owns the handler afterwards.
  std::call_once(handlers, [] {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
  });
  wxImage image(width, height);
  // A hue per index, light at the top and deep at the bottom, with bands.
  const int r0 = (index * 67 + 40) % 200 + 40;
  // For indexes from 0 up, each base channel lies in 40..239. The factors share no divisor with
  // 200, so a channel's value returns only after 200 indexes. Index 0 gives 80, 130, 200 and index
  // 1 gives 147, 61, 229.
  const int g0 = (index * 131 + 90) % 200 + 40;
  const int b0 = (index * 29 + 160) % 200 + 40;
  const int bands = index % 5 + 2;
  for (int y = 0; y < height; ++y) {
    // Runs from 1.0 in the top row to just above 0.5 in the bottom one. As it stays at or below 1,
    // the products below fit an unsigned char.
    const double shade = 1.0 - 0.5 * y / height;
    for (int x = 0; x < width; ++x) {
      // Integer division numbers the vertical stripes, and the odd ones are darker. With width 160
      // and 2 bands, x 0..79 is stripe 0 and 80..159 is stripe 1.
      const bool band = (x * bands / width) % 2 == 0;
      const double f = band ? shade : shade * 0.85;
      image.SetRGB(x, y, static_cast<unsigned char>(r0 * f), static_cast<unsigned char>(g0 * f),
                   static_cast<unsigned char>(b0 * f));
    }
  }
  wxMemoryOutputStream out;
  if (!image.SaveFile(out, wxBITMAP_TYPE_JPEG)) throw std::runtime_error("demo picture: no JPEG");
  std::string bytes(out.GetSize(), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

site::site(std::vector<clip> clips) {
  // Must come before the video loop, which picks its parts from clip_urls_.
  for (const clip& c : clips) clip_urls_.push_back(transfers_.add_segment(c.name, c.bytes));

  user_ = {"demo@orvane.test", "demo", "demo-token-0001", "1001", "Demo"};
  api_.set_account(user_);

  int number = 0;
  for (int round = 1; round <= catalogue_rounds; ++round) {
    for (const title& t : titles) {
      fakesite::video v;
      // Ids in the site's form (a UUID), so that its links name them.
      char id[40];
      // Numbers start at 1, so the first id ends in 000000000001. The id takes 36 characters and a
      // NUL, which fits the 40. It also keys the video's picture and its streams.
      std::snprintf(id, sizeof id, "d3e0a000-0000-4000-8000-%012d", number + 1);
      v.uuid = id;
      v.title = round == 1 ? std::string(t.text) : std::string(t.text) + " (" + std::to_string(round) + ")";
      v.username = number % 3 == 0 ? user_.display_name : number % 3 == 1 ? "lin" : "sam";
      v.image = v.uuid + ".jpg";
      v.playcount = 1200u + 317u * static_cast<unsigned>(number);
      v.commentcount = static_cast<unsigned>(number % 4);
      v.timespan = 8;
      v.bitdefault = "Hd";
      v.description = v.title + " — a short clip of the demo catalogue.";
      v.tags = t.tags;
      // Most published; one in twelve still in review, one rejected.
      v.approvestatus = number % 12 == 4 ? "none" : number % 12 == 5 ? "rejected" : "pass";
      if (!clip_urls_.empty()) {
        // Videos take the clips in turn: with two clips, video 0 gets the first, video 1 the
        // second and video 2 the first again.
        const std::string& part = clip_urls_[number % clip_urls_.size()];
        v.sd = {{part, "4"}, {part, "4"}};
        v.hd = {{part, "8"}};
        fakesite::video_streams streams;
        streams.title = v.title;
        streams.sd = {{part, "4"}, {part, "4"}};
        streams.hd = {{part, "8"}};
        // The transfer site gets the same part lists under the same id, so its answers agree with
        // what the web API lists.
        transfers_.add_video(v.uuid, streams);
      }
      api_.set_image(v.image, picture(number, 160, 90));
      videos_.push_back(v);
      ++number;
    }
  }
  api_.set_videos(videos_);

  for (int a = 0; a < 3; ++a) {
    fakesite::album album;
    album.albumid = "album" + std::to_string(a + 1);
    album.name = album_names[a];
    album.username = user_.display_name;
    album.image = album.albumid + ".jpg";
    album.playcount = 5000u + 1000u * static_cast<unsigned>(a);
    album.commentcount = static_cast<unsigned>(a + 1);
    // Album a takes the videos from 4 * a on: 0..3, 4..7 and 8..11. All twelve come from the first
    // round, so their titles carry no round number.
    album.videos.assign(videos_.begin() + 4 * a, videos_.begin() + 4 * a + 4);
    api_.set_image(album.image, picture(20 + a, 160, 90));
    albums_.push_back(album);
  }
  api_.set_albums(albums_);
  api_.set_image("head.jpg", picture(30, 64, 64));

  std::vector<fakesite::comment> comments;
  // These ids must match the topics built below, as a comment names its topic by id.
  const char* const topic_ids[] = {"1", "4", "7", "9"};
  for (int i = 0; i < comment_count; ++i) {
    char when[24];
    // The fields stay in range for all 25 comments: i = 24 gives day 10 and 08:48.
    std::snprintf(when, sizeof when, "2026-11-%02d %02d:%02d", 2 + i / 3, 8 + i % 12, (i * 7) % 60);
    const bool lin = i % 2 == 0;
    comments.push_back({topic_ids[i % 4], comment_texts[i % (sizeof comment_texts / sizeof comment_texts[0])], when,
                        lin ? "lin" : "sam", lin ? "2001" : "2002"});
  }
  std::vector<fakesite::topic> topics;
  for (int i : {1, 4, 7, 9}) {
    // Topic ids count from 1 and the vector from 0, so topic 4 is videos_[3].
    const fakesite::video& v = videos_[static_cast<std::size_t>(i - 1)];
    topics.push_back({std::to_string(i), v.title, v.uuid, "http://" + api_.site_host() + "/v-" + v.uuid + ".html"});
  }
  api_.set_comments(comments, topics);
  api_.set_categories({{"1", "旅行"}, {"2", "美食"}, {"3", "萌宠"}, {"4", "音乐"}});
  api_.set_activities({{"demo-2026", "Demo contest", "ev-2026"}});

  // The client asks the web-API host for download addresses and takes
  // uploads there too; the transfer site answers them.
  for (const auto& [method, path] : {std::pair{"GET", fakesite::transfer_site::page_address_path},
                                     {"GET", fakesite::transfer_site::client_check_path},
                                     {"POST", fakesite::transfer_site::client_part_path},
                                     {"POST", fakesite::transfer_site::meta_path}}) {
    // The handlers keep a pointer to this object, so it must stay at its address while the web API
    // serves.
    api_.http().on(method, path, [this](const fakesite::request& r) { return transfers_.answer(r); });
  }
}

}  // namespace demo
