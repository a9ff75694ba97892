#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "player/platform/d3d9like/d3d9like.h"
#include "player/platform/messages.h"
#include "player/platform/video_source.h"

// A small DirectShow-like filter graph for cut-scene videos: a graph
// manager, a video mixing renderer in renderless mode that hands frames to
// the program's surface allocator and image presenter, a sound renderer
// that plays the video's sound through the mixer, and a source filter for
// the file.
//
// Decoding runs on a thread of the graph and is paced by the frames' time
// stamps; the thread hands each decoded frame to one locked slot and posts
// kMessageVideoFrame.  The main thread's play loop calls deliverFrames after
// every message: the frame goes into an allocator surface and to the
// presenter there, so the device is only used on the main thread.  Frames
// keep their order; one still in the slot when the next is due is late and
// is replaced, so the picture keeps to its sound's time however busy the
// main thread is.  After the whole process stood still the time stamps
// move on by the stall, as the sound, which stood still too, does.
//
// Every call's result can be scripted by its name for tests (see
// FilterGraphScript); calls then fail as the real ones would.
namespace platform {

class AudioMixer;

// Posted (to the thread) when a decoded frame waits in the slot.
inline constexpr uint32_t kMessageVideoFrame = kMessageApp + 2;

// Media events.
inline constexpr long EC_COMPLETE = 0x01;
inline constexpr long EC_USERABORT = 0x02;
inline constexpr long EC_ERRORABORT = 0x03;

// Rendering modes of the video mixing renderer.
inline constexpr uint32_t VMR9Mode_Windowed = 1;
inline constexpr uint32_t VMR9Mode_Windowless = 2;
inline constexpr uint32_t VMR9Mode_Renderless = 4;

inline constexpr uint32_t AM_RENDEREX_RENDERTOEXISTINGRENDERERS = 1;

// Surface allocation flags.
inline constexpr uint32_t VMR9AllocFlag_3DRenderTarget = 0x1;
inline constexpr uint32_t VMR9AllocFlag_DXVATarget = 0x2;
inline constexpr uint32_t VMR9AllocFlag_TextureSurface = 0x4;
inline constexpr uint32_t VMR9AllocFlag_OffscreenSurface = 0x8;
inline constexpr uint32_t VMR9AllocFlag_UsageReserved = 0xF0;

struct VMR9AllocationInfo {
  uint32_t dwFlags = 0;
  uint32_t dwWidth = 0;
  uint32_t dwHeight = 0;
  D3DFORMAT Format = D3DFMT_UNKNOWN;
  D3DPOOL Pool = D3DPOOL_DEFAULT;
  uint32_t MinBuffers = 1;
};

// Times in 100-nanosecond units from the start of the stream.
struct VMR9PresentationInfo {
  uint32_t dwFlags = 0;
  Direct3DSurface* lpSurf = nullptr;
  int64_t rtStart = 0;
  int64_t rtEnd = 0;
};

// Interfaces an object may be asked for.
enum class InterfaceId { Unknown, SurfaceAllocator9, ImagePresenter9, SurfaceAllocatorNotify9 };

class VmrSurfaceAllocatorNotify;

// What the program gives the renderer to show frames (both are the
// program's own objects).
class VmrImagePresenter {
 public:
  virtual ~VmrImagePresenter() = default;
  virtual HResult QueryInterface(InterfaceId id, void** object) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  virtual HResult StartPresenting(uintptr_t userId) = 0;
  virtual HResult StopPresenting(uintptr_t userId) = 0;
  virtual HResult PresentImage(uintptr_t userId, VMR9PresentationInfo* info) = 0;
};

class VmrSurfaceAllocator {
 public:
  virtual ~VmrSurfaceAllocator() = default;
  virtual HResult QueryInterface(InterfaceId id, void** object) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  virtual HResult InitializeDevice(uintptr_t userId, VMR9AllocationInfo* info, uint32_t* buffers) = 0;
  virtual HResult TerminateDevice(uintptr_t userId) = 0;
  virtual HResult GetSurface(uintptr_t userId, uint32_t index, uint32_t flags, Direct3DSurface** surface) = 0;
  virtual HResult AdviseNotify(VmrSurfaceAllocatorNotify* notify) = 0;
};

// The renderer's side, which the allocator calls back.
class VmrSurfaceAllocatorNotify {
 public:
  virtual ~VmrSurfaceAllocatorNotify() = default;
  virtual HResult AdviseSurfaceAllocator(uintptr_t userId, VmrSurfaceAllocator* allocator) = 0;
  virtual HResult SetD3DDevice(Direct3DDevice* device, MonitorHandle monitor) = 0;
  // Makes `*buffers` surfaces of the allocation's size, format and pool.
  virtual HResult AllocateSurfaceHelper(VMR9AllocationInfo* info, uint32_t* buffers, Direct3DSurface** surfaces) = 0;
};

// Scripted results by call name ("AddFilter", "QueryInterface IMediaControl",
// "RenderEx", ...), first in first out; calls without one run normally.
struct FilterGraphScript {
  std::map<std::string, std::deque<HResult>> results;
  // The renderer reports this event once the frame of this count (1 the
  // first) has been presented.
  std::map<int, long> eventAfterFrame;
  // Called on the main thread after each presented frame with its count.
  std::function<void(int presented)> afterPresent;
  HResult take(const std::string& call);
};

using VideoSourceFactory = std::function<std::unique_ptr<VideoSource>(const std::string& path, std::string& error)>;

// What tests set up: a script, and where the source filter gets its video.
struct FilterGraphProvider {
  std::shared_ptr<FilterGraphScript> script;  // null: nothing scripted
  VideoSourceFactory openSource;              // empty: VideoSource::open
};
void setFilterGraphProvider(const FilterGraphProvider& provider);
void resetFilterGraphProvider();

class FilterGraph;
struct GraphStream;

// A filter of the graph; reference-counted like a COM object.
class GraphFilter : public Direct3DUnknown {
 public:
  enum class Kind { VideoRenderer, SoundRenderer, Source };
  Kind kind() const { return kind_; }
  // The name the filter was added with; fails when scripted.
  HResult QueryFilterInfo(std::u16string& name);
  // Asks for one of the filter's interfaces by name; the filter itself
  // answers, with one more reference.
  HResult QueryInterface(const char* name);

