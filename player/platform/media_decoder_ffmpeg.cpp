// Sound through FFmpeg: the container is read through an I/O context over
// the caller's reader (an archive entry is read in place), the first audio
// stream decoded and converted to stereo float at the mixer's rate by the
// converter every sound path shares.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

#include "player/platform/media_decoder_backends.h"
#include "player/platform/resampler_engine.h"

namespace platform {
namespace {

constexpr int kIoBufferSize = 32 * 1024;

// FFmpeg's read callback must not return 0, so the reader's 0 at the end becomes AVERROR_EOF and
// its -1 an I/O error.
int readPacket(void* opaque, uint8_t* buffer, int size) {
  const int got = static_cast<ByteReader*>(opaque)->read(buffer, size);
  if (got < 0) return AVERROR(EIO);
  return got == 0 ? AVERROR_EOF : got;
}

// AVSEEK_SIZE asks for the length without moving. AVSEEK_FORCE is only a hint and is masked off
// before whence is turned into the reader's origin, where whatever is neither SEEK_CUR nor
// SEEK_END counts from the start.
int64_t seekReader(void* opaque, int64_t offset, int whence) {
  ByteReader* reader = static_cast<ByteReader*>(opaque);
  if (whence & AVSEEK_SIZE) return reader->size();
  const int origin = (whence & ~AVSEEK_FORCE) == SEEK_CUR ? 1 : (whence & ~AVSEEK_FORCE) == SEEK_END ? 2 : 0;
  const int64_t position = reader->seek(offset, origin);
  return position < 0 ? AVERROR(EIO) : position;
}

// Pulls sound on demand: read empties mPending and calls decodeMore for the next piece, which
// takes packets through the codec and convert. mEnded stops further decoding; mFailed tells a
// broken stream from a finished one. Apart from the reader and the rate, the state belongs to one
// pass and is rebuilt by open.
class FfmpegDecoder : public MediaDecoder {
 public:
  FfmpegDecoder(std::unique_ptr<ByteReader> reader, int rate) : mReader(std::move(reader)), mRate(rate) {}
  ~FfmpegDecoder() override { close(); }

  // Works on a half-opened decoder too, since FFmpeg's free functions accept null and null the
  // pointers, which lets rewind and the destructor both call it. The I/O context goes after the
  // format context that reads through it, and its buffer is freed through mIo->buffer because
  // FFmpeg may have replaced the one open allocated.
  void close() {
    swr_free(&mResampler);
    av_frame_free(&mFrame);
    av_packet_free(&mPacket);
    avcodec_free_context(&mCodec);
    avformat_close_input(&mFormat);
    if (mIo) {
      av_freep(&mIo->buffer);
      avio_context_free(&mIo);
    }
    mStream = -1;
    mPending.clear();
    mPendingPosition = 0;
    mEnded = false;
    mFailed = false;
    mDraining = false;
  }

  bool open(std::string& error) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    mIo = buffer ? avio_alloc_context(buffer, kIoBufferSize, 0, mReader.get(), readPacket, nullptr, seekReader) : nullptr;
    if (!mIo) {
      av_free(buffer);
      error = "out of memory";
      return false;
    }
    mFormat = avformat_alloc_context();
    if (!mFormat) return fail(error, "out of memory");
    mFormat->pb = mIo;
    mFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure this call frees mFormat and sets it to null, so close does not free it twice.
    if (avformat_open_input(&mFormat, nullptr, nullptr, nullptr) < 0) return fail(error, "unknown format");
    if (avformat_find_stream_info(mFormat, nullptr) < 0) return fail(error, "no stream information");
    const AVCodec* codec = nullptr;
    mStream = av_find_best_stream(mFormat, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (mStream < 0 || !codec) return fail(error, "no audio stream");
    mCodec = avcodec_alloc_context3(codec);
    if (!mCodec || avcodec_parameters_to_context(mCodec, mFormat->streams[mStream]->codecpar) < 0 ||
        avcodec_open2(mCodec, codec, nullptr) < 0) {
      return fail(error, "cannot open the codec");
    }
    mPacket = av_packet_alloc();
    mFrame = av_frame_alloc();
    if (!mPacket || !mFrame || !makeResampler()) return fail(error, "cannot convert the samples");
    return true;
  }

  size_t read(float* out, size_t frames) override {
    size_t given = 0;
    while (given < frames) {
      if (mPendingPosition < mPending.size()) {
        // Counts are in frames, mPending in floats. With 1152 frames pending (2304 floats) and
        // 1024 asked for, the position moves to 2048; the next call starts with the 128 frames
        // left before decoding more.
        const size_t count = std::min(frames - given, (mPending.size() - mPendingPosition) / 2);
        std::memcpy(out + given * 2, mPending.data() + mPendingPosition, count * 2 * sizeof(float));
        given += count;
        mPendingPosition += count * 2;
        continue;
      }
      if (mEnded || !decodeMore()) break;
    }
    return given;
  }

