#include "player/platform/gl.h"
#include "player/platform/gl_context.h"

#include <array>

#include "player/platform/null_window.h"
#include "tests/platform/display_fixture.h"

using namespace platform;

namespace {
class GlWindowTest : public DisplayTest {
 protected:
  void TearDown() override {
    deleteGlContext(context_);
    DisplayTest::TearDown();
  }
  // A shown window with a current context and GLEW loaded.
  WindowHandle makeDrawable(int width, int height, WindowStyle style) {
    WindowHandle w = make(width, height, style);
    if (!w) return nullptr;
    w->show();
    context_ = createGlContext(w);
    if (!context_) return nullptr;
    std::string error;
    if (!loadGlEntryPoints(error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    return w;
  }
  std::array<uint8_t, 3> pixel(GLenum buffer, int x, int y) {
    std::array<uint8_t, 3> rgb{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(buffer);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
  }
  GlContext* context_ = nullptr;
};
using Rgb = std::array<uint8_t, 3>;
}  // namespace

TEST_F(GlWindowTest, ClearedColourIsReadBackFromTheWindow) {
  WindowHandle w = makeDrawable(64, 48, WindowStyle::Overlapped);
  ASSERT_NE(w, nullptr) << glErrorText();
  EXPECT_TRUE(makeGlContextCurrent(w, context_));
  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  EXPECT_GE(depthBits, 16);
  GLboolean doubleBuffered = GL_FALSE;
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
  EXPECT_TRUE(doubleBuffered);
  setSwapInterval(1);  // either answer is right; it must not disturb drawing

  glViewport(0, 0, 64, 48);
  glClearColor(1.0f, 0.5f, 0.25f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  const Rgb back = pixel(GL_BACK, 10, 10);
  EXPECT_EQ(back[0], 255);
  EXPECT_NEAR(back[1], 128, 1);
  EXPECT_NEAR(back[2], 64, 1);
  // A swapped frame leaves the context ready for the next one.  (Mesa's
  // software driver on a bare X server does not read the front buffer back.)
  swapBuffers(w);
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(pixel(GL_BACK, 63, 47), (Rgb{0, 0, 255}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlWindowTest, NullWindowHasNoContext) {
  NullWindow* w = NullWindow::create({}, {"null", 0, 0, 64, 48, WindowStyle::Popup});
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(createGlContext(w), nullptr);
  EXPECT_FALSE(makeGlContextCurrent(w, nullptr));
  swapBuffers(w);  // nothing to swap, and no harm
  destroyWindow(w);
}
