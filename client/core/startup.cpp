/*
 * Fixes the process-wide current folder first, then starts Xerces, which must be initialised
 * before a parser is created.
 */
#include "client/core/startup.h"

#include "platform/folders/folders.h"

#include <boost/filesystem/operations.hpp>
#include <xercesc/util/PlatformUtils.hpp>

namespace qel {

void startup() {
  boost::filesystem::current_path(boost::filesystem::absolute(platform::program_folder()));
  xercesc::XMLPlatformUtils::Initialize();
}

}  // namespace qel
