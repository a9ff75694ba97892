/*
 * Runs a cut-scene video as a graph of filters: a source, a video renderer that feeds the
 * program's own allocator and presenter, and a sound renderer on the mixer. RenderEx ties them
 * into one GraphStream, and Run starts its thread, which decodes pictures, keeps the voice fed and
 * puts each frame into a single locked slot at its due time. A posted message makes the main
 * thread call deliverFrames, which copies the slot into a surface, presents it and queues events
 * for GetEvent. The stream points to filters it does not own, so it must be taken down before they
 * are released. Calls ask the provider's script first and return early if it holds a failure.
 */
#include "player/platform/filter_graph.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

#include "player/platform/audio_mixer.h"
#include "player/platform/message_queue.h"
#include "player/platform/periodic_timer.h"
#include "player/platform/sound_sync.h"
#include "player/platform/video_sound.h"

namespace platform {

namespace {

FilterGraphProvider& provider() {
  // Never destroyed: exit() on another thread must not take it from the
  // threads that play.
  static auto& current = *new FilterGraphProvider();
  return current;
}

// The scripted result of the next call by this name; S_OK when none.
HResult scripted(const std::string& call) {
  // The provider is read anew at each call, so a script set later also acts on graphs that already
  // exist, whereas a graph keeps the script_ and openSource_ it was built with. Callers return
  // only scripted failures; a scripted success is used up and the real work still runs.
  const auto& script = provider().script;
  return script ? script->take(call) : D3D_OK;
}

std::string utf16ToUtf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600, written as F0 9F 98 80. The bounds test keeps a high surrogate at the end of the
    // text from reading past it.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Frames per second of a stream, kept between 1 and 1000 so that a broken
// header gives neither a division by zero nor a period of no time.
double framesPerSecond(const VideoStreamInfo& video) {
  // A rate of 30000 with a scale of 1001 gives about 29.97. A scale of 0 counts as 1, and a rate
  // of 0 is raised to one frame per second by the clamp.
  const double fps = static_cast<double>(video.rate) / static_cast<double>(std::max<uint32_t>(video.scale, 1));
  return std::clamp(fps, 1.0, 1000.0);
}

}  // namespace

// The connected streams of a rendered source: the decoding thread, the
// frame slot it fills, and the sound voice.
struct GraphStream {
  // Owned by the SourceFilter, which the graph's reference in filters_ keeps alive while the
  // stream exists.
  VideoSource* source = nullptr;
  VideoStreamInfo video;  // read once: the source belongs to the decoding thread
  VideoMixingRenderer* renderer = nullptr;
  VmrImagePresenter* presenter = nullptr;
  // The number of surfaces the allocator settled on in InitializeDevice; nextSurface goes round it
  // from 0.
  uint32_t surfaceCount = 1;
  uint32_t nextSurface = 0;
  // True from StartPresenting until StopPresenting, so a Stop followed by the graph's destruction
  // does not stop the presenter twice.
  bool presenting = false;
  bool completed = false;

  AudioMixer* mixer = nullptr;
  // Shared because the mixer's voice and the clock callbacks in decode use it as well as the
  // stream.
  std::shared_ptr<VideoSound> sound;
  VoiceHandle voice = 0;
  bool soundRead = false;  // the decoding thread's: the file's sound has all been handed over

  std::thread thread;
  // Guards stopping and the slot members below; changed is notified when stopping is set or the
  // slot is emptied.
  std::mutex lock;
  std::condition_variable changed;
  bool stopping = false;
  // The slot: one frame waiting for the main thread, then the end.
  bool slotFull = false;
  bool slotEnd = false;
  // The frame's number counted from 0 at the stream's start, from which deliverFrames works out
  // the presentation times.
  int32_t slotIndex = 0;
  // Rows of width * 4 bytes with no padding, first row first.
  std::vector<uint8_t> slotPixels;

  ~GraphStream() { stop(); }

  void start() {
    // A thread that has run to its end is still joinable until stop() joins it, so a second Run
    // without a Stop between does nothing.
    if (thread.joinable()) return;
    {
      std::lock_guard<std::mutex> hold(lock);
      stopping = false;
    }
    if (mixer && voice) mixer->play(voice, false, false);
    thread = std::thread([this] { decode(); });
  }

