// Links into a test program that reads XML: starts the XML library before the
// tests of the process run and ends it after them, as the client's start-up
// and exit do.
#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

namespace {

class xml_platform : public ::testing::Environment {
 public:
  void SetUp() override { xercesc::XMLPlatformUtils::Initialize(); }
  void TearDown() override { xercesc::XMLPlatformUtils::Terminate(); }
};

const ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new xml_platform);

}  // namespace
