// The test clips hold the containers and codecs a browser plays.
#include "tests/support/temp_dir.h"
#include "tests/transfer/media_fixture.h"

#include <gtest/gtest.h>

#include <boost/filesystem/path.hpp>

namespace {

TEST(TestClips, HoldTheirContainersAndCodecs) {
  struct row {
    const char* file;
    const char* container;
    std::vector<std::string> codecs;
  };
  // The container is compared as one whole string, so it must list every name the probe reports.
  // Codec order counts too: video first, then audio.
  for (const row& r : {row{"h264_aac.mp4", "mov,mp4,m4a,3gp,3g2,mj2", {"h264", "aac"}},
                       row{"vp8_vorbis.webm", "matroska,webm", {"vp8", "vorbis"}}}) {
    const auto probe = transfer_test::probe_media(boost::filesystem::path(QEL_TEST_CLIPS) / r.file);
    EXPECT_EQ(r.container, probe.container) << r.file;
    EXPECT_EQ(r.codecs, probe.codecs) << r.file;
    EXPECT_NEAR(3.0, probe.seconds, 0.2) << r.file;
    // 30 packets over about three seconds is ten frames a second.
    EXPECT_EQ(30, probe.video_packets) << r.file;
  }
}

TEST(TestClips, AMissingEncoderIsNamed) {
  transfer_test::media_spec spec;
  spec.video_encoder = "no-such-encoder";
  try {
    transfer_test::write_media(qel_test::test_dir() / "never.mp4", spec);
    // Reached only if write_media returns normally. The text is matched exactly; the clip-making
    // tool prints the same what() to its user.
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ("no encoder no-such-encoder", e.what());
  }
}

}  // namespace
