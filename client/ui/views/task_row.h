// qel::task_row: one row of a transfer list as the download and upload views
// post it to the main frame (UM_DOWNLOAD_UPDATE, UM_UPLOAD_UPDATE,
// UM_DOWNLOAD_ROW, UM_UPLOAD_ROW); the frame's handler owns it once posted.
// An empty text leaves the row's text as it is.
//
// qel::my_video_row: one item of the my-videos lists, handed to the frame by
// value.
//
// Thread safety: plain values; used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>

namespace qel {

struct task_row {
  std::uintptr_t data = 0;  // the frame's handlers put the transfer record here
  int value = 0;
  int state = 0;            // the task's state; 4 after a failure
  std::wstring title;
  std::wstring size;        // "%.2fM", or the "unknown" text after a failure
  std::wstring speed;       // "<n>kb/s"
  std::wstring file_name;
  std::wstring id;          // the task's id: the frame finds the row by it
  std::wstring remaining;   // "hh:mm:ss"
  std::wstring quality;
  std::wstring format;      // the local file's extension without its dot
  std::wstring reason;      // why a failed transfer failed: the row's tip
};

struct my_video_row {
  int value = 0;
  std::wstring image;        // the picture to show
  std::wstring title;
  std::wstring plays;
  std::wstring comments;
  std::wstring description;  // "introduction:" text + the description
  std::wstring id;
  std::wstring published;    // the publication time + " published" text
};

}  // namespace qel
