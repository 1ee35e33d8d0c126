// orvane-join: joins the downloaded parts of a video into one file.
//   orvane-join -cat PART [-cat PART]... [-keepsys] -new OUTPUT
// Exit status 0 only when OUTPUT has been written whole; OUTPUT is never
// replaced when it exists. Messages go to standard error.
#include "client/transfer/join/join_command.h"
#include "client/transfer/join/part_joiner.h"
#include "client/transfer/join/temp_output.h"

extern "C" {
#include <libavutil/log.h>
}

#include <boost/filesystem/operations.hpp>

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
  join::join_command command;
  std::string error;
  if (!join::parse_join_command(argc, argv, command, error)) {
    std::cerr << "orvane-join: " << error << "\n" << join::usage_text;
    return 2;
  }
  av_log_set_level(AV_LOG_ERROR);
  try {
    const boost::filesystem::path output(command.output);
    if (boost::filesystem::exists(boost::filesystem::symlink_status(output))) {
      throw std::runtime_error(command.output + " exists already");
    }
    join::temp_output file(output);
    join::join_parts(command.parts, file.path(), command.output);
    file.commit();
  } catch (const std::exception& failure) {
    std::cerr << "orvane-join: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
