// download.xml through its generated binding, the user-name escaping of the
// list files, and the names a joined download gets.
#include "client/core/errors.h"
#include "client/core/files.h"
#include "client/transfer/download_list.h"
#include "client/transfer/joined_name.h"
#include "client/transfer/list_files.h"
#include "client/transfer/strategy.h"
#include "platform/folders/folders.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

namespace fs = boost::filesystem;
using qel::download_xml::downloaded;
using qel::download_xml::downloads;

namespace {

// Tests reach the list files directly through this folder, to plant content before a read or to
// see the bytes a write left.
fs::path data_folder() { return platform::to_path(qel::app_data_folder()); }

// Only title and size vary; the title also feeds the uuid and the file name, so entry("two", 1)
// holds "uuid-two" and "two.mp4". The count of 3 beside a single files record shows that the
// binding does not tie the two together.
downloaded entry(const std::string& title, std::int64_t size) {
  downloaded d("/home/ann/Videos", "mp4", "高清", size, title, 3, "uuid-" + title);
  d.files().push_back(qel::download_xml::files(title + ".mp4", 185));
  return d;
}

}  // namespace

TEST(DownloadList, NoFileMeansNoEntries) {
  EXPECT_TRUE(qel::read_download_list(L"nobody")->downloaded().empty());
  // A file of zero bytes counts as an empty list, like a missing one, while malformed text throws
  // in the tests below. User "empty" plus "download.xml" gives this name.
  qel_test::write_file(data_folder() / "emptydownload.xml", "");
  EXPECT_TRUE(qel::read_download_list(L"empty")->downloaded().empty());
}

TEST(DownloadList, RoundTripKeepsEveryFieldAndOrder) {
  downloads list;
  // The size needs more than 32 bits: narrowed on the way, it would come back as 1073741824.
  list.downloaded().push_back(entry("视频 one", 5368709120LL));  // 5 GiB
  list.downloaded().push_back(entry("two", 1));
  qel::write_download_list(list, L"ann");

  const std::string text = qel_test::slurp(data_folder() / "anndownload.xml");
  // A search from the right that starts at position 0 can match only there, so this tests how the
  // text begins.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u) << text;
  EXPECT_NE(text.find("<size>5368709120</size>"), std::string::npos);

  const std::unique_ptr<downloads> back = qel::read_download_list(L"ann");
  ASSERT_EQ(back->downloaded().size(), 2u);
  const downloaded& first = back->downloaded()[0];
  EXPECT_EQ(first.path(), "/home/ann/Videos");
  EXPECT_EQ(first.format(), "mp4");
  EXPECT_EQ(first.quality(), "高清");
  EXPECT_EQ(first.size(), 5368709120LL);
  EXPECT_EQ(first.title(), "视频 one");
  EXPECT_EQ(first.count(), 3);
  EXPECT_EQ(first.uuid(), "uuid-视频 one");
  ASSERT_EQ(first.files().size(), 1u);
  EXPECT_EQ(first.files()[0].filename(), "视频 one.mp4");
  EXPECT_EQ(first.files()[0].duration(), 185);
  // The second title shows that the entries come back in the order they were added.
  EXPECT_EQ(back->downloaded()[1].title(), "two");
}

TEST(DownloadList, DocumentsThatAreNotTheListAreRefused) {
  // A complete entry without any files element, which is optional. The next check accepts it under
  // the right root, so each refusal below comes from what that case changes.
  const std::string good_entry =
      "<downloaded><path>p</path><format>mp4</format><quality>q</quality><size>1</size>"
      "<title>t</title><count>1</count><uuid>u</uuid></downloaded>";
  EXPECT_EQ(qel::parse_download_list("<downloads>" + good_entry + "</downloads>")->downloaded().size(), 1u);
  // In order: a foreign root, a foreign namespace, missing elements, a size that is no number, an
  // unclosed root, a count of 2^32 (which would wrap to 0 in 32 bits), and a duration that is no
  // integer.
  for (const std::string& text : {
           std::string("<uploads>") + good_entry + "</uploads>",
           std::string("<downloads xmlns=\"urn:x\">") + good_entry + "</downloads>",
           std::string("<downloads><downloaded><path>p</path></downloaded></downloads>"),
           std::string("<downloads><downloaded><path>p</path><format>mp4</format><quality>q</quality>"
                       "<size>big</size><title>t</title><count>1</count><uuid>u</uuid></downloaded></downloads>"),
           std::string("<downloads>"),
           std::string("<downloads><downloaded><path>p</path><format>mp4</format><quality>q</quality>"
                       "<size>1</size><title>t</title><count>4294967296</count><uuid>u</uuid></downloaded>"
                       "</downloads>"),
           std::string("<downloads><downloaded><path>p</path><format>mp4</format><quality>q</quality>"
                       "<size>1</size><title>t</title><count>1</count><uuid>u</uuid>"
                       "<files><filename>f</filename><duration>1.5</duration></files></downloaded></downloads>"),
       }) {
    EXPECT_THROW(qel::parse_download_list(text), xml_schema::exception) << text;
  }
  qel_test::write_file(data_folder() / "anndownload.xml", "<root/>");
  EXPECT_THROW(qel::read_download_list(L"ann"), xml_schema::exception);
}