 protected:
  explicit GraphFilter(Kind kind) : kind_(kind) {}
  friend class FilterGraph;
  FilterGraph* graph_ = nullptr;
  std::u16string name_;

 private:
  Kind kind_;
};

// The video mixing renderer; in renderless mode its notify side is the
// allocator's partner.
class VideoMixingRenderer final : public GraphFilter, public VmrSurfaceAllocatorNotify {
 public:
  VideoMixingRenderer() : GraphFilter(Kind::VideoRenderer) {}
  HResult SetRenderingMode(uint32_t mode);
  HResult AdviseSurfaceAllocator(uintptr_t userId, VmrSurfaceAllocator* allocator) override;
  HResult SetD3DDevice(Direct3DDevice* device, MonitorHandle monitor) override;
  HResult AllocateSurfaceHelper(VMR9AllocationInfo* info, uint32_t* buffers, Direct3DSurface** surfaces) override;

  uint32_t mode() const { return mode_; }
  VmrSurfaceAllocator* allocator() const { return allocator_; }
  uintptr_t userId() const { return userId_; }

 private:
  ~VideoMixingRenderer() override;
  uint32_t mode_ = VMR9Mode_Windowed;
  VmrSurfaceAllocator* allocator_ = nullptr;
  uintptr_t userId_ = 0;
  Direct3DDevice* device_ = nullptr;
};

// Plays the video's sound through a mixer (none: the sound cannot be
// rendered).
class SoundRenderer final : public GraphFilter {
 public:
  explicit SoundRenderer(AudioMixer* mixer) : GraphFilter(Kind::SoundRenderer), mixer_(mixer) {}
  AudioMixer* mixer() const { return mixer_; }

