// Small media files made with libavformat and libavcodec: by default
// libavcodec's own encoders (MPEG-4 part 2 or FLV1 video, AAC audio) for the
// joining tests, or named encoders (libx264, libvpx, libvorbis, libopus...)
// for clips a browser plays; a probe that reads a file's streams back, and
// what the tests look at in a folder.
//
// Thread safety: reentrant; no state.
#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace transfer_test {

struct media_spec {
  std::string container = "mp4";  // "mp4", "flv", "webm"...
  // Encoder names; empty: MPEG-4 part 2 (FLV1 in "flv") and AAC.
  std::string video_encoder;
  std::string audio_encoder;
  int seconds = 2;
  bool audio = true;
  int width = 96;
  int height = 64;
};

// Writes a clip of moving pictures (10 frames a second) and a tone into
// `file`, whatever its name; throws std::runtime_error on failure (an
// encoder the library lacks is named in the message).
void write_media(const boost::filesystem::path& file, const media_spec& spec);

struct media_probe {
  std::string container;            // the demuxer's name
  std::vector<std::string> codecs;  // one per stream, such as "mpeg4", "aac"
  double seconds = 0;               // the container's duration
  int video_packets = 0;
};

// Reads `file`; throws std::runtime_error when it is not a media file.
media_probe probe_media(const boost::filesystem::path& file);

// Writes `count` clips named <stem>_0, <stem>_1, ... in `folder`, as the
// engine names a download's parts; returns their paths in part order.
std::vector<boost::filesystem::path> write_parts(const boost::filesystem::path& folder, const std::string& stem,
                                                 const media_spec& spec, int count);

// The names in the folder, hidden ones included, sorted.
std::vector<std::string> names_in(const boost::filesystem::path& folder);

// Waits (bounded) until orvane-join's temporary file shows in `folder`.
bool joining_begins(const boost::filesystem::path& folder);

}  // namespace transfer_test
