#pragma once

// The kind of a field value.  Every table definition names its fields'
// kinds with these numbers, so they are fixed.
enum TDataKind : int {
  kDataMissing = -1,  // the shared value that stands for a field that is not there
  kDataBool = 0,
  kDataInt = 1,
  kDataString = 2,
  kDataPath = 3,
  kDataFloat = 4,
  kDataNone = 5,  // has no value type
  kDataRectList = 6,
  kDataMotivList = 7,
  kDataSpriteList = 8,
  kDataPointList = 9,
  kDataStringList = 10,
  kDataIntList = 11,
  kDataPathList = 12,
  kDataFloatList = 13,
  kDataPoint = 14,
  kDataRect = 15,
  kDataMotiv = 16,
  kDataSprite = 17,
  kDataLink = 18,
  kDataLinks = 19,
};
