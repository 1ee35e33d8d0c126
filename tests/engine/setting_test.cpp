/*
 * Checks the engine's settings and its text helpers. The defaults are read from the shared
 * instance, while the URL tests change Setting objects of their own, so the order of the tests
 * does not matter. GetUrl is driven with a kind and an argument, and the kind decides which
 * setting the URL is built from. The conversion test expects the Ansi functions to work in UTF-8
 * and needs a wchar_t wide enough for a code point above 0xFFFF.
 */
#include "engine/setting.h"
#include "engine/text.h"

#include "platform/win32/last_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(EngineSetting, Defaults) {
  const tarvex::Setting& s = tarvex::Setting::Instance();
  EXPECT_EQ(&s, &tarvex::Setting::Instance());
  EXPECT_EQ(60000, s.Timeout);
  EXPECT_EQ(524288, s.SocketBuffer);
  EXPECT_EQ(3, s.Retries);
  EXPECT_EQ(2, s.ParallelParts);
  EXPECT_EQ(50, s.PartLimit);
  EXPECT_EQ(20000000, s.PartSize);
  EXPECT_TRUE(s.ServerUrl.empty());
}

TEST(EngineSetting, FourKindsOfUrl) {
  tarvex::Setting s;
  const struct {
    const char* serverUrl;
    const char* pattern;  // both templates
    int kind;
    const char* arg;
    const char* url;
  } cases[] = {
      // kind 0: the argument takes the place of scheme, host and port
      {"http://up.example.com:8080/api/upload?x=1", "", 0, "http://10.0.0.5:81", "http://10.0.0.5:81/api/upload?x=1"},
      {"up.example.com/api/upload", "", 0, "http://10.0.0.5:81", "http://10.0.0.5:81/api/upload"},
      {"x http://h/p", "", 0, "A", "A/p"},
      {"http://up.example.com/api", "", 0, "", "http://up.example.com/api"},
      {"http://up.example.com/api", "", 0, nullptr, "http://up.example.com/api"},
      {"http://up.example.com", "", 0, "http://10.0.0.5:81", "http://up.example.com"},
      // kinds 2 and 3: the first "#" after the first character
      {"", "http://v.example.com/info?vid=#&f=xml", 2, "v123", "http://v.example.com/info?vid=v123&f=xml"},
      {"", "http://c.example.com/md5/#/#", 3, "0cc175b9c0f1b6a831c399e269772661",
       "http://c.example.com/md5/0cc175b9c0f1b6a831c399e269772661/#"},
      {"", "#http://c.example.com/#", 3, "d", "#http://c.example.com/#"},
      {"", "http://c.example.com/", 2, "d", "http://c.example.com/"},
      {"", "http://c.example.com/?m=#", 3, nullptr, "http://c.example.com/?m="},
      // other kinds
      {"http://h/p", "t#", 4, "x", ""},
      {"http://h/p", "t#", -1, "x", ""},
  };
  for (const auto& c : cases) {
    s.ServerUrl = c.serverUrl;
    // Both templates get the same pattern, so one column serves kinds 2 and 3.
    s.VideoAddressUrl = s.CheckMd5Url = c.pattern;
    EXPECT_EQ(c.url, s.GetUrl(c.kind, c.arg)) << c.kind << " " << c.serverUrl << c.pattern;
  }
}

// The argument goes in front of UploadPath; null counts as empty and leaves the bare path.
TEST(EngineSetting, PartUploadUrl) {
  tarvex::Setting s;
  s.UploadPath = "/upload/part";
  EXPECT_EQ("http://10.1.2.3:8000/upload/part", s.GetUrl(tarvex::UrlPartUpload, "http://10.1.2.3:8000"));
  EXPECT_EQ("/upload/part", s.GetUrl(tarvex::UrlPartUpload, nullptr));
}

TEST(EngineText, ConversionsRoundTrip) {
  // The spaces also end the hex escapes, which would otherwise swallow following hex digits. The
  // last character is one wchar_t here and four bytes in UTF-8.
  const std::wstring wide = L"\x4efb\x52a1 caf\xe9 \x1F600";
  const std::string utf8 = "\xe4\xbb\xbb\xe5\x8a\xa1 caf\xc3\xa9 \xf0\x9f\x98\x80";
  EXPECT_EQ(utf8, tarvex::WideToAnsi(wide.c_str()));
  EXPECT_EQ(utf8, tarvex::WideToUtf8(wide.c_str()));
  EXPECT_EQ(wide, tarvex::AnsiToWide(utf8.c_str()));
  EXPECT_EQ(wide, tarvex::Utf8ToWide(utf8.c_str()));
  EXPECT_EQ(utf8, tarvex::AnsiToUtf8(utf8.c_str()));
  EXPECT_EQ(utf8, tarvex::Utf8ToAnsi(utf8.c_str()));
  EXPECT_EQ("", tarvex::WideToAnsi(static_cast<const wchar_t*>(nullptr)));
  EXPECT_EQ(L"", tarvex::AnsiToWide(static_cast<const char*>(nullptr)));
  // The literal is split because "\xffb" would be read as a single escape.
  EXPECT_EQ("ab", tarvex::AnsiToUtf8("a\xff" "b"));  // invalid input is skipped
}

TEST(EngineText, LastErrorText) {
  platform::set_last_error(EACCES);
  EXPECT_EQ("Permission denied", tarvex::GetLastErrorText());
}

}  // namespace