  void stop() {
    {
      // The flag is set under the lock so that the decoding thread cannot test it, miss the
      // notification and then sleep. The caller must not hold the lock, and must not be the
      // decoding thread, since the join below would then never finish.
      std::lock_guard<std::mutex> hold(lock);
      stopping = true;
    }
    changed.notify_all();
    if (thread.joinable()) thread.join();
    if (mixer && voice) mixer->stop(voice);
  }

  // Waits on the condition until the time or until stopped; false when stopped.
  template <class Clock, class Done>
  bool waitUntil(std::unique_lock<std::mutex>& held, const std::chrono::time_point<Clock>& when, Done done) {
    // With a condition that is always false this is a sleep that stop() can cut short: running out
    // of time returns true, stopping returns false. The lock is released during the wait, so
    // deliverFrames can empty the slot meanwhile.
    changed.wait_until(held, when, [&] { return stopping || done(); });
    return !stopping;
  }

  // Hands the file's sound from position up to until to the voice, and
  // finishes the voice at the sound's end: its length, or, where the file
  // gives none (0) or one too long, where its data ends.
  void feedSound(int64_t& position, int64_t until, std::vector<int16_t>& buffer) {
    const AudioStreamInfo& format = source->audio();
    if (format.length > 0) {
      until = std::min(until, format.start + format.length);
      if (position >= format.start + format.length) soundRead = true;
    }
    while (!soundRead && position < until) {
      // Positions count sample frames, one sample per channel each. The minimum is taken in 64
      // bits because decode passes the largest int64_t as until for the last call; a chunk is at
      // most 4096 frames, which then fits 32 bits.
      const auto wanted = static_cast<int32_t>(std::min<int64_t>(until - position, 4096));
      buffer.resize(static_cast<size_t>(wanted) * sound->channels());
      const int32_t got = source->readAudio(position, wanted, buffer.data());
      if (got <= 0) {
        soundRead = true;
        break;
      }
      sound->append(buffer.data(), got);
      position += got;
      if (format.length > 0 && position >= format.start + format.length) soundRead = true;
    }
    if (soundRead) sound->finish();
  }

