/*
 * Joins media files by copying their packets without decoding them. join_parts opens the first
 * part, creates one output stream for each of its audio and video streams, and writes the header;
 * a joiner then copies the parts one at a time. The joiner carries the state that spans parts: the
 * running offset where the next part begins and the last decoding time of each output stream.
 * Later parts are compared with the first before their packets are copied, so the first part stays
 * open until the end. Failures are thrown as exceptions, and the smart pointers release what is
 * open.
 */
#include "client/transfer/join/part_joiner.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace join {

namespace {

std::string av_text(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, text, sizeof text);
  return text;
}

[[noreturn]] void fail(const std::string& what, int code) { throw std::runtime_error(what + ": " + av_text(code)); }

// Names go to the libraries with the file protocol's prefix, so that a name
// such as "http:x" or "pipe:1" is still a file.
std::string file_url(const std::string& name) { return "file:" + name; }

struct input_closer {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using input_ptr = std::unique_ptr<AVFormatContext, input_closer>;

// Covers the early exits, where the file may still be open. After a normal finish pb is already
// null, since avio_closep clears it, and only the context is freed.
struct output_closer {
  void operator()(AVFormatContext* context) const {
    if (context->pb) avio_closep(&context->pb);
    avformat_free_context(context);
  }
};
using output_ptr = std::unique_ptr<AVFormatContext, output_closer>;

struct packet_freer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

input_ptr open_part(const std::string& name) {
  AVDictionary* options = nullptr;
  // The prefix from file_url fixes the protocol of the name itself; the whitelist also binds
  // whatever the demuxer opens because of the part's content, such as the entries of a playlist.
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  AVFormatContext* context = nullptr;
  const int opened = avformat_open_input(&context, file_url(name).c_str(), nullptr, &options);
  // avformat_open_input leaves the options it did not use in the dictionary, so it is freed on
  // success and failure alike. The context needs no such care: on failure the library has freed it
  // already.
  av_dict_free(&options);
  if (opened < 0) fail("cannot open part " + name, opened);
  input_ptr part(context);
  // Some containers do not state the codec parameters in a header, so packets are probed here.
  // Both the comparison of parts and the output's streams depend on these values.
  const int found = avformat_find_stream_info(context, nullptr);
  if (found < 0) fail("cannot read the streams of part " + name, found);
  return part;
}

// The audio and video streams of a part, in order: the ones that are joined.
std::vector<int> joined_streams(const AVFormatContext* part) {
  // Cover art is stored as a video stream holding a single attached picture, hence the disposition
  // test. Data and subtitle streams are left out too, so parts may differ in those.
  std::vector<int> indexes;
  for (unsigned i = 0; i < part->nb_streams; ++i) {
    const AVStream* stream = part->streams[i];
    const AVMediaType type = stream->codecpar->codec_type;
    if ((type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) ||
        type == AVMEDIA_TYPE_AUDIO) {
      indexes.push_back(static_cast<int>(i));
    }
  }
  return indexes;
}

bool alike(const AVCodecParameters& a, const AVCodecParameters& b) {
  if (a.codec_type != b.codec_type || a.codec_id != b.codec_id) return false;
  if (a.codec_type == AVMEDIA_TYPE_VIDEO) return a.width == b.width && a.height == b.height;
  return a.sample_rate == b.sample_rate && a.ch_layout.nb_channels == b.ch_layout.nb_channels;
}

std::string describe(const AVCodecParameters& p) {
  std::ostringstream text;
  text << av_get_media_type_string(p.codec_type) << " " << avcodec_get_name(p.codec_id);
  if (p.codec_type == AVMEDIA_TYPE_VIDEO) {
    text << " " << p.width << "x" << p.height;
  } else {
    text << " " << p.sample_rate << " Hz " << p.ch_layout.nb_channels << " ch";
  }
  return text.str();
}

const AVOutputFormat* output_format(const std::string& output_name, const AVInputFormat* first_part) {
  // The guess uses the final output name, because the destination being written may be a temporary
  // name without an extension.
  if (const AVOutputFormat* format = av_guess_format(nullptr, output_name.c_str(), nullptr)) return format;
  std::istringstream names(first_part->name);  // such as "mov,mp4,m4a,3gp,3g2,mj2"
  std::string name;
  // A demuxer may list several names, and the first one that also names a muxer wins.
  while (std::getline(names, name, ',')) {
    if (const AVOutputFormat* format = av_guess_format(name.c_str(), nullptr, nullptr)) return format;
  }
  return nullptr;
}

// Where each part's packets go in the output: its streams, and the shift of
// its timestamps that puts its start at the end of the parts before it.
class joiner {
 public:
  joiner(AVFormatContext* first, const std::vector<int>& streams, AVFormatContext* output)
      : reference_(first), streams_(streams), output_(output), last_dts_(streams.size(), AV_NOPTS_VALUE) {}

