// The engine object's configuration: what SetConfig leaves in the process's
// settings.
#include "engine/setting.h"
#include "engine/vek_its.h"

#include <gtest/gtest.h>

namespace {

using tarvex::Setting;

// Each row runs one SetConfig against freshly reset settings: the first three columns go in, the
// last three are what the settings must hold afterwards.
TEST(EngineConfig, SetConfigAppliesOnlyPositiveNumbersAndAlwaysTheRetryBudget) {
  const struct {
    int timeout;
    int parallel;
    // Part sizes are 64-bit because the last row passes 5000000000, which does not fit in 32 bits.
    std::int64_t partSize;
    int wantTimeout;
    int wantParallel;
    std::int64_t wantPartSize;
  } cases[] = {
      {0, 0, 0, 60000, 2, 20000000},       // defaults keep the settings
      {-5, -1, -7, 60000, 2, 20000000},    // so do negative numbers
      {4000, 1, 1000, 4000, 260, 1000},    // any parallel count lets every part run
      {4000, 2, 1000, 4000, 260, 1000},
      {9000, 300, 5000000000LL, 9000, 300, 5000000000LL},
  };
  for (const auto& c : cases) {
    Setting& setting = Setting::Instance();
    // The settings object is shared by the whole process, so without this reset a row expecting
    // defaults could pass or fail on values left by earlier code.
    setting = Setting();
    ITS::VekTaskConfig config;
    config.ServerUrl = L"http://127.0.0.1:1/upload/request";
    config.UploadPath = L"/upload/part";
    config.VideoAddressUrl = L"http://127.0.0.1:1/video?vid=#";
    config.CheckMd5Url = L"http://127.0.0.1:1/md5?m=#";
    config.Timeout = c.timeout;
    config.ParallelParts = c.parallel;
    config.PartSize = c.partSize;

    ITS::IInternetTransformSystem* engine = ITS::IInternetTransformSystem::CreateInstance();
    EXPECT_EQ(0, engine->SetConfig(config));
    // The engine is gone before the checks, so they also show that the settings outlive it.
    ITS::IInternetTransformSystem::DeleteInstance(engine);

    EXPECT_EQ(c.wantTimeout, setting.Timeout) << c.timeout;
    // Counts 1 and 2 both end up as 260, while 300 is kept as given.
    EXPECT_EQ(c.wantParallel, setting.ParallelParts) << c.parallel;
    EXPECT_EQ(c.wantPartSize, setting.PartSize) << c.partSize;
    // No config field is set for this, yet 255 is expected even in the rows whose numbers are
    // ignored.
    EXPECT_EQ(255, setting.Retries);
    EXPECT_EQ("http://127.0.0.1:1/upload/request", setting.ServerUrl);
    EXPECT_EQ("/upload/part", setting.UploadPath);
    // The '#' in the configured address is replaced by the argument, here v7.
    EXPECT_EQ("http://127.0.0.1:1/video?vid=v7", setting.GetUrl(tarvex::UrlVideoAddress, "v7"));
    EXPECT_EQ("http://127.0.0.1:1/md5?m=abc", setting.GetUrl(tarvex::UrlCheckMd5, "abc"));
  }
}

}  // namespace
