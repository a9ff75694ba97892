#pragma once
// A game on the OpenGL or the Direct3D device in a real window, chosen by
// the test's parameter, and the records the frame tests look up.
#include <gtest/gtest.h>

#include <string>

#include "player/data/data_handle.h"
#include "tests/shell/gl_game_fixture.h"

class TGameController;

class BothDevicesGameTest : public GlGameTest, public testing::WithParamInterface<int> {
 protected:
  TGraphics* makeDevice() override;
  void TearDown() override;
};

// "OpenGL" or "Direct3D", for the instantiations' names.
std::string deviceName(const testing::TestParamInfo<int>& info);

// The game's record of that table with that name; empty when none.
TDataHandle recordNamed(TGameController& game, int tableId, const std::string& name);
