// A copy of a program for the single-instance tests, in its own process.
//
//   instance_probe FOLDER first          holds the lock, listens, prints
//                                        "ready", then "show" and "link TEXT"
//                                        for each message, until killed or
//                                        its input ends; exit 3 when another
//                                        copy holds the lock
//   instance_probe FOLDER forward LINK   exit 0 delivered, 1 refused, 2 no
//                                        first copy, 4 when it was first, 6
//                                        when the link could not be sent
#include "platform/instance/instance.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) return 64;
  const std::string mode = argv[2];
  platform::instance::single_instance copy(argv[1], "orvane");
  if (mode == "first") {
    if (!copy.first()) return 3;
    const bool listening = copy.listen([](const std::string& link) {
      std::cout << "show" << std::endl;
      if (!link.empty()) std::cout << "link " << link << std::endl;
      return true;
    });
    if (!listening) return 5;
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
  }
  if (mode == "forward" && argc == 4) {
    if (copy.first()) return 4;
    switch (copy.forward(argv[3])) {
      case platform::instance::forward_result::delivered: return 0;
      case platform::instance::forward_result::refused: return 1;
      case platform::instance::forward_result::no_first_copy: return 2;
      case platform::instance::forward_result::not_sent: return 6;
    }
  }
  return 64;
}
