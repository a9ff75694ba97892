/*
 * Plays a movie to its end within one blocking call, and logs the filters of the graph built for
 * it. The video and sound renderers enter the graph first, then the source; RenderEx connects
 * them, the graph runs, and the window's messages are pumped until an ending event, a cancel or a
 * quit. What is acquired on the way goes into a TReleaseList, so a return at any step gives back
 * what has been taken so far. The surface allocator and image presenter are shared globals that
 * are set up anew for each playback.
 */
#include <functional>
#include <string>
#include <vector>

#include "player/files/log.h"
#include "player/graphics/graphics.h"
#include "player/graphics/graphics_d3d.h"
#include "player/graphics/renderer_kind.h"
#include "player/media/movie.h"
#include "player/media/movie_image_presenter.h"
#include "player/media/movie_surface_allocator.h"
#include "player/media/movie_vmr9.h"
#include "player/platform/filter_graph.h"
#include "player/platform/message_queue.h"
#include "player/platform/window_gdi.h"

using namespace platform;

namespace {

constexpr uint32_t kMessageEraseBackground = 0x0014;
constexpr uint32_t kMessageGraphNotify = kMessageApp + 1;
constexpr size_t kMaxPathCharacters = 1024;
constexpr size_t kMaxFilterNameCharacters = 127;

// The step through unsigned char stops bytes from 0x80 up being sign-extended: 0xE9 becomes
// 0x00E9, where a signed char would give 0xFFE9.
std::u16string latin1ToUtf16(const std::string& text, size_t limit) {
  std::u16string out;
  for (size_t i = 0; i < text.size() && i < limit; ++i) out += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
  return out;
}

// Works on single code units, so a character stored as a surrogate pair comes out as two question
// marks.
std::string utf16ToLatin1(const std::u16string& text, size_t limit) {
  std::string out;
  for (size_t i = 0; i < text.size() && i < limit; ++i) out += text[i] < 0x100 ? static_cast<char>(text[i]) : '?';
  return out;
}

// Releases what a playback made, newest first.
class TReleaseList {
 public:
  // The reverse order lets a later step still rely on what an earlier one made while it is undone.
  // A copied list would run its releases twice, so keep it a single local.
  ~TReleaseList() {
    for (auto it = mReleases.rbegin(); it != mReleases.rend(); ++it) (*it)();
  }
  template <class T>
  void add(T* object) {
    // One entry stands for one reference; an object queried several times is added once for each
    // success.
    mReleases.push_back([object] { object->Release(); });
  }
  void add(std::function<void()> release) { mReleases.push_back(std::move(release)); }

 private:
  std::vector<std::function<void()>> mReleases;
};

// Returns false so that a failing step can log and leave in one statement.
bool fail(const char* text, HResult result) {
  logMovieFailure(text, result);
  return false;
}

}  // namespace

void EnumFilters(FilterGraph* graph) {
  logPrintf("EnumFilters():\n");
  std::vector<GraphFilter*> filters;
  if (!graph || failed(graph->EnumFilters(filters))) {
    logPrintf("ERROR: Could not enum filters\n");
    return;
  }
  for (GraphFilter* filter : filters) {
    std::u16string name;
    if (failed(filter->QueryFilterInfo(name))) {
      logPrintf("WARNING: Could not get the filter info, trying next one...");
      continue;
    }
    logPrintf("Filter name: %s\n", utf16ToLatin1(name, kMaxFilterNameCharacters).c_str());
  }
}

