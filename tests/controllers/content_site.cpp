/*
 * Builds the ground the controller tests stand on: a fresh working folder holding the local site's
 * URL table, the site's certificate, and a server that sends real requests to it. Some helpers
 * read what the site received, others filter the calls a view recorded. Replies arrive on another
 * thread, so a test waits first and reads afterwards. The picture check joins both sides,
 * comparing each cached file with the bytes the site generates for the same image name.
 */
#include "tests/controllers/content_site.h"

#include "platform/winhttp/winhttp.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>

#include <map>
#include <set>
#include <thread>

namespace qel_test {

namespace fs = boost::filesystem;

content_site::content_site() {
  // The folder change comes first because urlconfig.xml is a relative name and has to land in the
  // fresh folder.
  fs::current_path(fresh_dir("program"));
  write_file("urlconfig.xml", api.urlconfig());
  platform::winhttp::set_trusted_certificates(fakesite::ca_file());
  server.reset(new qel::server);
}

void content_site::TearDown() { server.reset(); }

std::vector<std::string> content_site::bodies(const std::string& path) const {
  std::vector<std::string> out;
  for (const fakesite::request& r : api.received(path)) out.push_back(r.body);
  return out;
}

std::vector<std::string> content_site::pages_asked(const std::string& path) const {
  std::vector<std::string> out;
  for (const std::string& body : bodies(path)) out.push_back(fakesite::form_value(body, "pagenum"));
  return out;
}

void content_site::host_refuses(const std::string& attribute) {
  std::string table = api.urlconfig();
  const std::size_t start = table.find(attribute + "=\"");
  // The 2 skips the equals sign and the opening quote: for "signinhost" the search starts 12
  // characters in and finds the closing quote. The attribute must be in the table, or replace()
  // throws.
  const std::size_t end = table.find('"', start + attribute.size() + 2);
  table.replace(start, end + 1 - start, attribute + "=\"127.0.0.1:" + std::to_string(fakesite::closed_port()) + "\"");
  write_file("urlconfig.xml", table);
}

bool content_site::wait_until(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

namespace {

std::size_t count_of(const std::vector<view_call>& calls, view_call::kind_of_call what, int kind) {
  std::size_t n = 0;
  // Errors match whatever kind is asked for, so callers pass 0.
  for (const view_call& call : calls) n += call.what == what && (what == view_call::error || call.kind == kind);
  return n;
}

}  // namespace

bool content_site::wait_calls(const recording_view& view, view_call::kind_of_call what, int kind, std::size_t count) {
  // At least `count` calls satisfy this; a test that needs an exact number checks it separately.
  return view.wait_for([&](const std::vector<view_call>& calls) { return count_of(calls, what, kind) >= count; });
}

std::vector<view_call> content_site::calls_of(const recording_view& view, view_call::kind_of_call what, int kind) {
  std::vector<view_call> out;
  for (const view_call& call : view.calls())
    if (call.what == what && (what == view_call::error || call.kind == kind)) out.push_back(call);
  return out;
}

void content_site::expect_own_pictures(const recording_view& view, int list_kind, int item_kind) {
  std::map<std::wstring, std::wstring> address_of;
  for (const view_call& list : calls_of(view, view_call::list, list_kind))
    for (const qel::view::record& r : list.records) address_of[r->id] = r->image;
  std::set<std::wstring> shown;
  for (const view_call& item : calls_of(view, view_call::item, item_kind)) {
    ASSERT_EQ(1u, item.records.size());
    const qel::view::record& r = item.records[0];
    EXPECT_TRUE(shown.insert(r->id).second) << "shown twice: " << qel::wide_to_utf8(r->id);
    ASSERT_TRUE(address_of.count(r->id)) << qel::wide_to_utf8(r->id);
    const std::string address = qel::wide_to_utf8(address_of[r->id]);
    const std::string name = address.substr(address.rfind('/') + 1);
    EXPECT_EQ(fakesite::image_bytes(name), slurp(qel::wide_to_utf8(r->image))) << qel::wide_to_utf8(r->id);
  }
}

void content_site::serve_images(const std::vector<std::string>& names) {
  for (const std::string& name : names) api.set_image(name, fakesite::image_bytes(name));
}

std::vector<fakesite::video> content_site::numbered_videos(const std::string& prefix, int n) {
  std::vector<fakesite::video> videos;
  for (int i = 0; i < n; ++i) {
    fakesite::video v;
    v.uuid = prefix + std::to_string(i);
    v.title = "video " + v.uuid;
    v.username = "alice";
    v.image = v.uuid + ".jpg";
    videos.push_back(v);
  }
  std::vector<std::string> names;
  for (const auto& v : videos) names.push_back(v.image);
  serve_images(names);
  return videos;
}

}  // namespace qel_test
