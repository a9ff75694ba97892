#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/temp_folder.h"

// A 32-bit integer as the stream stores it: least significant byte first.
std::string le32(uint32_t value);

// Starts every test of the file layer from the start-up state, with the
// start and temporary folders in a fresh folder and no archive mounted.
class FilesFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TempFolder folder;
};