  // Opened afresh: a seek to 0 does not give back the start exactly (the
  // first frames' encoder delay is trimmed only on the first pass), and a
  // loop must sound the same each time.
  bool rewind() override {
    // close clears both end flags and leaves the reader alone, so the flags are set again only
    // after a reopening fails.
    close();
    std::string error;
    if (mReader->seek(0, 0) != 0 || !open(error)) {
      mEnded = true;
      mFailed = true;
      return false;
    }
    return true;
  }

  bool failed() const override { return mFailed; }

 private:
  bool fail(std::string& error, const char* reason) {
    error = reason;
    return false;
  }

  bool makeResampler() {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout input;
    // A codec may know its channel count without their order; the default layout for that count
    // then stands in, with at least one channel.
    if (mCodec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || mCodec->ch_layout.nb_channels <= 0) {
      av_channel_layout_default(&input, std::max(1, mCodec->ch_layout.nb_channels));
    } else if (av_channel_layout_copy(&input, &mCodec->ch_layout) < 0) {
      return false;
    }
    const int made = swr_alloc_set_opts2(&mResampler, &stereo, AV_SAMPLE_FMT_FLT, mRate, &input, mCodec->sample_fmt,
                                         mCodec->sample_rate, 0, nullptr);
    // Read before the uninit below, which clears the layout.
    const bool mono = input.nb_channels == 1;
    av_channel_layout_uninit(&input);
    if (made < 0) return false;
    // Mono goes to both sides at its full level, as a mono WAV plays (the
    // library's own mix lowers it by 3 dB).
    static const double kMonoToStereo[2] = {1.0, 1.0};
    // The matrix has one row per output and one column per input, hence the stride of 1. It must
    // be set before the converter is initialised.
    if (mono && swr_set_matrix(mResampler, kMonoToStereo, 1) < 0) return false;
    return initBandLimitedResampler(mResampler);
  }

  // One more decoded frame converted into mPending; false at the end.
  bool decodeMore() {
    mPending.clear();
    mPendingPosition = 0;
    while (true) {
      // Frames are taken before packets are fed: one packet can yield several frames, and EAGAIN
      // means the codec needs more input.
      const int received = avcodec_receive_frame(mCodec, mFrame);
      if (received == 0) {
        const bool converted = convert(mFrame);
        av_frame_unref(mFrame);
        if (!converted) return endWith(true);
        // The resampler may keep a short frame wholly to itself; go on until there is something to
        // give.
        if (!mPending.empty()) return true;
        continue;
      }
      if (received == AVERROR_EOF) {
        // What the resampler still holds, then the end.
        convert(nullptr);
        // read looks at mPending before mEnded, so this tail is still delivered.
        mEnded = true;
        return !mPending.empty();
      }
      if (received != AVERROR(EAGAIN)) return endWith(true);
      if (mDraining) return endWith(false);
      const int status = av_read_frame(mFormat, mPacket);
      if (status == AVERROR_EOF) {
        // The null packet makes the codec hand out the frames it has delayed, up to its
        // AVERROR_EOF.
        mDraining = true;
        avcodec_send_packet(mCodec, nullptr);
        continue;
      }
      if (status < 0) return endWith(true);
      if (mPacket->stream_index == mStream) {
        const int sent = avcodec_send_packet(mCodec, mPacket);
        // A damaged packet is dropped and the sound goes on with the next.
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
          av_packet_unref(mPacket);
          return endWith(true);
        }
      }
      av_packet_unref(mPacket);
    }
  }

  bool endWith(bool failure) {
    mEnded = true;
    mFailed = failure;
    return false;
  }

  bool convert(const AVFrame* frame) {
    const int inputSamples = frame ? frame->nb_samples : 0;
    // An upper bound that counts samples still held from earlier frames; mPending is cut to the
    // true count afterwards.
    const int capacity = swr_get_out_samples(mResampler, inputSamples);
    if (capacity <= 0) return true;
    mPending.resize(static_cast<size_t>(capacity) * 2);
    auto* output = reinterpret_cast<uint8_t*>(mPending.data());
    const int made = swr_convert(mResampler, &output, capacity, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                                 inputSamples);
    if (made < 0) {
      mPending.clear();
      return false;
    }
    mPending.resize(static_cast<size_t>(made) * 2);
    return true;
  }

  std::unique_ptr<ByteReader> mReader;
  const int mRate;
  AVIOContext* mIo = nullptr;
  AVFormatContext* mFormat = nullptr;
  AVCodecContext* mCodec = nullptr;
  AVPacket* mPacket = nullptr;
  AVFrame* mFrame = nullptr;
  SwrContext* mResampler = nullptr;
  int mStream = -1;
  std::vector<float> mPending;
  size_t mPendingPosition = 0;
  bool mEnded = false;
  bool mFailed = false;
  bool mDraining = false;
};

}  // namespace

std::unique_ptr<MediaDecoder> openFfmpegDecoder(std::unique_ptr<ByteReader> reader, int rate, std::string& error) {
  av_log_set_level(AV_LOG_QUIET);
  auto decoder = std::make_unique<FfmpegDecoder>(std::move(reader), rate);
  if (!decoder->open(error)) return nullptr;
  return decoder;
}

}  // namespace platform
