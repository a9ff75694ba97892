/*
 * Serves a video file's pictures by frame number and its sound by sample position, decoding with
 * FFmpeg. Opening first builds a table of key frames, whose size is also the video's length;
 * frame() uses it to choose between decoding onward and seeking. Pictures are converted into one
 * buffer that later calls overwrite. Sound passes through a resampler into a queue, from which
 * readAudio takes what is asked for. Both sides share the same pull loop, which feeds packets to a
 * decoder until a frame comes out.
 */
#include "player/platform/video_source.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <climits>
#include <deque>
#include <vector>

// The video and the sound are read through two demuxers of their own, so
// that the sound, which is read ahead of the picture, never makes the video
// demuxer queue packets, and the two may be read from different threads.
namespace platform {
namespace {

std::string errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// One demuxer and the decoder of one of its streams.
struct DecodedStream {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  // Set once the decoder has been told that no packet follows; only a seek clears it.
  bool inputEnded = false;

  DecodedStream() = default;
  DecodedStream(const DecodedStream&) = delete;
  DecodedStream& operator=(const DecodedStream&) = delete;
  // These calls accept null pointers, so a stream whose opening failed halfway is released here as
  // well.
  ~DecodedStream() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  // Opens the file's best stream of type; false with the reason in error.
  bool open(const std::string& path, AVMediaType type, std::string& error) {
    int result = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
    if (result < 0) {
      error = "cannot open '" + path + "': " + errorText(result);
      return false;
    }
    result = avformat_find_stream_info(format, nullptr);
    if (result < 0) {
      error = "cannot read the streams of '" + path + "': " + errorText(result);
      return false;
    }
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(format, type, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) {
      error = std::string("no ") + (type == AVMEDIA_TYPE_VIDEO ? "video" : "audio") +
              " stream that can be decoded in '" + path + "'";
      return false;
    }
    stream = format->streams[index];
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      // The demuxer may then drop the packets of the other streams instead of returning them.
      if (static_cast<int>(i) != index) format->streams[i]->discard = AVDISCARD_ALL;
    }
    codec = avcodec_alloc_context3(decoder);
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (!codec || !packet || !frame) {
      error = "out of memory";
      return false;
    }
    // The decoder needs the stream's parameters, such as size and extra data, before it is opened.
    result = avcodec_parameters_to_context(codec, stream->codecpar);
    if (result >= 0) result = avcodec_open2(codec, decoder, nullptr);
    if (result < 0) {
      error = std::string("cannot open the ") + decoder->name + " decoder: " + errorText(result);
      return false;
    }
    return true;
  }

  // The next decoded frame into `frame`; false at the end or on an error.
  bool decodeNext() {
    while (true) {
      const int got = avcodec_receive_frame(codec, frame);
      if (got == 0) return true;
      if (got == AVERROR_EOF) return false;
      if (got != AVERROR(EAGAIN)) return false;
      // A decoder still asking for input after the end has nothing left to give; without this the
      // loop would not stop.
      if (inputEnded) return false;
      int read = 0;
      // Leaves the loop with a packet of this stream in hand, or with read below zero.
      while ((read = av_read_frame(format, packet)) >= 0 && packet->stream_index != stream->index) {
        av_packet_unref(packet);
      }
      if (read < 0) {
        inputEnded = true;
        // A null packet starts draining: frames the decoder held back for reordering still come
        // out on the next rounds.
        avcodec_send_packet(codec, nullptr);
        continue;
      }
      const int sent = avcodec_send_packet(codec, packet);
      av_packet_unref(packet);
      // A damaged packet is skipped; the decoder goes on with the next.
      if (sent < 0 && sent != AVERROR(EAGAIN)) continue;
    }
  }