  // The thread's body. For each picture it decodes, tops up the sound, waits for the due time,
  // lets the sound correct the clock and fills the slot. After the pictures it hands over the
  // remaining sound, waits for it to play out and marks the end. Every wait returns early once
  // stopping is set.
  void decode() {
    using Clock = std::chrono::steady_clock;
    const double fps = framesPerSecond(video);
    // The moment that counts as time zero of the stream. The lambda below reads it by reference,
    // so moving it shifts every later due time at once.
    Clock::time_point begun = Clock::now();
    const auto at = [&](double seconds) {
      return begun + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    };
    // Four bytes a pixel; each frame from the source is copied whole at this size.
    const size_t frameBytes = static_cast<size_t>(video.width) * video.height * 4;
    std::vector<uint8_t> pixels(frameBytes);
    std::vector<int16_t> pcm;
    // The next sound frame to read. Each picture raises it to one second past that picture's end:
    // at 25 fps and 48000 Hz, picture 0 asks for sound up to (1/25 + 1) * 48000 = 49920 frames
    // after the start.
    int64_t soundPosition = sound ? source->audio().start : 0;
    const double soundRate = sound ? std::max<uint32_t>(source->audio().samplesPerSecond, 1) : 1;
    std::unique_ptr<SoundSync> sync;
    if (sound)
      sync = std::make_unique<SoundSync>([s = sound] { return s->playedFrames(); }, [s = sound] { return s->ended(); },
                                         mixer->rate());
    for (int32_t i = 0; i < video.length; ++i) {
      // Decoding happens without the lock, so the main thread can take the previous frame
      // meanwhile.
      const uint8_t* frame = source->frame(video.start + i);
      if (frame) std::memcpy(pixels.data(), frame, frameBytes);
      // The sound is decoded a second ahead of the picture.
      if (sound)
        feedSound(soundPosition, source->audio().start + static_cast<int64_t>(((i + 1) / fps + 1.0) * soundRate),
                  pcm);
      // Held from here until the slot is filled, except inside the waits, which let it go.
      std::unique_lock<std::mutex> held(lock);
      const Clock::time_point due = at(i / fps);
      // Taken before the wait, so that the time the wait really took can be compared with the time
      // it should have taken.
      const Clock::time_point began = Clock::now();
      if (!waitUntil(held, due, [] { return false; })) return;
      begun += scheduleShiftAfterStall(began, due, Clock::now());
      // Late means more than half a frame behind, measured after any stall shift: 20 ms at 25 fps.
      const bool late = Clock::now() - at(i / fps) > std::chrono::duration<double>(0.5 / fps);
      if (sync && sync->holdPicture(i / fps, late)) {
        // The sound stood still while the clock ran on: the picture waits
        // for it and its times go on from here.
        do {
          // Nothing signals progress of the sound, so it is asked again every 5 ms.
          if (!waitUntil(held, Clock::now() + std::chrono::milliseconds(5), [] { return false; })) return;
        } while (sync->holdPicture(i / fps, true));
        // Resets time zero so that this picture is due exactly now: picture 50 at 25 fps puts it
        // two seconds back, and picture 51 follows 40 ms later.
        begun = Clock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(i / fps));
      }
      // A frame that cannot be decoded is skipped; the next one keeps its time.
      if (!frame) continue;
      // A frame the main thread has not taken yet is late: it is replaced
      // by this one, so a busy program loses frames, in order, and the
      // picture keeps to the time of its sound.
      const bool posted = slotFull;
      // Swapping hands the pixels over without copying them under the lock. What comes back is the
      // slot's old buffer, empty the first time, hence the resize.
      slotPixels.swap(pixels);
      pixels.resize(frameBytes);
      slotIndex = i;
      slotFull = true;
      held.unlock();
      // When the slot was already full, the message for the replaced frame has been posted before
      // and will fetch this one. Posting is left until the lock is released.
      if (!posted) postMessage(nullptr, kMessageVideoFrame, 0, 0);
    }
    if (sound) {
      // No upper limit: all sound that is left is read, up to the length the file states or to
      // where its data ends.
      feedSound(soundPosition, std::numeric_limits<int64_t>::max(), pcm);
      sound->finish();
      // The stream ends when the sound has been played, within the time
      // the longer stream takes and a second more.
      const double soundSeconds = static_cast<double>(soundPosition - source->audio().start) / soundRate;
      // With 10 seconds of sound and 8 of picture the wait ends at 11 seconds at the latest, so a
      // voice that never drains cannot keep the stream from completing.
      const auto deadline = at(std::max(soundSeconds, video.length / fps) + 1.0);
      std::unique_lock<std::mutex> held(lock);
      while (!sound->drained() && Clock::now() < deadline) {
        if (!waitUntil(held, std::min(deadline, Clock::now() + std::chrono::milliseconds(20)), [] { return false; }))
          return;
      }
    }
    std::unique_lock<std::mutex> held(lock);
    // The end is marked only once the last frame has been taken. deliverFrames handles a full slot
    // first and then returns, so the message posted below must find the slot empty to report the
    // end.
    changed.wait(held, [&] { return stopping || !slotFull; });
    if (stopping) return;
    slotEnd = true;
    held.unlock();
    postMessage(nullptr, kMessageVideoFrame, 0, 0);
  }
};

// Each name has its own queue; once it is empty, or was never filled, calls by that name run
// normally. Queueing one failure therefore fails just the first call.
HResult FilterGraphScript::take(const std::string& call) {
  auto found = results.find(call);
  if (found == results.end() || found->second.empty()) return D3D_OK;
  const HResult result = found->second.front();
  found->second.pop_front();
  return result;
}

void setFilterGraphProvider(const FilterGraphProvider& p) { provider() = p; }
void resetFilterGraphProvider() { provider() = FilterGraphProvider(); }

// --- filters --------------------------------------------------------------

HResult GraphFilter::QueryFilterInfo(std::u16string& name) {
  if (HResult r = scripted("QueryFilterInfo"); failed(r)) return r;
  name = name_;
  return D3D_OK;
}

HResult GraphFilter::QueryInterface(const char* name) {
  if (HResult r = scripted(std::string("QueryInterface ") + name); failed(r)) return r;
  const std::string wanted = name;
  // The two renderer interfaces are answered only by the video renderer. Success adds a reference
  // that the caller must release.
  const bool known = wanted == "IBaseFilter" || (kind_ == Kind::VideoRenderer && (wanted == "IVMRFilterConfig9" ||
                                                                                   wanted == "IVMRSurfaceAllocatorNotify9"));
  if (!known) return E_NOINTERFACE;
  AddRef();
  return D3D_OK;
}

