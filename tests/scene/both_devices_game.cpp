/*
 * Sets gRendererKind from the test's parameter before creating the device, puts it back to OpenGL
 * after teardown so that later tests do not inherit it, and finds a table's first record of a
 * given name.
 */
#include "tests/scene/both_devices_game.h"

#include "player/data/data_list.h"
#include "player/game/game_controller.h"
#include "player/graphics/renderer_kind.h"

TGraphics* BothDevicesGameTest::makeDevice() {
  gRendererKind = GetParam();
  return createGraphicsDevice();
}

void BothDevicesGameTest::TearDown() {
  GlGameTest::TearDown();
  gRendererKind = kRendererOpenGL;
}

std::string deviceName(const testing::TestParamInfo<int>& info) {
  return info.param == kRendererDirect3D ? "Direct3D" : "OpenGL";
}

TDataHandle recordNamed(TGameController& game, int tableId, const std::string& name) {
  TDataList records;
  game.getAdventure().getObjects(tableId, records, false);
  for (const TDataListEntry& entry : records.entries()) {
    if (entry.handle.getName() == name) return entry.handle;
  }
  return TDataHandle();
}