bool TMovie::PlayVMR9Renderless(const std::string& path, int mode, bool scale) {
  if (gRendererKind != kRendererDirect3D) {
    logPrintf("TMovie::PlayVMR9Renderless() Can only render under Direct3D\n");
    return false;
  }
  logPrintf("TMovie::PlayVMR9Renderless('%s',%d,%d)\n", path.c_str(), mode, scale ? 1 : 0);
  TReleaseList made;

  FilterGraph* graph = nullptr;
  if (HResult r = createFilterGraph(&graph); failed(r))
    return fail("TMovie::PlayVMR9() Could not create filter graph manager\n", r);
  made.add(graph);
  // The query hands back no new pointer: on success the same graph is used further and owes one
  // more Release, so each successful query here is followed by another add.
  if (HResult r = graph->QueryInterface("IFilterGraph2"); failed(r))
    return fail("TMovie::PlayVMR9() Could not query IID_IFilterGraph2\n", r);
  made.add(graph);

  VideoMixingRenderer* renderer = nullptr;
  if (HResult r = createVideoMixingRenderer(&renderer); failed(r))
    return fail("TMovie::PlayVMR9() Could not create VMR\n", r);
  made.add(static_cast<GraphFilter*>(renderer));
  if (HResult r = graph->AddFilter(renderer, u"Video Mixing Renderer"); failed(r))
    return fail("TMovie::PlayVMR9() Could not add VMR to filter graph\n", r);

  if (HResult r = renderer->QueryInterface("IVMRFilterConfig9"); failed(r))
    return fail("TMovie::PlayVMR9() Could not query IID_IVMRFilterConfig9\n", r);
  made.add(static_cast<GraphFilter*>(renderer));
  // The mode has to be set while the renderer is still unconnected, hence well before RenderEx.
  if (HResult r = renderer->SetRenderingMode(VMR9Mode_Renderless); failed(r))
    return fail("TMovie::PlayVMR9() Could not set rendering-mode\n", r);

  if (HResult r = renderer->QueryInterface("IVMRSurfaceAllocatorNotify9"); failed(r))
    return fail("TMovie::PlayVMR9() Could not query IID_IVMRSurfaceAllocatorNotify9\n", r);
  made.add(static_cast<GraphFilter*>(renderer));
  // The two are introduced both ways: the renderer learns whose surfaces to use, and the allocator
  // learns which renderer to notify.
  if (HResult r = renderer->AdviseSurfaceAllocator(0, &gMovieSurfaceAllocator); failed(r))
    return fail("TMovie::PlayVMR9() Could not set custom allocator-presenter\n", r);
  gMovieSurfaceAllocator.AdviseNotify(renderer);
  // The renderer goes with the graph; the allocator must not keep it.
  made.add([] { gMovieSurfaceAllocator.AdviseNotify(nullptr); });
  // Nothing resets the flag after playback, so both globals must be told each time or they would
  // keep the last movie's setting.
  gMovieSurfaceAllocator.setScaleVideo(scale);
  gMovieImagePresenter.setScaleVideo(scale);

  // Must be in the graph before RenderEx, which is told to use only renderers already present.
  SoundRenderer* soundRenderer = nullptr;
  if (HResult r = createSoundRenderer(mMixer, &soundRenderer); failed(r))
    return fail("TMovie::PlayVMR9() Could not create default DirectSound-renderer\n", r);
  made.add(static_cast<GraphFilter*>(soundRenderer));
  if (HResult r = graph->AddFilter(soundRenderer, u"DirectSound-renderer"); failed(r))
    return fail("TMovie::PlayVMR9() Could not add DirectSound-renderer to filter graph\n", r);

  if (HResult r = graph->QueryInterface("IMediaFilter"); failed(r))
    return fail("TMovie::PlayVMR9() Could not query IID_IMediaFilter\n", r);
  made.add(graph);
  if (HResult r = graph->QueryInterface("IMediaControl"); failed(r))
    return fail("TMovie::PlayVMR9() Could not query IMediaControl-interface\n", r);
  made.add(graph);
  if (HResult r = graph->QueryInterface("IMediaEventEx"); failed(r))
    return fail("TMovie::PlayVMR9() Could not query IMediaEvent-interface\n", r);
  made.add(graph);

  SourceFilter* source = nullptr;
  // The path is cut at 1024 characters. This failure does not return at once, because the graph
  // may hold a further text about the source.
  if (HResult r = graph->AddSourceFilter(latin1ToUtf16(path, kMaxPathCharacters), u"Source-filter", &source);
      failed(r)) {
    fail("TMovie::PlayVMR() Could not add source-filter\n", r);
    if (!graph->sourceError().empty()) logPrintf("  %s\n", graph->sourceError().c_str());
    return false;
  }
  made.add(static_cast<GraphFilter*>(source));
  PinEnumerator* pins = nullptr;
  if (HResult r = source->EnumPins(&pins); failed(r))
    return fail("TMovie::PlayVMR() Could not enum pins on source-filter\n", r);
  made.add(pins);
  GraphPin* pin = nullptr;
  // S_FALSE is a success code for "no pin left", so failed() does not catch it; E_FAIL then gives
  // the log a real failure code.
  if (HResult r = pins->Next(&pin); failed(r) || r == S_FALSE || !pin)
    return fail("TMovie::PlayVMR() Could not find any pins on source-filter\n", failed(r) ? r : E_FAIL);
  // The flag keeps the graph from adding renderers of its own, such as one with a separate video
  // window. A result like 0x00040242 (some streams unsupported) has its top bit clear, so failed()
  // passes it, but it is not 0: the warning is logged and the movie plays with what could be
  // connected.
  const HResult rendered = graph->RenderEx(pin, AM_RENDEREX_RENDERTOEXISTINGRENDERERS, nullptr);
  if (failed(rendered)) return fail("TMovie::PlayVMR9() Can not render output pin of source-filter\n", rendered);
  if (rendered != D3D_OK) {
    logPrintf("TMovie::PlayVMR9() Problem rendering file '%s', some streams may not be rendered correctly\n",
              path.c_str());
    logDirectXError(rendered);
  }

  if (HResult r = graph->Run(); failed(r)) return fail("TMovie::PlayVMR9() Could not run graph\n", r);

  const WindowHandle window = getWindow();
  DeviceContext* dc = getDC(window);
  made.add([window, dc] { releaseDC(window, dc); });
  logPrintf("Successfully built graph for \"renderless\" rendering\n");
  EnumFilters(graph);
  graph->SetNotifyWindow(window, kMessageGraphNotify, 0);

  // Cleared before the loop, or a value left by an earlier playback would end this one at once or
  // after its first message.
  mCancelled = false;
  mDone = false;
  gMoviePlaying = 1;
  logPrintf("Entering play-loop\n");
  int loops = 0;
  Message message;
  while (!mDone) {
    const int got = getMessage(message);
    if (got <= 0) {
      // The program is asked to end: the game's own loop sees it again.
      if (got == 0) postQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    ++loops;
    // A frame message without a window is meant for the graph and is not dispatched. Background
    // erasing is dropped, since it would paint over the picture.
    if (message.message == kMessageVideoFrame && !message.window) {
      graph->deliverFrames();
    } else if (message.message != kMessageEraseBackground) {
      dispatchMessage(message);
    }
    // Tested after the dispatch, so a cancel made by a message handler takes effect on that same
    // message.
    if (mCancelled) {
      logPrintf("Canceling movie playback\n");
      if (HResult r = graph->Stop(); failed(r)) {
        logPrintf("TMovie::PlayVMR9() Stop failed\n");
        logDirectXError(r);
        mCancelled = false;
      }
      break;
    }
    if (message.message != kMessageGraphNotify || message.window != window) continue;
    long code = 0;
    LParam first = 0;
    LParam second = 0;
    // One notification may stand for several queued events, so the queue is drained until GetEvent
    // fails; the timeout of 0 keeps it from waiting. Each event's parameters are freed before its
    // code is judged, so events that are passed over are freed too.
    while (!mDone && !failed(graph->GetEvent(&code, &first, &second, 0))) {
      graph->FreeEventParams(code, first, second);
      const char* ending = code == EC_COMPLETE    ? "EC_COMPLETE"
                           : code == EC_USERABORT ? "EC_USERABORT"
                           : code == EC_ERRORABORT ? "EC_ERRORABORT"
                                                   : nullptr;
      if (!ending) continue;
      logPrintf("End of movie: %s\n", ending);
      mDone = true;
    }
  }
  // The count is of messages handled, not of frames shown.
  logPrintf("Movie ended after %d loops\n", loops);
  gMoviePlaying = 0;
  // True means that the play-loop was reached; a cancelled movie or a quit returns it as well.
  return true;
}