  void check_alike(const AVFormatContext* part, const std::string& name) const {
    const std::vector<int> streams = joined_streams(part);
    if (streams.size() != streams_.size()) {
      throw std::runtime_error("part " + name + " has " + std::to_string(streams.size()) +
                               " streams, the first part " + std::to_string(streams_.size()));
    }
    // Streams are matched by their position among the joined ones, not by their index in the file.
    // With a data stream at index 0, a part's video at index 1 still compares with the first
    // part's video at index 0.
    for (std::size_t i = 0; i < streams.size(); ++i) {
      const AVCodecParameters& mine = *part->streams[streams[i]]->codecpar;
      const AVCodecParameters& first = *reference_->streams[streams_[i]]->codecpar;
      if (!alike(mine, first)) {
        throw std::runtime_error("part " + name + " stream " + std::to_string(i) + " is " + describe(mine) +
                                 ", the first part's is " + describe(first));
      }
    }
  }

  // Copies every packet of the part into the output.
  void copy(AVFormatContext* part, const std::string& name) {
    const std::vector<int> streams = joined_streams(part);
    // Maps a stream index of this part to its output stream; -1 marks streams that are not copied.
    // For joined streams 0 and 2 of three, it holds 0, -1, 1.
    std::vector<int> output_of(part->nb_streams, -1);
    for (std::size_t i = 0; i < streams.size(); ++i) output_of[streams[i]] = static_cast<int>(i);

    const std::int64_t part_start = part->start_time == AV_NOPTS_VALUE ? 0 : part->start_time;
    // The declared duration is only a starting value; the loop raises the end when a packet of a
    // joined stream reaches beyond it.
    std::int64_t part_end = part->duration == AV_NOPTS_VALUE ? part_start : part_start + part->duration;

    std::unique_ptr<AVPacket, packet_freer> packet(av_packet_alloc());
    if (!packet) throw std::runtime_error("out of memory");
    for (;;) {
      const int read = av_read_frame(part, packet.get());
      if (read == AVERROR_EOF) break;
      if (read < 0) fail("cannot read part " + name, read);
      const int out_index = output_of[packet->stream_index];
      if (out_index < 0) {
        av_packet_unref(packet.get());
        continue;
      }
      const AVRational in_base = part->streams[packet->stream_index]->time_base;
      // Read from the output stream on use, because writing the header may have replaced the time
      // base that join_parts suggested.
      const AVRational out_base = output_->streams[out_index]->time_base;
      // This must come before the rescaling below, since packet_end reads the timestamps in the
      // input's time base.
      part_end = std::max(part_end, packet_end(*packet, in_base));

      av_packet_rescale_ts(packet.get(), in_base, out_base);
      // Moves the part's own start to offset_. With offset_ at 60,000,000 (60 s) and a part
      // starting at 1,400,000, the difference is 58,600,000, or 5,274,000 in a 1/90000 base; a
      // packet at 126,000 (1.4 s) lands on 5,400,000, which is 60 s. The shift is the same for all
      // packets of a stream in this part, so their spacing is kept.
      const std::int64_t shift = av_rescale_q(offset_ - part_start, AV_TIME_BASE_Q, out_base);
      if (packet->pts != AV_NOPTS_VALUE) packet->pts += shift;
      if (packet->dts != AV_NOPTS_VALUE) packet->dts += shift;
      keep_increasing(*packet, last_dts_[out_index]);
      packet->stream_index = out_index;
      // The byte position refers to the input file and means nothing in the output; -1 marks it
      // unknown.
      packet->pos = -1;
      // The call takes over the packet's data and leaves the packet blank, so the next read can
      // reuse it without an unref.
      const int written = av_interleaved_write_frame(output_, packet.get());
      if (written < 0) fail("cannot write the packets of part " + name, written);
    }
    offset_ += part_end - part_start;
  }