VideoMixingRenderer::~VideoMixingRenderer() {
  if (allocator_) allocator_->Release();
}

HResult VideoMixingRenderer::SetRenderingMode(uint32_t mode) {
  if (HResult r = scripted("SetRenderingMode"); failed(r)) return r;
  if (mode != VMR9Mode_Windowed && mode != VMR9Mode_Windowless && mode != VMR9Mode_Renderless) return E_FAIL;
  mode_ = mode;
  return D3D_OK;
}

HResult VideoMixingRenderer::AdviseSurfaceAllocator(uintptr_t userId, VmrSurfaceAllocator* allocator) {
  if (HResult r = scripted("AdviseSurfaceAllocator"); failed(r)) return r;
  if (mode_ != VMR9Mode_Renderless) return VFW_E_WRONG_STATE;
  // The new allocator is referenced before the old one is released, so advising the same one again
  // cannot drop its last reference. Null just clears the allocator, after which RenderEx refuses
  // to render.
  if (allocator) allocator->AddRef();
  if (allocator_) allocator_->Release();
  allocator_ = allocator;
  userId_ = userId;
  return D3D_OK;
}

HResult VideoMixingRenderer::SetD3DDevice(Direct3DDevice* device, MonitorHandle monitor) {
  if (HResult r = scripted("SetD3DDevice"); failed(r)) return r;
  if (!device || monitor == 0) return E_FAIL;
  // Kept without a reference: the device must outlive any later AllocateSurfaceHelper call.
  device_ = device;
  return D3D_OK;
}

HResult VideoMixingRenderer::AllocateSurfaceHelper(VMR9AllocationInfo* info, uint32_t* buffers,
                                                   Direct3DSurface** surfaces) {
  if (HResult r = scripted("AllocateSurfaceHelper"); failed(r)) return r;
  if (!device_) return E_UNEXPECTED;
  if (!info || !buffers || !surfaces || *buffers == 0) return E_FAIL;
  for (uint32_t i = 0; i < *buffers; ++i) {
    surfaces[i] = nullptr;
    const HResult r = device_->CreateOffscreenPlainSurface(info->dwWidth, info->dwHeight, info->Format, info->Pool,
                                                           &surfaces[i]);
    // All or nothing: if the third of three surfaces fails, the first two are released and their
    // entries set to null before the error is returned.
    if (failed(r)) {
      for (uint32_t made = 0; made < i; ++made) {
        surfaces[made]->Release();
        surfaces[made] = nullptr;
      }
      return r;
    }
  }
  return D3D_OK;
}

// Pins are handed out without a reference and are part of their filter, so they are valid only as
// long as it is.
HResult PinEnumerator::Next(GraphPin** pin) {
  if (HResult r = scripted("Next"); failed(r)) return r;
  if (!pin) return E_FAIL;
  if (next_ >= pins_.size()) {
    *pin = nullptr;
    return S_FALSE;
  }
  *pin = pins_[next_++];
  return D3D_OK;
}

SourceFilter::SourceFilter(std::unique_ptr<VideoSource> source)
    : GraphFilter(Kind::Source), source_(std::move(source)) {
  // Leads RenderEx from a pin back to its source filter.
  output_.filter = this;
}

HResult SourceFilter::EnumPins(PinEnumerator** pins) {
  if (HResult r = scripted("EnumPins"); failed(r)) return r;
  if (!pins) return E_FAIL;
  *pins = new PinEnumerator({&output_});
  return D3D_OK;
}

HResult createFilterGraph(FilterGraph** graph) {
  if (HResult r = scripted("CoCreateInstance FilterGraph"); failed(r)) return r;
  *graph = new FilterGraph();
  return D3D_OK;
}

HResult createVideoMixingRenderer(VideoMixingRenderer** renderer) {
  if (HResult r = scripted("CoCreateInstance VideoMixingRenderer9"); failed(r)) return r;
  *renderer = new VideoMixingRenderer();
  return D3D_OK;
}

