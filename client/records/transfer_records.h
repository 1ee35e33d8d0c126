// The records of one transfer between the transfer controllers, the views and
// the main frame:
//   qel::view::down_video  one download, running or finished;
//   qel::view::meta        the descriptive data of one upload;
//   qel::view::up_down     one progress report of a running transfer.
// Each copy owns its strings. The identifier text of the video record (`id`)
// is the video id, the key of a transfer everywhere.
//
// Thread safety: plain values; a record is used by one thread at a time.
#pragma once

#include "client/records/up_acivity.h"
#include "client/records/video.h"

#include <boost/filesystem/path.hpp>
#include <cstdint>
#include <string>

namespace qel {

class view::down_video : public view::video {
 public:
  // 0 finished, 1 added and waiting, 2 running, 3 stopped.
  std::int32_t state = 0;
  // Download folder + task id + "." + format while running; the joined file
  // once finished.
  boost::filesystem::path path;
  std::int64_t size = 0;  // bytes
  std::wstring quality;   // "标清", "高清", "超清" or "未知"
  std::int32_t part_count = 0;

  void set_path(const std::wstring& value);
  void set_quality(const std::wstring& value) { quality = value; }
  void set_size(std::int64_t value) { size = value; }
  void set_part_count(std::int32_t value) { part_count = value; }

  // The extension of `path` without its dot; empty when there is none.
  std::wstring extension() const;
  // The folder of `path`, without a trailing separator.
  std::wstring folder() const;
  // The file name of `path` without its extension: the task id.
  std::wstring stem() const;
  const std::wstring& get_quality() const { return quality; }
  std::int64_t get_size() const { return size; }
  std::int32_t get_part_count() const { return part_count; }
};

// The base title is posted as "title", the base user name as "user_name" and
// the base identifier as "id".
class view::meta : public view::video {
 public:
  std::wstring file_path;    // the file to upload
  std::wstring description;  // posted as "description"
  up_acivity activity;       // its event id is posted as "eid", its key as "pid"
  std::int32_t category_id = 0;
  std::wstring tags;
  std::wstring user_id;
  std::int32_t user_type = 0;
  std::int32_t cp = 0;
  std::wstring privacy;
  std::int32_t share = 0;
  std::wstring md5;
  std::int64_t file_size = 0;  // bytes
  std::int32_t video_type = 0;
  bool flag = false;
  std::wstring node_id;
  std::wstring server_ip;
  std::wstring album_id;
  std::wstring partner_id;
  std::wstring event_id;
  std::wstring access_token;
  std::int32_t is_original = 0;
  std::wstring ip;       // the local IPv4 address
  std::wstring raw_md5;  // MD5 of the file as sent
  std::int32_t status = 0;  // 2 while running
  std::wstring file_ext;
};

// A progress report: the base `id` names the task's video, `status` is 2.
class view::up_down : public view::meta {
 public:
  std::int64_t speed = 0;  // KiB per second
  std::int32_t percent = 0;
  std::int64_t total_size = 0;  // bytes of the whole transfer
};

}  // namespace qel
