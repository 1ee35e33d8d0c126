// Writes one test clip:
//   qel-media-maker FILE CONTAINER VIDEO-ENCODER AUDIO-ENCODER SECONDS
// such as "clip.mp4 mp4 libx264 aac 3" or "clip.webm webm libvpx libvorbis 3".
// Exits 1 with the reason (an encoder the library lacks, an unwritable file).
#include "tests/transfer/media_fixture.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: " << argv[0] << " FILE CONTAINER VIDEO-ENCODER AUDIO-ENCODER SECONDS\n";
    return 2;
  }
  transfer_test::media_spec spec;
  spec.container = argv[2];
  spec.video_encoder = argv[3];
  spec.audio_encoder = argv[4];
  spec.width = 160;
  spec.height = 120;
  try {
    spec.seconds = std::stoi(argv[5]);
    transfer_test::write_media(argv[1], spec);
  } catch (const std::exception& e) {
    std::cerr << argv[0] << ": " << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
