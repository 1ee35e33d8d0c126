/*
 * Makes short test videos with FFmpeg's encoders and reports what a media file contains. Writing
 * sets up one track per stream, then keeps feeding the track that is furthest behind until each
 * has been flushed. The order is fixed by FFmpeg: encoders are opened before their streams take
 * over the parameters, the header follows the last stream, and the trailer follows the last flush.
 * FFmpeg objects are held by owning pointers and negative codes become exceptions, so a failure on
 * the way releases what was acquired. The folder helpers let tests compare listings and wait for a
 * join to start.
 */
#include "tests/transfer/media_fixture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
}

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

namespace transfer_test {

namespace {

// FFmpeg reports errors as negative codes; zero and positive results pass.
void check(int code, const std::string& what) {
  if (code < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    throw std::runtime_error(what + ": " + text);
  }
}

// FFmpeg's free functions want the address of a pointer so that they can null it. The parameter is
// a local copy, which serves for that.
struct codec_freer {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct frame_freer {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct packet_freer {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
// Freeing the context does not close the file it writes to, so that comes first. pb is still null
// when an error struck before the file was opened.
struct output_freer {
  void operator()(AVFormatContext* c) const {
    if (c->pb) avio_closep(&c->pb);
    avformat_free_context(c);
  }
};
// A context opened for reading closes its own file, so it needs a different deleter from the
// output.
struct input_closer {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};

using codec_ptr = std::unique_ptr<AVCodecContext, codec_freer>;

// One encoder feeding one stream of the file.
struct track {
  codec_ptr codec;
  // Belongs to the format context and is freed with it.
  AVStream* stream = nullptr;
  std::unique_ptr<AVFrame, frame_freer> frame{av_frame_alloc()};
  // Both positions count in the encoder's time base: pictures of 1/10 second for video, single
  // samples for audio.
  std::int64_t next_pts = 0;
  std::int64_t end_pts = 0;
  bool flushed = false;
};

// An empty name picks FFmpeg's default encoder for the codec; a given name must exist in the
// linked FFmpeg, or the error names it.
const AVCodec* find_encoder(const std::string& name, AVCodecID fallback) {
  const AVCodec* encoder =
      name.empty() ? avcodec_find_encoder(fallback) : avcodec_find_encoder_by_name(name.c_str());
  if (!encoder) {
    throw std::runtime_error("no encoder " + (name.empty() ? std::string(avcodec_get_name(fallback)) : name));
  }
  return encoder;
}

codec_ptr open_encoder(const AVCodec* encoder, AVFormatContext* file,
                       const std::function<void(AVCodecContext&)>& set) {
  codec_ptr codec(avcodec_alloc_context3(encoder));
  set(*codec);
  // Containers with this flag keep the codec's setup data once in the file header. The encoder has
  // to know before it is opened.
  if (file->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  // x264 at its fastest; libvpx and the others take no such option.
  if (std::string(encoder->name) == "libx264") av_dict_set(&options, "preset", "ultrafast", 0);
  const int opened = avcodec_open2(codec.get(), encoder, &options);
  av_dict_free(&options);
  // Checked only after the dictionary is freed, so that a throw does not leak it.
  check(opened, std::string("open encoder ") + encoder->name);
  return codec;
}

void add_stream(AVFormatContext* file, track& t) {
  t.stream = avformat_new_stream(file, nullptr);
  // Needs the opened encoder, since opening it may produce the setup data that is copied here.
  check(avcodec_parameters_from_context(t.stream->codecpar, t.codec.get()), "stream parameters");
  // Only a wish: writing the header may choose another time base, which is why encode rescales
  // each packet.
  t.stream->time_base = t.codec->time_base;
}

void fill_picture(AVFrame& frame, std::int64_t index) {
  // The encoder may still hold a reference to the last picture's buffer; writing into it directly
  // would change a picture already sent.
  check(av_frame_make_writable(&frame), "writable frame");
  for (int y = 0; y < frame.height; ++y) {
    // Rows are linesize bytes apart, which can be more than the width, so the offset must not use
    // the width. The index shifts the pattern by 3 for each picture, so the video moves.
    for (int x = 0; x < frame.width; ++x) frame.data[0][y * frame.linesize[0] + x] = (x + y + index * 3) & 0xff;
  }
  // In this pixel format both colour planes have half the width and half the height.
  for (int y = 0; y < frame.height / 2; ++y) {
    for (int x = 0; x < frame.width / 2; ++x) {
      frame.data[1][y * frame.linesize[1] + x] = (128 + y + index * 2) & 0xff;
      frame.data[2][y * frame.linesize[2] + x] = (64 + x + index * 5) & 0xff;
    }
  }
}

void fill_tone(AVFrame& frame, std::int64_t first_sample) {
  check(av_frame_make_writable(&frame), "writable frame");
  float* samples = reinterpret_cast<float*>(frame.data[0]);
  for (int i = 0; i < frame.nb_samples; ++i) {
    // The phase comes from the sample's position in the whole track, not in the frame, so the 440
    // Hz wave runs on without a jump between frames.
    samples[i] = 0.2f * std::sin(2 * M_PI * 440.0 * (first_sample + i) / frame.sample_rate);
  }
}

// Sends one frame (or the flush) and writes what the encoder gives back.
void encode(AVFormatContext* file, track& t, AVFrame* frame, AVPacket* packet) {
  check(avcodec_send_frame(t.codec.get(), frame), "encode");
  for (;;) {
    const int got = avcodec_receive_packet(t.codec.get(), packet);
    // Both are normal ends: the encoder wants more input, or it has been flushed and is empty.
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
    check(got, "encoded packet");
    // For example, picture 5 at 1/10 second is 0.5 s, which is 500 in a stream that counts
    // milliseconds.
    av_packet_rescale_ts(packet, t.codec->time_base, t.stream->time_base);
    packet->stream_index = t.stream->index;
    // The call takes over the packet's data and leaves the packet blank, so it can be reused
    // without an unref.
    check(av_interleaved_write_frame(file, packet), "write packet");
  }
}

}  // namespace

void write_media(const boost::filesystem::path& file_name, const media_spec& spec) {
  av_log_set_level(AV_LOG_ERROR);
  AVFormatContext* raw = nullptr;
  // The container is given by name because parts are called "V_0" and the like, with no extension
  // to guess from.
  check(avformat_alloc_output_context2(&raw, nullptr, spec.container.c_str(), nullptr), "output");
  std::unique_ptr<AVFormatContext, output_freer> file(raw);

  // Sized once and never grown, so the references to its elements taken below stay valid.
  std::vector<track> tracks(spec.audio ? 2 : 1);
  track& video = tracks[0];
  const AVCodecID video_codec = spec.container == "flv" ? AV_CODEC_ID_FLV1 : AV_CODEC_ID_MPEG4;
  video.codec = open_encoder(find_encoder(spec.video_encoder, video_codec), file.get(), [&](AVCodecContext& c) {
    c.width = spec.width;
    c.height = spec.height;
    c.pix_fmt = AV_PIX_FMT_YUV420P;
    c.time_base = AVRational{1, 10};
    c.framerate = AVRational{10, 1};
    c.gop_size = 10;
    c.bit_rate = 100000;
  });
  add_stream(file.get(), video);
  video.frame->format = AV_PIX_FMT_YUV420P;
  video.frame->width = spec.width;
  video.frame->height = spec.height;
  check(av_frame_get_buffer(video.frame.get(), 0), "picture buffer");
  // Ten pictures a second: 2 seconds end at 20.
  video.end_pts = spec.seconds * 10;

  int rate = 22050;
  AVSampleFormat format = AV_SAMPLE_FMT_FLTP;
  if (spec.audio) {
    track& audio = tracks[1];
    const AVCodec* encoder = find_encoder(spec.audio_encoder, AV_CODEC_ID_AAC);
    // Opus takes 48 kHz only.
    rate = std::string(encoder->name).find("opus") != std::string::npos ? 48000 : 22050;
    // One channel of floats: planar or packed is the same buffer.
    bool planar = false, packed = false;
    for (const AVSampleFormat* f = encoder->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f) {
      planar = planar || *f == AV_SAMPLE_FMT_FLTP;
      packed = packed || *f == AV_SAMPLE_FMT_FLT;
    }
    // Planar wins when the encoder takes both. An encoder that lists no formats gets planar too,
    // and only a list without floats is refused below.
    format = planar || !packed ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_FLT;
    if (encoder->sample_fmts && !planar && !packed) {
      throw std::runtime_error(std::string("encoder ") + encoder->name + " takes no float samples");
    }
    audio.codec = open_encoder(encoder, file.get(), [&](AVCodecContext& c) {
      c.sample_fmt = format;
      c.sample_rate = rate;
      c.time_base = AVRational{1, rate};
      c.bit_rate = 32000;
      av_channel_layout_default(&c.ch_layout, 1);
    });
    add_stream(file.get(), audio);
    audio.frame->format = format;
    audio.frame->sample_rate = rate;
    // Known only once the encoder is open.
    audio.frame->nb_samples = audio.codec->frame_size;
    av_channel_layout_copy(&audio.frame->ch_layout, &audio.codec->ch_layout);
    check(av_frame_get_buffer(audio.frame.get(), 0), "sample buffer");
    // At 22050 Hz, 2 seconds are 44100 samples. Frames are sent whole, so with AAC's 1024 samples
    // it takes 44 of them, 45056 samples, and the sound runs slightly past the pictures.
    audio.end_pts = spec.seconds * rate;
  }

  // The "file:" prefix keeps a name with a colon from being read as a protocol.
  check(avio_open(&file->pb, ("file:" + file_name.string()).c_str(), AVIO_FLAG_WRITE), "open " + file_name.string());
  check(avformat_write_header(file.get(), nullptr), "header");

  std::unique_ptr<AVPacket, packet_freer> packet(av_packet_alloc());
  for (;;) {
    track* next = nullptr;  // the stream that is furthest behind
    for (track& t : tracks) {
      if (t.flushed) continue;
      // The positions are compared as times across the two time bases: sample 2048 at 22050 Hz is
      // 0.093 s and goes before picture 1 at 0.1 s. On a tie the video goes first.
      if (!next || av_compare_ts(t.next_pts, t.codec->time_base, next->next_pts, next->codec->time_base) < 0) {
        next = &t;
      }
    }
    if (!next) break;
    if (next->next_pts >= next->end_pts) {
      // A null frame makes the encoder give out what it still holds; after that it takes no more,
      // so the track is left out of further rounds.
      encode(file.get(), *next, nullptr, packet.get());
      next->flushed = true;
      continue;
    }
    AVFrame* frame = next->frame.get();
    frame->pts = next->next_pts;
    if (next == &video) {
      fill_picture(*frame, next->next_pts);
      next->next_pts += 1;
    } else {
      fill_tone(*frame, next->next_pts);
      next->next_pts += frame->nb_samples;
    }
    encode(file.get(), *next, frame, packet.get());
  }
  // MP4 gets its index here; without it the file could not be read.
  check(av_write_trailer(file.get()), "trailer");
}

media_probe probe_media(const boost::filesystem::path& file_name) {
  AVFormatContext* raw = nullptr;
  check(avformat_open_input(&raw, ("file:" + file_name.string()).c_str(), nullptr, nullptr),
        "open " + file_name.string());
  std::unique_ptr<AVFormatContext, input_closer> file(raw);
  check(avformat_find_stream_info(file.get(), nullptr), "stream info");

  media_probe probe;
  probe.container = file->iformat->name;
  for (unsigned i = 0; i < file->nb_streams; ++i) probe.codecs.push_back(avcodec_get_name(file->streams[i]->codecpar->codec_id));
  // The duration is in microseconds, so 2043000 gives 2.043; an unknown one is reported as 0.
  probe.seconds = file->duration == AV_NOPTS_VALUE ? 0 : static_cast<double>(file->duration) / AV_TIME_BASE;

  std::unique_ptr<AVPacket, packet_freer> packet(av_packet_alloc());
  while (av_read_frame(file.get(), packet.get()) >= 0) {
    if (file->streams[packet->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) ++probe.video_packets;
    // Each read hands out a new reference to packet data, which has to be dropped before the next.
    av_packet_unref(packet.get());
  }
  return probe;
}

// Stem "T" and count 3 give T_0, T_1 and T_2, returned in that order and made from one spec so
// that they fit together.
std::vector<boost::filesystem::path> write_parts(const boost::filesystem::path& folder, const std::string& stem,
                                                 const media_spec& spec, int count) {
  std::vector<boost::filesystem::path> parts;
  for (int i = 0; i < count; ++i) {
    parts.push_back(folder / (stem + "_" + std::to_string(i)));
    write_media(parts.back(), spec);
  }
  return parts;
}

std::vector<std::string> names_in(const boost::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const boost::filesystem::directory_entry& entry : boost::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is read in no particular order; sorted, two listings of the same content compare
  // equal.
  std::sort(names.begin(), names.end());
  return names;
}

// Polls for the tool's temporary file, 500 times with 10 ms between, so it gives up with false
// after about 5 seconds.
bool joining_begins(const boost::filesystem::path& folder) {
  for (int i = 0; i < 500; ++i) {
    for (const std::string& name : names_in(folder)) {
      if (name.rfind(".orvane-join-", 0) == 0) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace transfer_test