TEST(DownloadList, AnUnreadableFileIsKeptBeforeTheListIsWrittenAgain) {
  // The root is never closed, so the reader has to refuse this text.
  const std::string text = "<downloads><downloaded><path>p</path></downloaded>";
  qel_test::write_file(data_folder() / "anndownload.xml", text);
  EXPECT_THROW(qel::read_download_list(L"ann"), xml_schema::exception);
  // The failed read gave the caller no list, so it writes a fresh one. The write itself moves the
  // unreadable text to the ".broken" name first; otherwise the old entries would be lost here.
  qel::write_download_list(downloads(), L"ann");
  EXPECT_EQ(qel_test::slurp(data_folder() / "anndownload.xml.broken"), text);
  EXPECT_TRUE(qel::read_download_list(L"ann")->downloaded().empty());
}

TEST(DownloadList, AFailedWriteIsReportedAndLeavesNothingBehind) {
  // Something that is not a file holds the list's name (root may write anywhere).
  fs::create_directories(data_folder() / "anndownload.xml");
  // The file inside keeps the folder from being empty, so neither a plain remove nor a rename of a
  // file onto it can succeed.
  qel_test::write_file(data_folder() / "anndownload.xml" / "inside", "kept");
  downloads list;
  list.downloaded().push_back(entry("new", 2));
  try {
    qel::write_download_list(list, L"ann");
    // Reached only if the write returns normally; without this line the test would pass although
    // no error was raised.
    ADD_FAILURE() << "the write should fail";
  } catch (const qel::io_error& e) {
    // The assertion ends the test on null, before the two lines below follow the pointer.
    ASSERT_NE(qel::error_param(e), nullptr);
    EXPECT_EQ(qel::error_param(e)->code, 0);
    EXPECT_EQ(qel::error_param(e)->message, "更新下载存储文件失败,返回码无意义");
  }
  EXPECT_EQ(qel_test::slurp(data_folder() / "anndownload.xml" / "inside"), "kept");
  // The prefix ends in a dot, so the folder "anndownload.xml" itself does not match, but a sibling
  // such as "anndownload.xml.broken" or a temporary name would.
  for (const fs::directory_entry& entry : fs::directory_iterator(data_folder())) {
    EXPECT_NE(entry.path().filename().string().rfind("anndownload.xml.", 0), 0u) << "a temporary file is left";
  }
}

TEST(DownloadList, UserNamesAreEscapedInFileNames) {
  struct name_case {
    std::wstring user;
    std::wstring escaped;
  };
  // Slashes, percent signs and control characters turn into the percent codes of their UTF-8
  // bytes, so U+0085 becomes two codes, %C2%85. Escaping the percent sign too keeps user "a%2Fb"
  // apart from user "a/b". Blanks, backslashes and Chinese characters stay. The embedded NUL needs
  // the explicit length 3, or the string would stop at "n".
  for (const name_case& c : {name_case{L"ann", L"ann"}, name_case{L"", L""}, name_case{L"../x", L"..%2Fx"},
                             name_case{L"a%2Fb", L"a%252Fb"}, name_case{L"tab\there\n", L"tab%09here%0A"},
                             name_case{std::wstring(L"n\0l", 3), L"n%00l"}, name_case{L"\u0085", L"%C2%85"},
                             name_case{L"张 三\\x", L"张 三\\x"}}) {
    EXPECT_EQ(qel::escape_file_name(c.user), c.escaped);
    const fs::path file = qel::user_list_file(c.user, L"download.xml");
    // With its slash escaped, "../x" is one plain name and cannot lead out of the folder.
    EXPECT_EQ(file.parent_path(), data_folder());
    EXPECT_EQ(platform::from_path(file.filename()), c.escaped + L"download.xml");
  }
}

