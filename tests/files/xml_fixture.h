#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "player/files/xml_file.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

// A fresh name registry with a few game names, a folder for the documents
// and the log of each test.
class XMLFixture : public ::testing::Test {
 protected:
  static constexpr int kGame = 50;
  static constexpr int kScene = 51;
  static constexpr int kPictures = 52;
  static constexpr int kNumbers = 53;

  void SetUp() override {
    resetXMLNamesForTests();
    AddXMLName("Game", kGame);
    AddXMLName("Scene", kScene);
    AddXMLName("pictures", kPictures);
    AddXMLName("numbers", kNumbers);
    SortXMLNames();
    setXMLWriteMode(true, true);
    savedStart = gStartDirectory;
    gStartDirectory = folder.path();
  }
  void TearDown() override {
    setXMLWriteMode(true, true);
    gStartDirectory = savedStart;
    resetXMLNamesForTests();
  }

  std::string docPath() const { return folder.file("doc.xml"); }

  // The bytes a body writes in the given mode.
  std::string write(const std::function<void(TXMLFile&)>& body, bool useNames = true, int version = 30,
                    const char* password = "") {
    setXMLWriteMode(useNames, true);
    TXMLFile out;
    out.setVersions(version, version);
    EXPECT_TRUE(out.openWrite(docPath(), password));
    body(out);
    EXPECT_EQ(out.close(), 0);
    setXMLWriteMode(true, true);
    return folder.read("doc.xml");
  }

  // Opens the bytes as a document without root check.
  void open(TXMLFile& in, const std::string& bytes, int version = 30) {
    folder.write("doc.xml", bytes);
    in.setVersions(version, version);
    ASSERT_TRUE(in.openRead(docPath(), "", -1));
  }

  TempFolder folder;
  LogCapture log;
  std::string savedStart;
};
