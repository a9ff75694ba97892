// Every way the player can end, on both devices, in a real window on an X
// server of each case's own: its X server gone, its window destroyed or its
// X client killed by another program, a fatal error, exit() on the main
// thread or another one.  The player ends without a crash, with its exit
// code, and the log's last line says how it ended.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/shell/player_process.h"
#include "tests/shell/x11_windows.h"
#include "tests/support/demo_game_copy.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr const char* kTitle = "Quillarden Game Player";
constexpr int kStartMilliseconds = 60000;

// An Xvfb of the test's own, so that ending it ends nobody else's.
class PrivateXServer {
 public:
  // Xvfb picks a free display number itself and writes it, with a newline, to the descriptor after
  // -displayfd once it is ready. Reading that line therefore also waits for the server. When the
  // pipe, the fork or the start of Xvfb fails, the name stays empty, which run() checks.
  PrivateXServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    mPid = fork();
    if (mPid == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      // _exit leaves out the exit handlers and buffered output that the child copied from the test
      // program.
      _exit(127);
    }
    // While the parent kept its own write end open, the read below would never see the end of the
    // pipe if Xvfb died without writing.
    close(fds[1]);
    char number[32] = {};
    ssize_t got = 0;
    // The number may arrive in pieces, so reading goes on until a newline, the end of the pipe, an
    // error or a full buffer.
    while (got < static_cast<ssize_t>(sizeof number) - 1) {
      const ssize_t n = read(fds[0], number + got, sizeof number - 1 - static_cast<size_t>(got));
      if (n <= 0 || number[got + n - 1] == '\n') {
        got += n > 0 ? n : 0;
        break;
      }
      got += n;
    }
    close(fds[0]);
    // The last byte is the newline and is dropped: "99\n" gives got = 3 and the name ":99".
    if (got > 0) mName = ":" + std::string(number, static_cast<size_t>(got - 1));
  }
  ~PrivateXServer() { end(); }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  const std::string& name() const { return mName; }
  // SIGKILL leaves the server no time to take leave of its clients, which just lose their
  // connection. Setting mPid to -1 makes a second call do nothing, so a case may end the server
  // early and the destructor still run.
  void end() {
    if (mPid <= 0) return;
    kill(mPid, SIGKILL);
    waitpid(mPid, nullptr, 0);
    mPid = -1;
  }

 private:
  pid_t mPid = -1;
  std::string mName;
};

enum class Way { ServerGone, WindowDestroyed, ClientKilled, FatalError, ExitOnMainThread, ExitOnOtherThread };

// One way of ending and what it must leave behind, the same on both renderers.
struct Case {
  const char* name;
  Way way;
  const char* probe;  // the probe's way of ending; nullptr: the player itself
  // As waitForExit returns it, so -1 stands for the exit status 255.
  int exitCode;
  const char* lastLine;
};

const Case kCases[] = {
    {"its X server gone", Way::ServerGone, nullptr, -1, "The connection to the X display was lost."},
    {"its window destroyed", Way::WindowDestroyed, nullptr, 0, "The game window was destroyed."},
    {"its X client killed", Way::ClientKilled, nullptr, -1, "The connection to the X display was lost."},
    {"a fatal error", Way::FatalError, "fatal-main", 1, "Could not lock dynamic vertex-buffer."},
    {"exit on the main thread", Way::ExitOnMainThread, "exit-main", 3,
     "The program was ended by exit(3) before the player shut down."},
    {"exit on another thread", Way::ExitOnOtherThread, "exit-thread", 3,
     "The program was ended by exit(3) before the player shut down."},
};

// The search starts at size - 3 to pass over the final line break at size - 2. For "a\r\nb\r\n",
// six characters, it finds the break at 1, so the line starts at 3 and is 6 - 2 - 3 = 1 long: "b".
// With no earlier break the line starts at 0. An incomplete log comes back whole behind a note, so
// that the failure shows it.
std::string lastLineOf(const std::string& text) {
  if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n") return "(no complete last line) " + text;
  const size_t start = text.rfind("\r\n", text.size() - 3);
  return text.substr(start == std::string::npos ? 0 : start + 2, text.size() - 2 - (start == std::string::npos ? 0 : start + 2));
}