 private:
  // The end of a packet (its timestamp plus its duration) in AV_TIME_BASE.
  static std::int64_t packet_end(const AVPacket& packet, AVRational base) {
    const std::int64_t stamp = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    // The smallest value leaves the caller's maximum unchanged, so a packet without timestamps
    // does not affect the part's end.
    if (stamp == AV_NOPTS_VALUE) return INT64_MIN;
    return av_rescale_q(stamp + packet.duration, base, AV_TIME_BASE_Q);
  }

  // Muxers need strictly increasing decoding times; the seam between two parts
  // may overlap by a rounding step.
  static void keep_increasing(AVPacket& packet, std::int64_t& last_dts) {
    if (packet.dts == AV_NOPTS_VALUE) return;
    // With a last time of 900, a packet with dts 900 and pts 900 becomes 901 and 901; with pts 903
    // only the dts moves. The pts is raised just as far as needed, since it may not precede the
    // dts.
    if (last_dts != AV_NOPTS_VALUE && packet.dts <= last_dts) {
      const std::int64_t lift = last_dts + 1 - packet.dts;
      packet.dts += lift;
      if (packet.pts != AV_NOPTS_VALUE && packet.pts < packet.dts) packet.pts = packet.dts;
    }
    last_dts = packet.dts;
  }

  const AVFormatContext* reference_;
  std::vector<int> streams_;
  AVFormatContext* output_;
  std::vector<std::int64_t> last_dts_;
  std::int64_t offset_ = 0;  // where the next part starts, AV_TIME_BASE
};

}  // namespace

void join_parts(const std::vector<std::string>& parts, const boost::filesystem::path& destination,
                const std::string& output_name) {
  input_ptr first = open_part(parts.front());
  const std::vector<int> streams = joined_streams(first.get());
  if (streams.empty()) throw std::runtime_error("part " + parts.front() + " has no audio or video stream");

  const AVOutputFormat* format = output_format(output_name, first->iformat);
  if (!format) throw std::runtime_error("no container is known for " + output_name);
  AVFormatContext* context = nullptr;
  const int allocated = avformat_alloc_output_context2(&context, format, nullptr, nullptr);
  if (allocated < 0) fail("cannot make the output", allocated);
  output_ptr output(context);

  for (int index : streams) {
    AVStream* stream = avformat_new_stream(context, nullptr);
    if (!stream) throw std::runtime_error("out of memory");
    const AVStream* source = first->streams[index];
    const int copied = avcodec_parameters_copy(stream->codecpar, source->codecpar);
    if (copied < 0) fail("cannot copy the stream parameters", copied);
    // A tag from the source container may be invalid in the output's container.
    stream->codecpar->codec_tag = 0;  // the output container chooses its own
    stream->time_base = source->time_base;
  }
  const std::string url = file_url(destination.string());
  const int opened = avio_open2(&context->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr);
  if (opened < 0) fail("cannot write " + destination.string(), opened);
  const int header = avformat_write_header(context, nullptr);
  if (header < 0) fail("cannot write the output's header", header);

  joiner join(first.get(), streams, context);
  join.copy(first.get(), parts.front());
  for (std::size_t i = 1; i < parts.size(); ++i) {
    input_ptr part = open_part(parts[i]);
    join.check_alike(part.get(), parts[i]);
    join.copy(part.get(), parts[i]);
  }

  const int trailer = av_write_trailer(context);
  if (trailer < 0) fail("cannot finish the output", trailer);
  // Closed here rather than by the deleter, which ignores the result: buffered data is flushed on
  // closing, so a full disk may show up only now.
  const int closed = avio_closep(&context->pb);
  if (closed < 0) fail("cannot finish writing " + destination.string(), closed);
}

}  // namespace join
