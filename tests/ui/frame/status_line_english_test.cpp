// The status line in the English interface (the switch holds for the whole
// run, so this test has a program of its own).
#include "client/core/ui_text.h"
#include "client/ui/frame/status_line.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusLine, EnglishTexts) {
  qel::use_english_texts();
  struct row {
    int d, u;
    const wchar_t* text;
  };
  for (const row& r :
       {row{0, 0, L""}, row{1, 0, L"1 video is downloading, download rate:5kb/s"},
        row{0, 2, L"2 videos are uploading, upload rate:0kb/s"},
        row{1, 1, L"1 video is downloading, download rate:5kb/s 1 video is uploading, upload rate:0kb/s"},
        row{2, 3, L"2 videos are downloading, download rate:5kb/s 3 videos are uploading, upload rate:0kb/s"}}) {
    SCOPED_TRACE(std::to_string(r.d) + "," + std::to_string(r.u));
    EXPECT_EQ(r.text, qel::status_line_text(r.d, r.u, L"5kb/s", L"0kb/s"));
  }
}

}  // namespace
