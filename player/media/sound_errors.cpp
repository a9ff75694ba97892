/*
 * Turns result codes of the sound and movie libraries into readable log lines. logSoundError asks
 * soundErrorText, which searches one constant table, and writes a line only when a text is found.
 */
#include "player/media/sound_errors.h"

#include <iterator>

#include "player/files/log.h"

namespace {

struct SoundError {
  uint32_t code;
  const char* text;
};

// The order of rows is free, as the search compares each code in turn; if a code were listed
// twice, the first row would win. Codes starting 0x0004 have the top bit clear and are successes
// with a warning. The prefix is plain text: the lookup does not know which player reported the
// code.
constexpr SoundError kErrors[] = {
    {0x0004022D, "DirectShow: An attempt to add a filter with a duplicate name succeeded with a modified name"},
    {0x00040242, "DirectShow: Some of the streams in this movie are in an unsupported format"},
    {0x00040257, "DirectShow: Cannot play back the video stream: could not find a suitable renderer"},
    {0x00040258, "DirectShow: Cannot play back the audio stream: could not find a suitable renderer"},
    {0x80004001, "DirectSound: The function called is not supported."},
    {0x80004003, "DirectShow: NULL pointer argument"},
    {0x80004004, "DirectShow: Operation aborted"},
    {0x80004005, "DirectSound: An undetermined error occurred."},
    {0x80040110, "DirectSound: The object does not support aggregation"},
    {0x80040216, "DirectShow: An object or name was not found"},
    {0x80040217, "DirectShow: No combination of intermediate filters could be found to make the connection"},
    {0x80040218, "DirectShow: No combination of filters could be found to render the stream"},
    {0x8004022F, "DirectShow: The file format is invalid"},
    {0x80040240, "DirectShow: The media type of this file is not recognized"},
    {0x80040241, "DirectShow: The source filter for this file could not be loaded"},
    {0x8004025F, "DirectShow: Cannot perform the requested function on an object that is not in the filter graph"},
    {0x80040265, "DirectShow: Cannot play back the file: the format is not supported"},
    {0x8007000E, "DirectSound: Could not allocate sufficient memory to complete request"},
    {0x80070057, "DirectSound: An invalid parameter was passed to the returning function"},
    {0x8878000A, "DirectSound: The request failed because resources were already in use by another caller"},
    {0x8878001E, "DirectSound: Buffer control requested by the caller is not available."},
    {0x88780046, "DirectSound: You don't have the priority level required."},
    {0x88780064, "DirectSound: The specified wave format is not supported"},
    {0x887800AA, "DirectSound: The Initialize method has not been called."},
};

}  // namespace

// The text is a string literal, so the caller may keep the pointer and must not free it.
const char* soundErrorText(uint32_t code) {
  for (const SoundError& error : kErrors) {
    if (error.code == code) return error.text;
  }
  return nullptr;
}

// Codes without a row, 0 among them, pass silently, so results can be handed in unchecked.
void logSoundError(uint32_t code) {
  if (const char* text = soundErrorText(code)) logLine(text);
}