  // Tries for a key frame at or before the timestamp, then for any frame there.
  bool seek(int64_t timestamp) {
    if (av_seek_frame(format, stream->index, timestamp, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(format, stream->index, timestamp, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0) {
      return false;
    }
    // Drops the frames from the old place and lets a drained decoder take packets again.
    avcodec_flush_buffers(codec);
    inputEnded = false;
    return true;
  }

  int64_t startTime() const { return stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time; }
};

class FfmpegVideoSource : public VideoSource {
 public:
  ~FfmpegVideoSource() override {
    sws_freeContext(mScaler);
    swr_free(&mResampler);
  }

  // The order matters: numbering frames needs the frame rate, the length comes from the frame
  // table, and frame() refuses samples beyond that length.
  bool open(const std::string& path, std::string& error) {
    if (!mVideo.open(path, AVMEDIA_TYPE_VIDEO, error)) return false;
    AVRational rate = mVideo.stream->avg_frame_rate;
    // Falls back to the demuxer's own estimate when no average rate is known.
    if (rate.num <= 0 || rate.den <= 0) rate = mVideo.stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) {
      error = "the video stream has no frame rate";
      return false;
    }
    mFrameRate = rate;
    mInfo.rate = static_cast<uint32_t>(rate.num);
    mInfo.scale = static_cast<uint32_t>(rate.den);
    mInfo.width = mVideo.codec->width;
    mInfo.height = mVideo.codec->height;
    if (mInfo.width <= 0 || mInfo.height <= 0) {
      error = "the video stream has no picture size";
      return false;
    }
    mPicture.resize(static_cast<size_t>(mInfo.width) * mInfo.height * 4);
    indexFrames();
    if (mKeys.empty()) {
      error = "the video stream holds no frames";
      return false;
    }
    mInfo.length = static_cast<int32_t>(mKeys.size());
    // A file whose first frame cannot be decoded would play nothing.
    if (!frame(std::max(0, nextKeyFrame(0)))) {
      error = "the first frame of the video cannot be decoded";
      return false;
    }
    std::string audioError;
    // A missing or unusable sound stream does not fail the opening; the video then plays silent,
    // and audioError is dropped.
    mHasAudio = mAudio.open(path, AVMEDIA_TYPE_AUDIO, audioError) && openResampler();
    return true;
  }

  const VideoStreamInfo& video() const override { return mInfo; }
  bool hasAudio() const override { return mHasAudio; }
  const AudioStreamInfo& audio() const override { return mAudioInfo; }

  // The pointer leads into mPicture and holds its picture only until another frame is converted.
  // Null means out of range, a failed seek or conversion, or no further frame.
  const uint8_t* frame(int32_t sample) override {
    if (sample < 0 || sample >= mInfo.length) return nullptr;
    if (sample == mDecoded) return mPicture.data();
    // Decoding onward is the normal case. With frame 10 held, 11 is decoded directly, 5 needs a
    // seek back, and 40 needs one only if a key frame lies in 12..40. A key frame at 11 would save
    // nothing, as it is the next to be decoded anyway.
    if (sample < mDecoded || mDecoded < 0 || (sample > mDecoded + 1 && keyFrameBetween(mDecoded + 2, sample))) {
      const int32_t key = keyFrameAtOrBefore(sample);
      if (!mVideo.seek(timestampOf(key))) return nullptr;
      // The picture no longer tells where the decoder stands; if decoding now fails, the next
      // request seeks again.
      mDecoded = -1;
    }
    while (mVideo.decodeNext()) {
      const int32_t index = indexOf(mVideo.frame->best_effort_timestamp);
      // Frames between the key frame and the wanted one are decoded, as later ones build on them,
      // but not converted. Where the file has no frame of that number, the next later one is
      // taken.
      if (index < sample) continue;
      if (!convert()) return nullptr;
      mDecoded = index;
      return mPicture.data();
    }
    return nullptr;
  }

  int32_t nextKeyFrame(int32_t sample) override {
    for (int32_t i = std::max(sample, 0); i < static_cast<int32_t>(mKeys.size()); ++i) {
      if (mKeys[i]) return i;
    }
    return -1;
  }

  // Positions and counts are in sample frames, one value per channel. Returns fewer than asked,
  // down to 0, when the sound ends first.
  int32_t readAudio(int64_t position, int32_t samples, int16_t* out) override {
    if (!mHasAudio || samples <= 0 || position < 0) return 0;
    const int channels = mAudioInfo.channels;
    // The queue holds nothing before its start, so an earlier position means decoding again from
    // the beginning.
    if (position < mPendingStart) rewindAudio();
    // Sample frames before position are dropped.
    while (position > mPendingStart) {
      if (mPending.empty() && !decodeAudio()) return 0;
      // With the queue starting at 1000 and holding 500 frames, position 1200 drops 200; position
      // 1700 drops all 500 and decodes more.
      const int64_t drop = std::min<int64_t>(position - mPendingStart, static_cast<int64_t>(mPending.size()) / channels);
      mPending.erase(mPending.begin(), mPending.begin() + drop * channels);
      mPendingStart += drop;
    }
    int32_t given = 0;
    while (given < samples) {
      // Decoding may succeed without adding samples, so the loop looks at the queue anew each
      // time.
      if (mPending.empty() && !decodeAudio()) break;
      const int32_t take = static_cast<int32_t>(
          std::min<int64_t>(samples - given, static_cast<int64_t>(mPending.size()) / channels));
      std::copy_n(mPending.begin(), take * channels, out + static_cast<size_t>(given) * channels);
      mPending.erase(mPending.begin(), mPending.begin() + take * channels);
      mPendingStart += take;
      given += take;
    }
    return given;
  }

 private:
  // Which frames are key frames, from the demuxer's index when it has one
  // for every frame, otherwise from a pass over the packets.
  void indexFrames() {
    AVStream* stream = mVideo.stream;
    const int entries = avformat_index_get_entries_count(stream);
    for (int i = 0; i < entries; ++i) {
      const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
      const int32_t index = indexOf(entry->timestamp);
      // The bound keeps a stray timestamp from growing the table to a huge size.
      if (index < 0 || index > 10'000'000) continue;
      // Numbers skipped over count as frames that are not key frames.
      if (index >= static_cast<int32_t>(mKeys.size())) mKeys.resize(index + 1, false);
      if (entry->flags & AVINDEX_KEYFRAME) mKeys[index] = true;
    }
    // The index is trusted when it reaches the frame count the stream states, or when none is
    // stated.
    if (!mKeys.empty() && (stream->nb_frames <= 0 || static_cast<int64_t>(mKeys.size()) >= stream->nb_frames)) return;
    mKeys.clear();
    AVPacket* packet = mVideo.packet;
    while (av_read_frame(mVideo.format, packet) >= 0) {
      if (packet->stream_index == stream->index) {
        const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        // A packet with neither timestamp takes the next free number.
        int32_t index = ts == AV_NOPTS_VALUE ? static_cast<int32_t>(mKeys.size()) : indexOf(ts);
        if (index >= 0 && index <= 10'000'000) {
          if (index >= static_cast<int32_t>(mKeys.size())) mKeys.resize(index + 1, false);
          if (packet->flags & AV_PKT_FLAG_KEY) mKeys[index] = true;
        }
      }
      av_packet_unref(packet);
    }
    // The pass has read to the end of the file, so decoding needs the demuxer back at the start.
    mVideo.seek(mVideo.startTime());
  }

  // Frame number of a timestamp of the video stream.
  int32_t indexOf(int64_t timestamp) const {
    // A frame without a timestamp is taken as the one after the picture held.
    if (timestamp == AV_NOPTS_VALUE) return mDecoded + 1;
    // Rounds to the nearest frame, because coarse time bases cut timestamps: at 30 frames a second
    // in milliseconds, 33 is 0.99 frames and becomes 1.
    const int64_t frames =
        av_rescale_q_rnd(timestamp - mVideo.startTime(), mVideo.stream->time_base, av_inv_q(mFrameRate),
                         static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    return static_cast<int32_t>(std::clamp<int64_t>(frames, INT32_MIN, INT32_MAX));
  }

  // The inverse of indexOf, used as a seek target: frame 1 in the same example gives 33.
  int64_t timestampOf(int32_t index) const {
    return mVideo.startTime() + av_rescale_q(index, av_inv_q(mFrameRate), mVideo.stream->time_base);
  }

  // Falls back to frame 0 when nothing up to sample is marked, so a seek always has a target.
  int32_t keyFrameAtOrBefore(int32_t sample) const {
    for (int32_t i = sample; i > 0; --i) {
      if (mKeys[i]) return i;
    }
    return 0;
  }

  // Whether a key frame lies in first..last: decoding from it is shorter.
  bool keyFrameBetween(int32_t first, int32_t last) const {
    for (int32_t i = first; i <= last; ++i) {
      if (mKeys[i]) return true;
    }
    return false;
  }

  bool convert() {
    const AVFrame* f = mVideo.frame;
    // The context is reused while size and format stay the same and rebuilt when they change in
    // mid-stream. Output keeps the size announced at opening, whatever the frame's own.
    mScaler = sws_getCachedContext(mScaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), mInfo.width,
                                   mInfo.height, AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!mScaler) return false;
    uint8_t* planes[4] = {mPicture.data(), nullptr, nullptr, nullptr};
    int strides[4] = {mInfo.width * 4, 0, 0, 0};
    return sws_scale(mScaler, f->data, f->linesize, 0, f->height, planes, strides) == mInfo.height;
  }

  // Changes sample format and layout but not the rate: 16-bit interleaved, with more than two
  // channels mixed down to stereo.
  bool openResampler() {
    AVCodecContext* codec = mAudio.codec;
    if (codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0) return false;
    const int channels = std::min(codec->ch_layout.nb_channels, 2);
    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels);
    const int result = swr_alloc_set_opts2(&mResampler, &layout, AV_SAMPLE_FMT_S16, codec->sample_rate,
                                           &codec->ch_layout, codec->sample_fmt, codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&layout);
    if (result < 0 || swr_init(mResampler) < 0) return false;
    mAudioInfo.samplesPerSecond = static_cast<uint32_t>(codec->sample_rate);
    mAudioInfo.channels = static_cast<uint16_t>(channels);
    mAudioInfo.bitsPerSample = 16;
    mAudioInfo.start = 0;
    const AVStream* stream = mAudio.stream;
    int64_t length = 0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
      // Turns the duration into sample frames: 2000 units of a millisecond at 44100 Hz are 88200.
      // The container's duration stands in when the stream has none, and 0 remains when neither is
      // known.
      length = av_rescale_q(stream->duration, stream->time_base, AVRational{1, codec->sample_rate});
    } else if (mAudio.format->duration > 0) {
      length = av_rescale_q(mAudio.format->duration, AV_TIME_BASE_Q, AVRational{1, codec->sample_rate});
    }
    mAudioInfo.length = length;
    return true;
  }

