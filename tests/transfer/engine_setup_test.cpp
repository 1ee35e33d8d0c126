// The engine configuration of the transfer controllers, from the URL table's
// deployment hosts.
#include "client/transfer/engine_setup.h"

#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

namespace {

// Three entries of this table reach the configuration: apihost, sitehost and the upmeta url. Their
// ports differ (8080, 81 and 88), so a host used in the wrong place shows in the expected strings.
const char table[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<urlconfig apihost=\"api.example:8080\" sitehost=\"www.example:81\">\n"
    "<todayrecommand><url>u</url><videolist>u</videolist></todayrecommand>\n"
    "<hotalbum><url>u</url><videolist>u</videolist></hotalbum>\n"
    "<albumvideo><url>u</url></albumvideo>\n"
    "<search><url>u</url><searchvideolist>u</searchvideolist></search>\n"
    "<myvideo><url>u</url><videolist>u</videolist></myvideo>\n"
    "<upmeta><url>http://up.example:88</url><port>88</port></upmeta>\n"
    "<uploadcate><url>u</url></uploadcate><uploadactive>u</uploadactive>\n"
    "<downvideo><url>u</url></downvideo><my_message><url>u</url></my_message>\n"
    "<my_unread_message><url>u</url></my_unread_message><mark_read_message><url>u</url></mark_read_message>\n"
    "<my_comment><url>u</url></my_comment>\n"
    "</urlconfig>\n";

}  // namespace

TEST(EngineSetup, ConfigurationFromTheDeploymentHosts) {
  // The table is written under a relative name, so the working directory has to change first, and
  // the file has to exist before the configuration is asked for.
  boost::filesystem::current_path(qel_test::fresh_dir("program"));
  qel_test::write_file("urlconfig.xml", table);

  const ITS::VekTaskConfig config = qel::transfer_engine_config();
  EXPECT_EQ(L"http://up.example:88", config.ServerUrl);
  EXPECT_EQ(L"/VEK_UP/upload", config.UploadPath);
  EXPECT_EQ(
      L"http://api.example:8080/video/getvideoaddress?ilj=7479648611&url=http%3A%2F%2Fwww.example%3A81%2Fv-#.html"
      L"&format=xml&&checkOauth=c41f0a9e6b2d7358e9a0f4b16d3c8e27",
      config.VideoAddressUrl);
  EXPECT_EQ(L"http://api.example:8080/video/checkVideoMD5?md5=#&format=xml&&checkOauth=c41f0a9e6b2d7358e9a0f4b16d3c8e27",
            config.CheckMd5Url);
  // Nothing from the table goes into these fields; they keep the record's defaults.
  EXPECT_TRUE(config.Reserved5.empty());
  EXPECT_EQ(0, config.Timeout);
  EXPECT_EQ(0, config.PartSize);
}