// A null mixer is accepted here; RenderEx then renders the picture alone and reports a partial
// render.
HResult createSoundRenderer(AudioMixer* mixer, SoundRenderer** renderer) {
  if (HResult r = scripted("CoCreateInstance DSoundRender"); failed(r)) return r;
  *renderer = new SoundRenderer(mixer);
  return D3D_OK;
}

// --- graph ----------------------------------------------------------------

FilterGraph::FilterGraph() : script_(provider().script), openSource_(provider().openSource) {
  if (!openSource_) openSource_ = &VideoSource::open;
}

FilterGraph::~FilterGraph() {
  // Must come first: the stream's thread reads the source, and the stream calls the renderer, both
  // of which may go with the releases below.
  disconnect();
  for (auto it = filters_.rbegin(); it != filters_.rend(); ++it) (*it)->Release();
}

// The order matters: the thread is joined before anything it uses is taken away, presenting ends
// before the allocator gives up its device, and the voice leaves the mixer last.
void FilterGraph::disconnect() {
  if (!stream_) return;
  stream_->stop();
  if (stream_->presenting) stream_->presenter->StopPresenting(stream_->renderer->userId());
  stream_->presenting = false;
  // The allocator may have been cleared by AdviseSurfaceAllocator since RenderEx, so it is checked
  // again.
  if (stream_->renderer->allocator()) stream_->renderer->allocator()->TerminateDevice(stream_->renderer->userId());
  if (stream_->mixer && stream_->voice) stream_->mixer->remove(stream_->voice);
  stream_.reset();
}

HResult FilterGraph::QueryInterface(const char* name) {
  if (HResult r = scripted(std::string("QueryInterface ") + name); failed(r)) return r;
  const std::string wanted = name;
  if (wanted != "IGraphBuilder" && wanted != "IFilterGraph2" && wanted != "IMediaFilter" &&
      wanted != "IMediaControl" && wanted != "IMediaEventEx")
    return E_NOINTERFACE;
  AddRef();
  return D3D_OK;
}

HResult FilterGraph::AddFilter(GraphFilter* filter, const std::u16string& name) {
  if (HResult r = scripted("AddFilter"); failed(r)) return r;
  // A filter belongs to one graph for good: graph_ is set once here, and a filter that has it set
  // is refused.
  if (!filter || filter->graph_) return E_FAIL;
  filter->AddRef();
  filter->graph_ = this;
  filter->name_ = name;
  filters_.push_back(filter);
  return D3D_OK;
}

HResult FilterGraph::AddSourceFilter(const std::u16string& path, const std::u16string& name,
                                     SourceFilter** filter) {
  if (HResult r = scripted("AddSourceFilter"); failed(r)) return r;
  if (!filter) return E_FAIL;
  sourceError_.clear();
  std::unique_ptr<VideoSource> source = openSource_(utf16ToUtf8(path), sourceError_);
  if (!source) return VFW_E_UNKNOWN_FILE_TYPE;
  const VideoStreamInfo& video = source->video();
  // Later code relies on this: the frame buffer's size and the surface's size are taken from these
  // values without another check.
  if (video.width <= 0 || video.height <= 0 || video.length <= 0) {
    sourceError_ = "the video stream holds no frames";
    return VFW_E_UNKNOWN_FILE_TYPE;
  }
  auto* made = new SourceFilter(std::move(source));
  // AddFilter takes the graph's own reference, so on success two exist, the graph's and the
  // caller's. On failure the only one is released, which closes the source as well.
  if (HResult r = AddFilter(made, name); failed(r)) {
    made->Release();
    return r;
  }
  *filter = made;  // the caller's reference
  return D3D_OK;
}