  // Decodes one more packet's sound into mPending; false at the end.
  bool decodeAudio() {
    if (!mAudio.decodeNext()) return false;
    const AVFrame* f = mAudio.frame;
    const int channels = mAudioInfo.channels;
    // An upper bound that includes samples still held in the resampler; only the got frames really
    // written are queued.
    const int capacity = swr_get_out_samples(mResampler, f->nb_samples);
    if (capacity <= 0) return true;
    std::vector<int16_t> converted(static_cast<size_t>(capacity) * channels);
    uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(converted.data())};
    const int got = swr_convert(mResampler, planes, capacity, const_cast<const uint8_t**>(f->extended_data),
                                f->nb_samples);
    if (got <= 0) return true;
    mPending.insert(mPending.end(), converted.begin(), converted.begin() + static_cast<ptrdiff_t>(got) * channels);
    return true;
  }

  // Back to the first sample.  Sound is only ever read forward from there
  // and counted, because the timestamps of a demuxer's seek are not
  // sample-exact.
  void rewindAudio() {
    mPending.clear();
    mPendingStart = 0;
    // Initialising again discards samples the resampler kept from the old place.
    if (mAudio.seek(mAudio.startTime())) swr_init(mResampler);
  }

  DecodedStream mVideo;
  DecodedStream mAudio;
  AVRational mFrameRate{0, 1};
  VideoStreamInfo mInfo;
  AudioStreamInfo mAudioInfo;
  bool mHasAudio = false;
  // One entry per frame number, true for key frames.
  std::vector<bool> mKeys;
  std::vector<uint8_t> mPicture;
  // Frame number of the picture in mPicture, -1 for none.
  int32_t mDecoded = -1;
  SwsContext* mScaler = nullptr;
  SwrContext* mResampler = nullptr;
  // Interleaved samples, added and removed in whole sample frames.
  std::deque<int16_t> mPending;
  int64_t mPendingStart = 0;  // sample frame of mPending's first value
};

}  // namespace

namespace {
// Built on first use, so it can be set during the start of another unit.
VideoSourceOpener& testOpener() {
  static VideoSourceOpener opener;
  return opener;
}
}  // namespace

void setVideoSourceOpenerForTests(VideoSourceOpener opener) { testOpener() = std::move(opener); }

std::unique_ptr<VideoSource> VideoSource::open(const std::string& path, std::string& error) {
  // An opener set by tests takes over here; openFile goes past it to the real file.
  if (testOpener()) return testOpener()(path, error);
  return openFile(path, error);
}

std::unique_ptr<VideoSource> VideoSource::openFile(const std::string& path, std::string& error) {
  // The reasons for a failure reach the caller; FFmpeg's own messages would
  // go to standard error.
  av_log_set_level(AV_LOG_QUIET);
  auto source = std::make_unique<FfmpegVideoSource>();
  if (!source->open(path, error)) return nullptr;
  return source;
}

}  // namespace platform
