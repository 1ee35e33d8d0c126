// upload.xml through its generated binding: the file's form, the float size,
// and the documents the reader refuses.
#include "client/transfer/upload_list.h"

#include "client/core/files.h"
#include "platform/folders/folders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using qel::upload_xml::Uploaded;
using qel::upload_xml::Uploads;

TEST(UploadList, WritesTheFileForm) {
  Uploads list;
  list.uploaded().push_back(Uploaded("片名 clip", 12.5f, "/home/ann/视频", "id-1"));
  // One third is written with six significant digits, so the number read back is not quite the one
  // put in; further down this entry is checked by its uuid and not by its size.
  list.uploaded().push_back(Uploaded("two", 1.0f / 3, "/v", "id-2"));
  const std::string text = qel::serialize_upload_list(list);
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u) << text;
  for (const char* part : {"<uploads>", "<name>片名 clip</name>", "<size>12.5</size>", "<path>/home/ann/视频</path>",
                           "<uuid>id-1</uuid>", "<size>0.333333</size>"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  // find() returns the first occurrence, so these compare positions within the first entry: name,
  // size, path, uuid.
  EXPECT_LT(text.find("<name>"), text.find("<size>"));
  EXPECT_LT(text.find("<size>"), text.find("<path>"));
  EXPECT_LT(text.find("<path>"), text.find("<uuid>"));

  const std::unique_ptr<Uploads> back = qel::parse_upload_list(text);
  ASSERT_EQ(back->uploaded().size(), 2u);
  EXPECT_EQ(back->uploaded()[0].name(), "片名 clip");
  EXPECT_FLOAT_EQ(back->uploaded()[0].size(), 12.5f);
  EXPECT_EQ(back->uploaded()[0].path(), "/home/ann/视频");
  EXPECT_EQ(back->uploaded()[1].uuid(), "id-2");
}

TEST(UploadList, SpecialSizesRoundTrip) {
  Uploads list;
  // XML Schema spells these floats INF, -INF and NaN, unlike the "inf" and "nan" that C++ streams
  // print, so they need their own conversion both ways.
  list.uploaded().push_back(Uploaded("a", std::numeric_limits<float>::infinity(), "/", "1"));
  list.uploaded().push_back(Uploaded("b", -std::numeric_limits<float>::infinity(), "/", "2"));
  list.uploaded().push_back(Uploaded("c", std::numeric_limits<float>::quiet_NaN(), "/", "3"));
  const std::string text = qel::serialize_upload_list(list);
  for (const char* part : {"<size>INF</size>", "<size>-INF</size>", "<size>NaN</size>"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  const std::unique_ptr<Uploads> back = qel::parse_upload_list(text);
  ASSERT_EQ(back->uploaded().size(), 3u);
  EXPECT_TRUE(std::isinf(back->uploaded()[0].size()));
  // NaN is unequal even to itself, so only isnan can confirm it.
  EXPECT_TRUE(std::isnan(back->uploaded()[2].size()));
}

TEST(UploadList, RefusesDocumentsOfAnotherForm) {
  // The two halves leave a gap where the size belongs. Joined directly they form the entry without
  // one, and each size case fills the gap with a single element.
  const std::string entry_start = "<?xml version=\"1.0\"?><uploads><uploaded><name>n</name>";
  const std::string entry_end = "<path>/p</path><uuid>u</uuid></uploaded></uploads>";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"not XML", "uploads"},
      {"another root", "<?xml version=\"1.0\"?><downloads/>"},
      {"no size", entry_start + entry_end},
      {"a size that is no number", entry_start + "<size>12 MB</size>" + entry_end},
      {"a hexadecimal size", entry_start + "<size>0x10</size>" + entry_end},
      {"no uuid", entry_start + "<size>1</size><path>/p</path></uploaded></uploads>"},
  };
  for (const auto& c : cases)
    EXPECT_THROW(qel::parse_upload_list(c.text), xml_schema::exception) << c.what;
  // The counterpart to the refused sizes: an exponent and surrounding blanks are valid in an XML
  // Schema float, so the reader must not be stricter than that.
  EXPECT_NO_THROW(qel::parse_upload_list(entry_start + "<size> 1.5e2 </size>" + entry_end));
}

TEST(UploadList, FileIsBehindTheEscapedDisplayName) {
  // The slash becomes %2F and the name runs straight into "upload.xml", which keeps the file
  // directly in the application data folder.
  EXPECT_EQ(qel::upload_list_file(L"a/b").filename().string(), "a%2Fbupload.xml");
  EXPECT_EQ(qel::upload_list_file(L"安").parent_path(), platform::to_path(qel::app_data_folder()));
}