HResult FilterGraph::RenderEx(GraphPin* pin, uint32_t, void*) {
  if (HResult r = scripted("RenderEx"); failed(r)) return r;
  if (!pin || !pin->filter || pin->filter->kind() != GraphFilter::Kind::Source || pin->filter->graph_ != this)
    return E_FAIL;
  // A graph carries one stream, which stays connected after Stop, so a second RenderEx is refused.
  if (stream_) return VFW_E_WRONG_STATE;
  VideoMixingRenderer* renderer = nullptr;
  SoundRenderer* soundRenderer = nullptr;
  // With several renderers of a kind, the one added first is used.
  for (GraphFilter* f : filters_) {
    if (f->kind() == GraphFilter::Kind::VideoRenderer && !renderer) renderer = static_cast<VideoMixingRenderer*>(f);
    if (f->kind() == GraphFilter::Kind::SoundRenderer && !soundRenderer) soundRenderer = static_cast<SoundRenderer*>(f);
  }
  // Only the program's own presenter can show the frames.
  if (!renderer || renderer->mode() != VMR9Mode_Renderless || !renderer->allocator()) return VFW_E_CANNOT_RENDER;
  VideoSource& source = static_cast<SourceFilter*>(pin->filter)->source();
  VmrSurfaceAllocator* allocator = renderer->allocator();
  void* presenterObject = nullptr;
  if (failed(allocator->QueryInterface(InterfaceId::ImagePresenter9, &presenterObject)) || !presenterObject)
    return VFW_E_CANNOT_RENDER;

  auto stream = std::make_unique<GraphStream>();
  stream->source = &source;
  stream->video = source.video();
  stream->renderer = renderer;
  // The cast from void pointer is right only if the allocator stored a VmrImagePresenter pointer,
  // not one to its own derived type.
  stream->presenter = static_cast<VmrImagePresenter*>(presenterObject);
  VMR9AllocationInfo info;
  info.dwFlags = VMR9AllocFlag_OffscreenSurface;
  info.dwWidth = static_cast<uint32_t>(source.video().width);
  info.dwHeight = static_cast<uint32_t>(source.video().height);
  info.MinBuffers = 2;
  // Goes in as the wish for two surfaces and comes back as the number the allocator made. Format
  // and pool keep their defaults unless the allocator changes them.
  uint32_t buffers = info.MinBuffers;
  if (HResult r = allocator->InitializeDevice(renderer->userId(), &info, &buffers); failed(r)) return r;
  stream->surfaceCount = std::max<uint32_t>(buffers, 1);
  if (HResult r = stream->presenter->StartPresenting(renderer->userId()); failed(r)) {
    // Undoes InitializeDevice, since stream_ is not set yet and disconnect would not do it.
    allocator->TerminateDevice(renderer->userId());
    return r;
  }
  stream->presenting = true;

  HResult result = D3D_OK;
  if (source.hasAudio()) {
    if (soundRenderer && soundRenderer->mixer() && source.audio().samplesPerSecond > 0) {
      stream->mixer = soundRenderer->mixer();
      stream->sound = std::make_shared<VideoSound>(source.audio(), stream->mixer->rate());
      stream->voice = stream->mixer->add(stream->sound, 0);
    } else {
      // Still a success code: the picture plays silently, and stream->sound stays null, which
      // decode takes to mean it should run by the clock alone.
      result = VFW_S_PARTIAL_RENDER;
    }
  }
  // Stored only when everything has succeeded, so a failed RenderEx leaves the graph unconnected
  // and may be tried again.
  stream_ = std::move(stream);
  return result;
}

HResult FilterGraph::Run() {
  if (HResult r = scripted("Run"); failed(r)) return r;
  if (stream_) stream_->start();
  return D3D_OK;
}

// Ends the thread and the presenting but leaves the stream connected; the allocator's device is
// terminated only in disconnect.
HResult FilterGraph::Stop() {
  if (HResult r = scripted("Stop"); failed(r)) return r;
  if (!stream_) return D3D_OK;
  stream_->stop();
  if (stream_->presenting) stream_->presenter->StopPresenting(stream_->renderer->userId());
  stream_->presenting = false;
  return D3D_OK;
}

HResult FilterGraph::EnumFilters(std::vector<GraphFilter*>& filters) {
  if (HResult r = scripted("EnumFilters"); failed(r)) return r;
  // The pointers are copied without references, so they hold only while the graph does.
  filters = filters_;
  return D3D_OK;
}

// However many events are waiting, one message is posted for them, so the receiver should call
// GetEvent until it returns E_ABORT. A null window turns the messages off, while events are still
// queued.
HResult FilterGraph::SetNotifyWindow(WindowHandle window, uint32_t message, LParam parameter) {
  if (HResult r = scripted("SetNotifyWindow"); failed(r)) return r;
  notifyWindow_ = window;
  notifyMessage_ = message;
  notifyParameter_ = parameter;
  // Events that came before the window was known are told now.
  if (notifyWindow_ && !events_.empty())
    postMessage(notifyWindow_, notifyMessage_, 0, notifyParameter_);
  return D3D_OK;
}