TEST(DownloadList, FinishedDownloadIsRecordedWithItsCleanedTitle) {
  downloads list;
  qel::view::down_video video;
  video.id = L"v1";
  video.title = L"a/b:c?";
  // The full name is split up for the record: the folder becomes path and the extension becomes
  // format, while the stem TASKID gives way to the cleaned title.
  video.set_path(L"/home/ann/Videos/TASKID.mp4");
  video.set_quality(L"超清");
  // Seven past 2^32; a size cut to 32 bits would be stored as 7.
  video.set_size(4294967296LL + 7);
  // Two parts but three durations: only the first two are summed, 100 + 200 = 300.
  video.set_part_count(2);
  CCombineStrategy strategy(&list, {100, 200, 300}, video);
  strategy.update_xml_file(L"ann");

  const std::unique_ptr<downloads> back = qel::read_download_list(L"ann");
  ASSERT_EQ(back->downloaded().size(), 1u);
  const downloaded& d = back->downloaded()[0];
  EXPECT_EQ(d.title(), "abc");
  EXPECT_EQ(d.path(), "/home/ann/Videos");
  EXPECT_EQ(d.format(), "mp4");
  EXPECT_EQ(d.quality(), "超清");
  EXPECT_EQ(d.size(), 4294967303LL);
  EXPECT_EQ(d.count(), 2);
  EXPECT_EQ(d.uuid(), "v1");
  ASSERT_EQ(d.files().size(), 1u);
  EXPECT_EQ(d.files()[0].filename(), "abc.mp4");
  EXPECT_EQ(d.files()[0].duration(), 300) << "the first two durations";
  // The strategy works on the caller's list through the pointer, so the entry is in memory as well
  // as in the file, and just once.
  EXPECT_EQ(list.downloaded().size(), 1u);
}

TEST(JoinedName, TitlesAndFormats) {
  struct title_case {
    std::wstring title;
    std::string cleaned;
  };
  // Characters that are dropped leave no gap, and a title made only of them ends up empty. A
  // backslash is kept, but the control characters, including 0x7f, go. The result is UTF-8.
  for (const title_case& c : {title_case{L"a/b:c?", "abc"}, title_case{L"/\"><*?:|", ""},
                              title_case{L"back\\slash & .dots", "back\\slash & .dots"},
                              title_case{L"tab\tnew\nline\x7f", "tabnewline"}, title_case{L"视频", "视频"}}) {
    EXPECT_EQ(qel::clean_title(c.title), c.cleaned);
  }

  // Eight characters still pass and nine do not; upper case and digits are fine, while blanks,
  // dots, slashes, line ends and non-ASCII letters are refused.
  for (const std::string format : {"mp4", "flv", "F4V", "hd2", "12345678"}) EXPECT_TRUE(qel::is_plain_format(format));
  for (const std::string format : {"", "../x", "mp 4", "mp4\n", "123456789", "mp4/", ".mp4", "视频"}) {
    EXPECT_FALSE(qel::is_plain_format(format)) << format;
  }

  // Number 1 means the name is free of a suffix; counting shows from 2 on.
  EXPECT_EQ(qel::numbered_title("t", "mp4", 1), "t");
  EXPECT_EQ(qel::numbered_title("t", "mp4", 2), "t (2)");
  std::string long_title;
  for (int i = 0; i < 200; ++i) long_title += "视";  // 3 bytes each
  // The 600-byte title has to be cut, and the suffix counts against the limit: " (2)" takes 4
  // bytes and " (100)" takes 6, leaving less room for the title.
  for (int number : {1, 2, 100}) {
    const std::string title = qel::numbered_title(long_title, "mp4", number);
    EXPECT_LE(title.size() + 4, qel::max_file_name_bytes);
    // The 4 stands for ".mp4". Cutting at whole 3-byte characters may waste at most two bytes, so
    // a shorter result would mean too much was cut.
    EXPECT_GT(title.size() + 4, qel::max_file_name_bytes - 3);
    // The suffix is taken off again to look at the kept title alone; a remainder after dividing by
    // 3 would mean a split character.
    const std::string kept = number > 1 ? title.substr(0, title.rfind(" (")) : title;
    EXPECT_EQ(kept.size() % 3, 0u) << "cut between characters";
  }
}
