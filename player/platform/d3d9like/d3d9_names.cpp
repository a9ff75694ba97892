/*
 * Turns the numeric codes, flags and states of the Direct3D-9-like layer into text, and works out
 * how many bytes a vertex of a given format takes. Result codes and pixel formats are looked up by
 * a linear search of constant tables. Flag sets go through one shared routine that joins names
 * with "|", and single-valued states go through a switch each. The functions keep no state between
 * calls, so they can be called in any order. Those returning const char* hand out string literals,
 * which the caller must not free, while the flag functions build a new std::string.
 */
#include "player/platform/d3d9like/d3d9_names.h"

#include <cstdio>

namespace platform {

namespace {
// One row supplies both texts, so a code added here is known to resultName and resultDescription
// alike.
struct ResultText {
  HResult result;
  const char* name;
  const char* description;
};
// Success codes are listed too: S_FALSE and VFW_S_PARTIAL_RENDER are positive, so failed() is
// false for them although they have a text. Zero reads as "S_OK", not "D3D_OK".
constexpr ResultText kResults[] = {
    {D3D_OK, "S_OK", "No error occurred."},
    {D3DERR_DRIVERINTERNALERROR, "D3DERR_DRIVERINTERNALERROR", "Internal driver error."},
    {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY",
     "Direct3D does not have enough display memory to perform the operation."},
    {D3DERR_DEVICELOST, "D3DERR_DEVICELOST", "The device has been lost but cannot be reset at this time."},
    {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET", "The device has been lost but can be reset at this time."},
    {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE", "This device does not support the queried technique."},
    {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL", "Invalid call."},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "Ran out of memory."},
    {E_FAIL, "E_FAIL", "An undetermined error occurred."},
    {S_FALSE, "S_FALSE", "The call succeeded, but not completely."},
    {VFW_S_PARTIAL_RENDER, "VFW_S_PARTIAL_RENDER",
     "Some of the streams in this movie are in an unsupported format."},
    {E_NOINTERFACE, "E_NOINTERFACE", "No such interface supported."},
    {E_UNEXPECTED, "E_UNEXPECTED", "Catastrophic failure."},
    {E_ABORT, "E_ABORT", "Operation aborted."},
    {VFW_E_NOT_FOUND, "VFW_E_NOT_FOUND", "An object or name was not found."},
    {VFW_E_CANNOT_RENDER, "VFW_E_CANNOT_RENDER",
     "No combination of filters could be found to render the stream."},
    {VFW_E_WRONG_STATE, "VFW_E_WRONG_STATE", "The operation could not be performed because the filter is in the wrong state."},
    {VFW_E_UNKNOWN_FILE_TYPE, "VFW_E_UNKNOWN_FILE_TYPE", "The media type of this file is not recognized."},
};

// The format is a plain uint32_t, so numbers outside the D3DFORMAT enumeration can be compared as
// well.
struct FormatText {
  uint32_t format;
  const char* name;
};
constexpr FormatText kFormats[] = {
    {D3DFMT_UNKNOWN, "D3DFMT_UNKNOWN"},         {D3DFMT_R8G8B8, "D3DFMT_R8G8B8"},
    {D3DFMT_A8R8G8B8, "D3DFMT_A8R8G8B8"},       {D3DFMT_X8R8G8B8, "D3DFMT_X8R8G8B8"},
    {D3DFMT_R5G6B5, "D3DFMT_R5G6B5"},           {D3DFMT_X1R5G5B5, "D3DFMT_X1R5G5B5"},
    {D3DFMT_A1R5G5B5, "D3DFMT_A1R5G5B5"},       {D3DFMT_A4R4G4B4, "D3DFMT_A4R4G4B4"},
    {D3DFMT_R3G3B2, "D3DFMT_R3G3B2"},           {D3DFMT_A8, "D3DFMT_A8"},
    {D3DFMT_A8R3G3B2, "D3DFMT_A8R3G3B2"},       {D3DFMT_X4R4G4B4, "D3DFMT_X4R4G4B4"},
    {D3DFMT_A2B10G10R10, "D3DFMT_A2B10G10R10"}, {D3DFMT_A8B8G8R8, "D3DFMT_A8B8G8R8"},
    {D3DFMT_X8B8G8R8, "D3DFMT_X8B8G8R8"},       {D3DFMT_G16R16, "D3DFMT_G16R16"},
    {D3DFMT_A2R10G10B10, "D3DFMT_A2R10G10B10"}, {D3DFMT_A16B16G16R16, "D3DFMT_A16B16G16R16"},
    {D3DFMT_A8P8, "D3DFMT_A8P8"},               {D3DFMT_P8, "D3DFMT_P8"},
    {D3DFMT_L8, "D3DFMT_L8"},                   {D3DFMT_A8L8, "D3DFMT_A8L8"},
    {D3DFMT_A4L4, "D3DFMT_A4L4"},               {D3DFMT_INDEX16, "D3DFMT_INDEX16"},
    {D3DFMT_INDEX32, "D3DFMT_INDEX32"},
};

struct FlagText {
  uint32_t flag;
  const char* name;
};

// Names appear in the order of the list, not of the bits. For example, 0x100042 with the vertex
// format list gives "XYZ|DIFFUSE|0x100000": 0x2 and 0x40 are named and the remaining bit is
// printed as a number.
std::string flagNames(uint32_t value, std::initializer_list<FlagText> names) {
  std::string text;
  for (const FlagText& f : names) {
    if ((value & f.flag) == 0) continue;
    if (!text.empty()) text += "|";
    text += f.name;
    // Clearing each named bit leaves in value just the bits that no entry covers.
    value &= ~f.flag;
  }
  // The empty test makes a value of 0 come out as "0x0" instead of an empty string.
  if (value != 0 || text.empty()) {
    // The longest text, "0xFFFFFFFF", needs 11 bytes with its terminator.
    char number[16];
    std::snprintf(number, sizeof number, "0x%X", value);
    if (!text.empty()) text += "|";
    text += number;
  }
  return text;
}
}  // namespace

const char* resultName(HResult result) {
  for (const ResultText& r : kResults)
    if (r.result == result) return r.name;
  return "Unknown";
}

// Falls back to "n/a", where resultName falls back to "Unknown".
const char* resultDescription(HResult result) {
  for (const ResultText& r : kResults)
    if (r.result == result) return r.description;
  return "n/a";
}

// Format 0 is in the table and gives "D3DFMT_UNKNOWN"; plain "Unknown" means the number has no
// row.
const char* formatName(uint32_t format) {
  for (const FormatText& f : kFormats)
    if (f.format == format) return f.name;
  return "Unknown";
}

// Adds up the fields that the format bits select, at four bytes per float or packed colour.
// XYZ|DIFFUSE|TEX1 is 12 + 4 + 8 = 24 bytes. Bits not tested here add nothing.
int vertexSize(uint32_t fvf) {
  int size = 0;
  if (fvf & D3DFVF_XYZ) size += 12;
  if (fvf & D3DFVF_XYZRHW) size += 16;
  if (fvf & D3DFVF_PSIZE) size += 4;
  if (fvf & D3DFVF_DIFFUSE) size += 4;
  if (fvf & D3DFVF_SPECULAR) size += 4;
  // TEX2 stands for two coordinate pairs and TEX1 for one, so they are alternatives and TEX2 is
  // tested first.
  if (fvf & D3DFVF_TEX2)
    size += 16;
  else if (fvf & D3DFVF_TEX1)
    size += 8;
  // A format without a position counts as not drawable: DIFFUSE alone has summed to 4 by now but
  // yields 0.
  return (fvf & (D3DFVF_XYZ | D3DFVF_XYZRHW)) ? size : 0;
}

std::string fvfName(uint32_t fvf) {
  return flagNames(fvf, {{D3DFVF_XYZ, "XYZ"},
                         {D3DFVF_XYZRHW, "XYZRHW"},
                         {D3DFVF_PSIZE, "PSIZE"},
                         {D3DFVF_DIFFUSE, "DIFFUSE"},
                         {D3DFVF_SPECULAR, "SPECULAR"},
                         {D3DFVF_TEX1, "TEX1"},
                         {D3DFVF_TEX2, "TEX2"}});
}

// The list order shows here: 0x208 gives "DYNAMIC|WRITEONLY", although WRITEONLY is the lower bit.
std::string usageName(uint32_t usage) {
  return flagNames(usage, {{D3DUSAGE_RENDERTARGET, "RENDERTARGET"},
                           {D3DUSAGE_DYNAMIC, "DYNAMIC"},
                           {D3DUSAGE_WRITEONLY, "WRITEONLY"}});
}

// A lock without flags is written as "0x0".
std::string lockName(uint32_t flags) {
  return flagNames(flags, {{D3DLOCK_READONLY, "READONLY"},
                           {D3DLOCK_NOSYSLOCK, "NOSYSLOCK"},
                           {D3DLOCK_NOOVERWRITE, "NOOVERWRITE"},
                           {D3DLOCK_DISCARD, "DISCARD"}});
}

std::string createFlagsName(uint32_t flags) {
  return flagNames(flags, {{D3DCREATE_MULTITHREADED, "MULTITHREADED"},
                           {D3DCREATE_SOFTWARE_VERTEXPROCESSING, "SOFTWARE_VERTEXPROCESSING"},
                           {D3DCREATE_HARDWARE_VERTEXPROCESSING, "HARDWARE_VERTEXPROCESSING"}});
}

// Pools are consecutive values, not bits, so exactly one name applies, and 0 is the real pool
// DEFAULT. Here and in the switches below, an unlisted value gives "?" and its number is lost, so
// a caller that needs the number must print it itself.
const char* poolName(uint32_t pool) {
  switch (pool) {
    case D3DPOOL_DEFAULT: return "DEFAULT";
    case D3DPOOL_MANAGED: return "MANAGED";
    case D3DPOOL_SYSTEMMEM: return "SYSTEMMEM";
    case D3DPOOL_SCRATCH: return "SCRATCH";
  }
  return "?";
}

// The named states are sparse, from 7 to 157, which suits a switch better than an array indexed by
// state.
const char* renderStateName(uint32_t state) {
  switch (state) {
    case D3DRS_ZENABLE: return "ZENABLE";
    case D3DRS_SHADEMODE: return "SHADEMODE";
    case D3DRS_SRCBLEND: return "SRCBLEND";
    case D3DRS_DESTBLEND: return "DESTBLEND";
    case D3DRS_CULLMODE: return "CULLMODE";
    case D3DRS_ALPHABLENDENABLE: return "ALPHABLENDENABLE";
    case D3DRS_SPECULARENABLE: return "SPECULARENABLE";
    case D3DRS_LIGHTING: return "LIGHTING";
    case D3DRS_COLORVERTEX: return "COLORVERTEX";
    case D3DRS_POINTSPRITEENABLE: return "POINTSPRITEENABLE";
    case D3DRS_POINTSCALEENABLE: return "POINTSCALEENABLE";
  }
  return "?";
}

// The numbering is not contiguous: COLORARG0 and ALPHAARG0 are 26 and 27, while the others run
// from 1 to 6.
const char* stageStateName(uint32_t type) {
  switch (type) {
    case D3DTSS_COLOROP: return "COLOROP";
    case D3DTSS_COLORARG0: return "COLORARG0";
    case D3DTSS_COLORARG1: return "COLORARG1";
    case D3DTSS_COLORARG2: return "COLORARG2";
    case D3DTSS_ALPHAOP: return "ALPHAOP";
    case D3DTSS_ALPHAARG0: return "ALPHAARG0";
    case D3DTSS_ALPHAARG1: return "ALPHAARG1";
    case D3DTSS_ALPHAARG2: return "ALPHAARG2";
  }
  return "?";
}

const char* samplerStateName(uint32_t type) {
  switch (type) {
    case D3DSAMP_ADDRESSU: return "ADDRESSU";
    case D3DSAMP_ADDRESSV: return "ADDRESSV";
    case D3DSAMP_MAGFILTER: return "MAGFILTER";
    case D3DSAMP_MINFILTER: return "MINFILTER";
  }
  return "?";
}

// WORLD is 256, far from VIEW and PROJECTION at 2 and 3.
const char* transformName(uint32_t type) {
  switch (type) {
    case D3DTS_VIEW: return "VIEW";
    case D3DTS_PROJECTION: return "PROJECTION";
    case D3DTS_WORLD: return "WORLD";
  }
  return "?";
}

// Covers the values 1 to 5 of D3DPRIMITIVETYPE; 0 or 6 gives "?".
const char* primitiveName(uint32_t type) {
  switch (type) {
    case D3DPT_POINTLIST: return "POINTLIST";
    case D3DPT_LINELIST: return "LINELIST";
    case D3DPT_LINESTRIP: return "LINESTRIP";
    case D3DPT_TRIANGLELIST: return "TRIANGLELIST";
    case D3DPT_TRIANGLESTRIP: return "TRIANGLESTRIP";
  }
  return "?";
}

}  // namespace platform