HResult FilterGraph::GetEvent(long* code, LParam* parameter1, LParam* parameter2, long) {
  if (HResult r = scripted("GetEvent"); failed(r)) return r;
  if (!code || !parameter1 || !parameter2) return E_FAIL;
  if (events_.empty()) return E_ABORT;
  const std::array<LParam, 3> event = events_.front();
  events_.pop_front();
  *code = static_cast<long>(event[0]);
  *parameter1 = event[1];
  *parameter2 = event[2];
  return D3D_OK;
}

// Event parameters are plain numbers here, so there is nothing to free.
HResult FilterGraph::FreeEventParams(long, LParam, LParam) { return D3D_OK; }

void FilterGraph::notifyEvent(long code, LParam parameter1, LParam parameter2) {
  // Queued before the message is posted, so whoever receives it finds the event. The queue has no
  // lock and belongs to the main thread.
  events_.push_back({static_cast<LParam>(code), parameter1, parameter2});
  if (notifyWindow_) postMessage(notifyWindow_, notifyMessage_, 0, notifyParameter_);
}

void FilterGraph::deliverFrames() {
  if (!stream_) return;
  GraphStream& s = *stream_;
  // Held while the pixels are copied, so the decoding thread cannot swap the slot's buffer midway,
  // and released before PresentImage, so a slow presenter does not hold up decoding.
  std::unique_lock<std::mutex> held(s.lock);
  if (s.slotFull) {
    const VideoStreamInfo& video = s.video;
    const uintptr_t userId = s.renderer->userId();
    Direct3DSurface* surface = nullptr;
    const HResult got = s.renderer->allocator()->GetSurface(userId, s.nextSurface, 0, &surface);
    if (failed(got) || !surface) {
      s.slotFull = false;
      // Tells the thread to end without joining it; that is left to Stop or disconnect.
      s.stopping = true;
      held.unlock();
      s.changed.notify_all();
      notifyEvent(EC_ERRORABORT, got);
      return;
    }
    D3DLOCKED_RECT locked;
    if (!failed(surface->LockRect(&locked, nullptr, 0))) {
      // Rows are copied one by one because the surface's pitch may exceed the row: 640 pixels are
      // 2560 bytes, whatever the pitch.
      const size_t row = static_cast<size_t>(video.width) * 4;
      for (int y = 0; y < video.height; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                    s.slotPixels.data() + y * row, row);
      surface->UnlockRect();
    }
    const double fps = framesPerSecond(video);
    VMR9PresentationInfo info;
    info.lpSurf = surface;
    // Worked out from the index rather than added up, so rounding does not build up: frame 3 at 25
    // fps runs from 1200000 to 1600000.
    info.rtStart = static_cast<int64_t>(s.slotIndex * 1e7 / fps);
    info.rtEnd = static_cast<int64_t>((s.slotIndex + 1) * 1e7 / fps);
    s.slotFull = false;
    held.unlock();
    s.changed.notify_all();
    const HResult shown = s.presenter->PresentImage(userId, &info);
    surface->Release();
    // With two surfaces the indices go 0, 1, 0, 1, so a new frame is not written into the surface
    // just presented.
    s.nextSurface = (s.nextSurface + 1) % s.surfaceCount;
    // Counts frames handed to the presenter, even if it then fails; frames skipped or replaced in
    // the slot are not counted, so this can fall behind slotIndex.
    ++framesPresented_;
    if (failed(shown)) {
      {
        std::lock_guard<std::mutex> hold(s.lock);
        s.stopping = true;
      }
      s.changed.notify_all();
      notifyEvent(EC_ERRORABORT, shown);
      return;
    }
    // No lock is held here, so the callback may call Stop, which needs the lock and joins the
    // thread.
    if (script_ && script_->afterPresent) script_->afterPresent(framesPresented_);
    if (script_) {
      auto raised = script_->eventAfterFrame.find(framesPresented_);
      if (raised != script_->eventAfterFrame.end()) notifyEvent(raised->second);
    }
    return;
  }
  if (s.slotEnd && !s.completed) {
    // Further messages may still arrive after the end; this keeps EC_COMPLETE to one per stream.
    s.completed = true;
    held.unlock();
    notifyEvent(EC_COMPLETE);
  }
}

}  // namespace platform
