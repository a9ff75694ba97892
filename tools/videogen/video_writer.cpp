/*
 * Encodes raw pictures and 16-bit samples into an AVI file through FFmpeg, and uses that to make
 * test videos whose colours number their frames. A writer is used in the order open, then
 * writeFrame and writeAudio, then finish, which empties the encoders and writes the trailer. The
 * FFmpeg objects live in Streams, where video and audio share one frame and one packet. Samples
 * wait in pendingAudio until they fill a chunk for the encoder.
 */
#include "tools/videogen/video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdlib>
#include <vector>

namespace videogen {

// Owns every FFmpeg object of one output file. The pointers start as null, which the free
// functions accept, so the destructor also cleans up after an open that failed halfway.
struct VideoWriter::Streams {
  VideoSpec spec;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  int64_t videoFrames = 0;
  int64_t audioFrames = 0;
  std::vector<int16_t> pendingAudio;
  // Set as the last step of open. A failed open leaves mStreams in place, so writeFrame and finish
  // test this flag as well.
  bool headerWritten = false;

  ~Streams() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format) {
      // avformat_free_context does not close the file, so that has to come first.
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Moves every packet the encoder has ready into the file; called after each frame sent and again
  // when flushing.
  bool drain(AVCodecContext* codec, AVStream* stream) {
    while (true) {
      const int got = avcodec_receive_packet(codec, packet);
      // Neither is a failure: EAGAIN means the encoder wants more input, EOF that it is fully
      // flushed.
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return false;
      // Writing the header may change a stream's time base, so timestamps counted in the encoder's
      // units are converted here.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
  }

  // A frame size of 0 means the encoder takes any number of samples, as PCM does; 1024 is then
  // simply the chunk used.
  int audioChunk() const { return audio->frame_size > 0 ? audio->frame_size : 1024; }

  // Encodes count sample frames from the start of pendingAudio.
  bool encodeAudio(int count) {
    const int channels = spec.audioChannels;
    // Drops the buffers and settings left by the last picture or sound, which the encoder may
    // still hold references to.
    av_frame_unref(frame);
    frame->nb_samples = count;
    frame->format = audio->sample_fmt;
    frame->sample_rate = audio->sample_rate;
    av_channel_layout_copy(&frame->ch_layout, &audio->ch_layout);
    if (av_frame_get_buffer(frame, 0) < 0) return false;
    for (int i = 0; i < count; ++i) {
      for (int c = 0; c < channels; ++c) {
        const int16_t value = pendingAudio[static_cast<size_t>(i) * channels + c];
        if (audio->sample_fmt == AV_SAMPLE_FMT_S16) {
          reinterpret_cast<int16_t*>(frame->data[0])[i * channels + c] = value;
        } else {
          // Planar float, the other format open selects, has one plane per channel with values
          // from -1 to just under 1: -32768 becomes -1.0.
          reinterpret_cast<float*>(frame->extended_data[c])[i] = static_cast<float>(value) / 32768.0f;
        }
      }
    }
    // The audio time base is one sample, so the timestamp is the number of sample frames sent
    // before.
    frame->pts = audioFrames;
    audioFrames += count;
    pendingAudio.erase(pendingAudio.begin(), pendingAudio.begin() + static_cast<ptrdiff_t>(count) * channels);
    return avcodec_send_frame(audio, frame) >= 0 && drain(audio, audioStream);
  }
};

VideoWriter::VideoWriter() = default;
VideoWriter::~VideoWriter() = default;

bool VideoWriter::open(const std::string& path, const VideoSpec& spec) {
  mStreams = std::make_unique<Streams>();
  Streams& s = *mStreams;
  s.spec = spec;
  // Failures are reported through error(); FFmpeg's notes would go to
  // standard error.
  av_log_set_level(AV_LOG_ERROR);
  auto fail = [this](const std::string& why) {
    mError = why;
    return false;
  };
  if (avformat_alloc_output_context2(&s.format, nullptr, "avi", path.c_str()) < 0) return fail("no AVI muxer");
  const AVCodec* videoCodec = avcodec_find_encoder(spec.codec == VideoCodec::Mjpeg ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_MPEG4);
  if (!videoCodec) return fail("no video encoder");
  s.videoStream = avformat_new_stream(s.format, nullptr);
  s.video = avcodec_alloc_context3(videoCodec);
  s.frame = av_frame_alloc();
  s.packet = av_packet_alloc();
  if (!s.videoStream || !s.video || !s.frame || !s.packet) return fail("out of memory");
  s.video->width = spec.width;
  s.video->height = spec.height;
  // One tick lasts one picture, so writeFrame can use a plain frame count as the timestamp: rate
  // 25 and scale 1 give 1/25 s.
  s.video->time_base = AVRational{spec.scale, spec.rate};
  s.video->framerate = AVRational{spec.rate, spec.scale};
  s.video->pix_fmt = spec.codec == VideoCodec::Mjpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
  s.video->gop_size = spec.keyInterval > 0 ? spec.keyInterval : 100000;
  // Without B-frames, packets leave the encoder in the order the pictures went in.
  s.video->max_b_frames = 0;
  s.video->bit_rate = static_cast<int64_t>(spec.width) * spec.height * 8;
  // Fixed quality: flat test colours come back close to what was given.
  s.video->flags |= AV_CODEC_FLAG_QSCALE;
  s.video->global_quality = FF_QP2LAMBDA * spec.quality;
  if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // Every test frame is a new colour; a scene-change detector would make
  // each of them a key frame.
  av_opt_set_int(s.video, "sc_threshold", 1000000000, AV_OPT_SEARCH_CHILDREN);
  if (avcodec_open2(s.video, videoCodec, nullptr) < 0) return fail("cannot open the video encoder");
  // Copied only after opening, because the encoder fills in its extra data then.
  avcodec_parameters_from_context(s.videoStream->codecpar, s.video);
  s.videoStream->time_base = s.video->time_base;
  s.videoStream->avg_frame_rate = s.video->framerate;

  if (spec.audio != AudioCodec::None) {
    const AVCodec* audioCodec = spec.audio == AudioCodec::Pcm ? avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE)
                                                              : avcodec_find_encoder_by_name("libvorbis");
    if (!audioCodec) return fail("no audio encoder");
    s.audioStream = avformat_new_stream(s.format, nullptr);
    s.audio = avcodec_alloc_context3(audioCodec);
    if (!s.audioStream || !s.audio) return fail("out of memory");
    s.audio->sample_rate = spec.audioRate;
    s.audio->sample_fmt = spec.audio == AudioCodec::Pcm ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&s.audio->ch_layout, spec.audioChannels);
    s.audio->bit_rate = 64000;
    s.audio->time_base = AVRational{1, spec.audioRate};
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(s.audio, audioCodec, nullptr) < 0) return fail("cannot open the audio encoder");
    avcodec_parameters_from_context(s.audioStream->codecpar, s.audio);
    s.audioStream->time_base = s.audio->time_base;
  }
  // The file is opened only when the encoders are ready, so an earlier failure does not touch an
  // existing file.
  if (avio_open(&s.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return fail("cannot write '" + path + "'");
  if (avformat_write_header(s.format, nullptr) < 0) return fail("cannot write the header");
  s.headerWritten = true;
  return true;
}

bool VideoWriter::writeFrame(const uint8_t* bgrx) {
  if (!mStreams || !mStreams->headerWritten) return false;
  Streams& s = *mStreams;
  // Returns the same scaler while the parameters stay the same. The size does not change, only the
  // pixel format.
  s.scaler = sws_getCachedContext(s.scaler, s.spec.width, s.spec.height, AV_PIX_FMT_BGR0, s.spec.width,
                                  s.spec.height, s.video->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!s.scaler) return false;
  av_frame_unref(s.frame);
  s.frame->format = s.video->pix_fmt;
  s.frame->width = s.spec.width;
  s.frame->height = s.spec.height;
  if (av_frame_get_buffer(s.frame, 0) < 0) return false;
  const uint8_t* planes[1] = {bgrx};
  const int strides[1] = {s.spec.width * 4};
  sws_scale(s.scaler, planes, strides, 0, s.spec.height, s.frame->data, s.frame->linesize);
  s.frame->pts = s.videoFrames++;
  // Under AV_CODEC_FLAG_QSCALE the quantiser is read from each frame, and av_frame_unref has just
  // cleared it.
  s.frame->quality = s.video->global_quality;
  if (avcodec_send_frame(s.video, s.frame) < 0) return false;
  return s.drain(s.video, s.videoStream);
}

bool VideoWriter::writeAudio(const int16_t* samples, int frames) {
  if (!mStreams || !mStreams->audio) return false;
  Streams& s = *mStreams;
  s.pendingAudio.insert(s.pendingAudio.end(), samples, samples + static_cast<ptrdiff_t>(frames) * s.spec.audioChannels);
  const int chunk = s.audioChunk();
  // With a chunk of 1024, 2205 waiting sample frames make two chunks, and 157 stay for the next
  // call or finish.
  while (static_cast<int>(s.pendingAudio.size() / s.spec.audioChannels) >= chunk) {
    if (!s.encodeAudio(chunk)) return false;
  }
  return true;
}

bool VideoWriter::finish() {
  if (!mStreams || !mStreams->headerWritten) return false;
  Streams& s = *mStreams;
  bool ok = true;
  if (s.audio) {
    const int rest = static_cast<int>(s.pendingAudio.size() / s.spec.audioChannels);
    // An encoder with a fixed frame size takes a short frame only at the end.
    if (rest > 0) ok = s.encodeAudio(rest) && ok;
    // A null frame tells the encoder that the input has ended, and drain then reads what it held
    // back. Having `ok` last in these lines keeps the later steps running after a failure.
    ok = avcodec_send_frame(s.audio, nullptr) >= 0 && s.drain(s.audio, s.audioStream) && ok;
  }
  ok = avcodec_send_frame(s.video, nullptr) >= 0 && s.drain(s.video, s.videoStream) && ok;
  ok = av_write_trailer(s.format) == 0 && ok;
  // Closes the file and frees the encoders; another open is needed before writing again.
  mStreams.reset();
  return ok;
}

uint32_t numberedColour(int frame) {
  static constexpr uint32_t kLevels[3] = {0x10, 0x80, 0xF0};
  // Level combinations in base 3, leaving out the darkest (a black screen).
  const int n = frame % 26 + 1;
  // Frame 0 has n = 1 and gives 0x801010; frame 25 has n = 26, 222 in base 3, and gives 0xF0F0F0.
  // Frame 26 starts over with the colour of frame 0.
  return kLevels[n % 3] << 16 | kLevels[n / 3 % 3] << 8 | kLevels[n / 9 % 3];
}

// Returns the first number whose colour lies within tolerance in every channel, or -1. Levels are
// 112 apart, so a tolerance below 56 lets at most one colour match. Numbers from 26 on repeat
// earlier colours and are not tried.
int nearestNumberedColour(uint32_t rgb, int count, int tolerance) {
  for (int i = 0; i < count && i < 26; ++i) {
    const uint32_t c = numberedColour(i);
    bool near = true;
    for (int shift = 0; shift <= 16; shift += 8) {
      const int a = static_cast<int>(rgb >> shift & 0xFF);
      const int b = static_cast<int>(c >> shift & 0xFF);
      if (std::abs(a - b) > tolerance) near = false;
    }
    if (near) return i;
  }
  return -1;
}

bool writeNumberedVideo(const std::string& path, const VideoSpec& spec, int count, int frequency, std::string& error) {
  VideoWriter writer;
  if (!writer.open(path, spec)) {
    error = writer.error();
    return false;
  }
  std::vector<uint8_t> picture(static_cast<size_t>(spec.width) * spec.height * 4);
  const int64_t samplesPerFrame = static_cast<int64_t>(spec.audioRate) * spec.scale / spec.rate;
  // One spare sample frame, as a picture's share of sound may round up: 22050 Hz at 12 pictures a
  // second gives 1837 and 1838 in turn.
  std::vector<int16_t> sound(static_cast<size_t>(samplesPerFrame + 1) * spec.audioChannels);
  int64_t written = 0;
  for (int n = 0; n < count; ++n) {
    const uint32_t colour = numberedColour(n);
    for (size_t i = 0; i < picture.size(); i += 4) {
      // Blue comes first, in the BGR0 order writeFrame hands to the scaler.
      picture[i] = static_cast<uint8_t>(colour);
      picture[i + 1] = static_cast<uint8_t>(colour >> 8);
      picture[i + 2] = static_cast<uint8_t>(colour >> 16);
      picture[i + 3] = 0;
    }
    if (!writer.writeFrame(picture.data())) {
      error = "cannot encode frame " + std::to_string(n);
      return false;
    }
    // A negative soundFrames means sound for the whole video; otherwise it ends after that many
    // pictures.
    if (spec.audio == AudioCodec::None || (spec.soundFrames >= 0 && n >= spec.soundFrames)) continue;
    // Sound up to the end of this frame, computed from the totals so that
    // rounding does not drift.
    const int64_t until = static_cast<int64_t>(spec.audioRate) * spec.scale * (n + 1) / spec.rate;
    const int frames = static_cast<int>(until - written);
    for (int i = 0; i < frames; ++i) {
      // The phase comes from the sample's position in the whole sound, so the tone runs on without
      // a jump between pictures. It peaks at half of full scale.
      const double value = 0.5 * std::sin(2.0 * M_PI * frequency * static_cast<double>(written + i) / spec.audioRate);
      for (int c = 0; c < spec.audioChannels; ++c) {
        sound[static_cast<size_t>(i) * spec.audioChannels + c] = static_cast<int16_t>(value * 32767);
      }
    }
    if (frames > 0 && !writer.writeAudio(sound.data(), frames)) {
      error = "cannot encode the sound";
      return false;
    }
    written = until;
  }
  if (!writer.finish()) {
    error = "cannot finish '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace videogen