class PlayerEndTest : public testing::Test {
 protected:
  // Done once for all twelve runs, which share this folder; whatever a run leaves in it is still
  // there for the next.
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::copy_file(QUELP_PROGRAM, folder.file("quelp"));
    fs::copy_file(PLAYER_END_PROBE, folder.file("probe"));
    fs::permissions(folder.file("quelp"), fs::perms::owner_all);
    fs::permissions(folder.file("probe"), fs::perms::owner_all);
    copyDemoGame(folder.file("demo"));
  }

  // A failed ASSERT returns from this method only, so the remaining cases still run. The trace
  // names the case and the renderer in each failure.
  void run(const Case& c, const char* renderer) {
    SCOPED_TRACE(std::string(c.name) + " on " + renderer);
    // Otherwise the last line could be one that an earlier run wrote.
    std::filesystem::remove(folder.file("messages.log"));
    folder.write("config.ini", std::string("Renderer = ") + renderer +
                                   "\r\nFullscreen = no\r\nIntro = no\r\nFile = demo/demo.qar\r\nDebugWriteFile = yes\r\n");
    // Declared before the player so that it is destroyed after it: on an early return the player
    // is killed and reaped while its server still runs.
    PrivateXServer server;
    ASSERT_FALSE(server.name().empty()) << "no Xvfb";
    const std::string program = folder.file(c.probe ? "probe" : "quelp");
    PlayerProcess player(program, {}, folder.path(),
                         {"DISPLAY=" + server.name(), "SDL_AUDIODRIVER=dummy",
                          "QUELP_MESSAGE_BOX_LOG=" + folder.file("boxes.txt"),
                          std::string("QUELP_END_PROBE=") + (c.probe ? c.probe : ""),
                          "QUELP_END_PROBE_WINDOW=" + folder.file("window.txt")},
                         {}, folder.file("stderr.txt"));
    ASSERT_TRUE(player.started());
    Display* display = XOpenDisplay(server.name().c_str());
    ASSERT_NE(display, nullptr);
    // Xlib's default error handler ends the whole program, here the test, when a request names a
    // window that no longer exists.
    ignoreXErrorsOfGoneWindows();
    unsigned long window = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMilliseconds);
    while (!(window = findWindowOf(display, player.pid(), kTitle)) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(window, 0u) << "the game window did not appear";
    // The first screen and its frames follow the window's first showing.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    switch (c.way) {
      case Way::ServerGone:
        // The test's own connection has to go first, since Xlib ends a program whose server
        // disappears. The null pointer then skips XSync and the second XCloseDisplay below.
        XCloseDisplay(display);
        display = nullptr;
        server.end();
        break;
      case Way::WindowDestroyed: XDestroyWindow(display, window); break;
      // Makes the server close the connection of the client that created the window, while the
      // server itself runs on.
      case Way::ClientKilled: XKillClient(display, window); break;
      case Way::FatalError:
      case Way::ExitOnMainThread:
      case Way::ExitOnOtherThread:
        // The file must be complete before the signal, because the probe reads the id as soon as
        // it wakes.
        folder.write("window.txt", std::to_string(window));
        kill(player.pid(), SIGUSR1);
        break;
    }
    // Xlib only buffers the destroy and kill requests; without this they could stay unsent while
    // the test waits for the exit.
    if (display) XSync(display, False);
    // A hang gives -1000 and a signal -2000, which match no expected code.
    EXPECT_EQ(player.waitForExit(kStartMilliseconds), c.exitCode);
    if (display) XCloseDisplay(display);
    const std::string errors = folder.read("stderr.txt");
    // A report on standard error fails the case even when the exit code is the expected one.
    for (const char* crash : {"Sanitizer", "runtime error", "double free", "Segmentation", "corruption"}) {
      EXPECT_EQ(errors.find(crash), std::string::npos) << errors;
    }
    std::string log = folder.read("messages.log");
    // A window destroyed ends the game as a close does: the Direct3D
    // device's shut-down logs its line after it.
    const std::string cleanup = "TGraphicsD3D::cleanup()\r\n";
    // In any other case this line stays in the log and fails the comparison.
    if (c.way == Way::WindowDestroyed && std::string(renderer) == "d3d" && log.ends_with(cleanup))
      log.resize(log.size() - cleanup.size());
    EXPECT_EQ(lastLineOf(log), c.lastLine) << log;
  }

  TempFolder folder;
};

}  // namespace

TEST_F(PlayerEndTest, EveryWayOfEndingEndsWithoutACrashAndWithTheLogsLastLine) {
  // The constructor of PrivateXServer looks Xvfb up in the PATH too, so this check finds the same
  // program.
  if (system("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "no Xvfb";
  for (const Case& c : kCases) {
    for (const char* renderer : {"ogl", "d3d"}) run(c, renderer);
  }
}
