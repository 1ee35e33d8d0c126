// Joins the parts of a video into one file by stream copy with FFmpeg's
// libraries: every audio and video stream of the first part goes to the
// output, and the packets of each later part follow with their timestamps
// moved to after the end of the part before it. Every part must carry the same
// streams (kind, codec, picture size, sample rate, channels) in the same order.
// The output's container comes from its file name's extension, else from the
// first part's container.
//
// Inputs and the output are opened as plain files only (no other protocol,
// whatever the names look like).
//
// Thread safety: one call at a time per thread; no shared state.
#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace join {

// Writes the joined parts into `destination` (an existing, empty file) in the
// container that suits `output_name`. Throws std::runtime_error naming the
// part and the reason on any failure.
void join_parts(const std::vector<std::string>& parts, const boost::filesystem::path& destination,
                const std::string& output_name);

}  // namespace join
