/*
 * Generates a sine sample by sample and pushes it through an FFmpeg encoder and muxer into a file.
 * The container picks the encoder, which is opened before its parameters are copied to the stream
 * and the header is written. Frames then go in one at a time, and the packets they yield are
 * drained to the file after each. A final flush and the trailer complete it. One owner object
 * holds the FFmpeg objects, so an early return releases whatever was made so far.
 */
#include "tests/media/encoded_tone.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/samplefmt.h>
}

#include <cmath>
#include <cstring>

namespace {

struct Encoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;

  // The free functions accept null, so this works after a failure at any step. The file is closed
  // first because freeing the format context does not close it.
  ~Encoder() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format) {
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Writes out the packets that are ready. EAGAIN means the encoder wants more input and EOF that
  // the flush is complete, so both count as success.
  bool drain() {
    while (true) {
      const int got = avcodec_receive_packet(codec, packet);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return false;
      // The encoder counts in samples, but writing the header may have changed the stream's time
      // base.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
  }
};

}  // namespace

bool writeEncodedTone(const std::string& path, const char* container, int frequency, int milliseconds, int rate) {
  const bool ogg = std::strcmp(container, "ogg") == 0;
  const AVCodec* codec = avcodec_find_encoder_by_name(ogg ? "libvorbis" : "libmp3lame");
  if (!codec) return false;
  Encoder e;
  if (avformat_alloc_output_context2(&e.format, nullptr, container, path.c_str()) < 0) return false;
  e.stream = avformat_new_stream(e.format, nullptr);
  e.codec = avcodec_alloc_context3(codec);
  if (!e.stream || !e.codec) return false;
  e.codec->sample_rate = rate;
  e.codec->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
  av_channel_layout_default(&e.codec->ch_layout, 1);
  e.codec->bit_rate = 64000;
  e.codec->time_base = AVRational{1, rate};
  // This has to be set before the encoder is opened, since it decides where the codec headers go.
  if (e.format->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(e.codec, codec, nullptr) < 0) return false;
  if (avcodec_parameters_from_context(e.stream->codecpar, e.codec) < 0) return false;
  e.stream->time_base = e.codec->time_base;
  if (avio_open(&e.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (avformat_write_header(e.format, nullptr) < 0) return false;

  e.frame = av_frame_alloc();
  e.packet = av_packet_alloc();
  if (!e.frame || !e.packet) return false;
  const int frameSize = e.codec->frame_size > 0 ? e.codec->frame_size : 1024;
  // The product needs 64 bits: 44100 * 60000 is already beyond an int.
  const int64_t total = static_cast<int64_t>(rate) * milliseconds / 1000;
  for (int64_t start = 0; start < total; start += frameSize) {
    // The last frame may be short: 44100 samples in frames of 1152 leave 324.
    const int count = static_cast<int>(std::min<int64_t>(frameSize, total - start));
    av_frame_unref(e.frame);
    e.frame->nb_samples = count;
    e.frame->format = e.codec->sample_fmt;
    e.frame->sample_rate = rate;
    av_channel_layout_copy(&e.frame->ch_layout, &e.codec->ch_layout);
    if (av_frame_get_buffer(e.frame, 0) < 0) return false;
    for (int i = 0; i < count; ++i) {
      const double value = 0.5 * std::sin(2.0 * M_PI * frequency * static_cast<double>(start + i) / rate);
      // With one channel, planar and packed samples are laid out alike, so the packed name covers
      // both and data[0] holds everything.
      const AVSampleFormat sampleFormat = av_get_packed_sample_fmt(e.codec->sample_fmt);
      if (sampleFormat == AV_SAMPLE_FMT_S16) {
        reinterpret_cast<int16_t*>(e.frame->data[0])[i] = static_cast<int16_t>(value * 32767);
      } else if (sampleFormat == AV_SAMPLE_FMT_S32) {
        reinterpret_cast<int32_t*>(e.frame->data[0])[i] = static_cast<int32_t>(value * 2147483647.0);
      } else {
        reinterpret_cast<float*>(e.frame->data[0])[i] = static_cast<float>(value);
      }
    }
    e.frame->pts = start;
    if (avcodec_send_frame(e.codec, e.frame) < 0 || !e.drain()) return false;
  }
  // A null frame makes the encoder give up the samples it still holds, which must be written
  // before the trailer.
  if (avcodec_send_frame(e.codec, nullptr) < 0 || !e.drain()) return false;
  return av_write_trailer(e.format) == 0;
}