 private:
  AudioMixer* mixer_;
};

// An output pin of a source filter.
struct GraphPin {
  GraphFilter* filter = nullptr;
};

// The pins of a filter, handed out one by one.
class PinEnumerator : public Direct3DUnknown {
 public:
  explicit PinEnumerator(std::vector<GraphPin*> pins) : pins_(std::move(pins)) {}
  // S_FALSE when there is none left.
  HResult Next(GraphPin** pin);

 private:
  std::vector<GraphPin*> pins_;
  size_t next_ = 0;
};

class SourceFilter final : public GraphFilter {
 public:
  HResult EnumPins(PinEnumerator** pins);
  VideoSource& source() { return *source_; }

 private:
  friend class FilterGraph;
  explicit SourceFilter(std::unique_ptr<VideoSource> source);
  std::unique_ptr<VideoSource> source_;
  GraphPin output_;
};

// The graph manager with its control and event sides.
class FilterGraph : public Direct3DUnknown {
 public:
  FilterGraph();

  // Asks for one of the graph's interfaces ("IFilterGraph2",
  // "IMediaFilter", "IMediaControl", "IMediaEventEx"); the graph itself
  // answers, with one more reference.
  HResult QueryInterface(const char* name);

  HResult AddFilter(GraphFilter* filter, const std::u16string& name);
  // Opens the file (UTF-16 path) as a source filter of the graph; the
  // reason of a failure is kept in sourceError().
  HResult AddSourceFilter(const std::u16string& path, const std::u16string& name, SourceFilter** filter);
  const std::string& sourceError() const { return sourceError_; }
  // Connects the pin's streams to the renderers already in the graph:
  // video to the video mixing renderer (its allocator makes the surfaces
  // and its presenter starts presenting), sound to the sound renderer.
  // VFW_S_PARTIAL_RENDER when the sound found no renderer.
  HResult RenderEx(GraphPin* pin, uint32_t flags, void* reserved);
  HResult Run();
  HResult Stop();
  HResult EnumFilters(std::vector<GraphFilter*>& filters);

  HResult SetNotifyWindow(WindowHandle window, uint32_t message, LParam parameter);
  // The next event; E_ABORT when none waits (the time-out is always 0).
  HResult GetEvent(long* code, LParam* parameter1, LParam* parameter2, long timeoutMilliseconds);
  HResult FreeEventParams(long code, LParam parameter1, LParam parameter2);
  // A filter reports an event: it is queued and the notify window told.
  void notifyEvent(long code, LParam parameter1 = 0, LParam parameter2 = 0);

  // Main thread: shows the frame waiting in the slot, if any, and reports
  // the end of the stream.
  void deliverFrames();
  // Frames presented so far.
  int framesPresented() const { return framesPresented_; }

 private:
  ~FilterGraph() override;
  void disconnect();

  std::shared_ptr<FilterGraphScript> script_;
  VideoSourceFactory openSource_;
  int framesPresented_ = 0;
  std::vector<GraphFilter*> filters_;
  std::string sourceError_;
  std::unique_ptr<GraphStream> stream_;
  std::deque<std::array<LParam, 3>> events_;
  WindowHandle notifyWindow_ = nullptr;
  uint32_t notifyMessage_ = 0;
  LParam notifyParameter_ = 0;
};

// CoCreateInstance of the graph manager, the video mixing renderer and the
// sound renderer (playing through mixer).
HResult createFilterGraph(FilterGraph** graph);
HResult createVideoMixingRenderer(VideoMixingRenderer** renderer);
HResult createSoundRenderer(AudioMixer* mixer, SoundRenderer** renderer);

}  // namespace platform
