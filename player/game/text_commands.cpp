/*
 * Runs the script commands that start, await or skip texts. runTextCommand turns away other
 * numbers, reads the part's arguments and passes the work to gActionGame. The two waiting commands
 * go through waitOnText, which keeps its progress between ticks in the running action's wait flag;
 * the others finish in one call.
 */
#include "player/game/text_commands.h"

#include "player/game/action_part_arguments.h"
#include "player/game/game_controller.h"
#include "player/game/running_action.h"
#include "player/files/geometry.h"

namespace {

enum TTextCommand : int {
  kSpeakText = 23,
  kShowText = 71,
  kPersonBackgroundText = 101,
  kBackgroundText = 102,
  kSkipText = 107,
};

// Starts the text on the first run and waits while it shows.  The wait
// flag is saved with the action, so a restored wait does not start the
// text again.
TTextStep waitOnText(TRunningAction& running, const TPartArguments& args, bool skipMode, TPerson* speaker,
                     const TDataHandle& font, const TPoint& position) {
  // Clears a wait begun before skip mode; a flag left set would make the next waiting text look
  // already started.
  if (skipMode) {
    running.setWaitStarted(false);
    return TTextStep::kNext;
  }
  if (!running.isWaitStarted()) {
    gActionGame->startText(args.link, speaker, font, position);
    running.setWaitStarted(true);
  }
  // Also asked in the call that started the text, so one that is not running by then costs no
  // extra tick.
  if (gActionGame->isTextRunning(args.link)) return TTextStep::kWait;
  running.setWaitStarted(false);
  return TTextStep::kNext;
}

}  // namespace

TTextStep runTextCommand(TRunningAction& running, const TDataHandle& part, int command, bool skipMode) {
  // Filtering comes before the game check: a foreign number gives kNotMine even without a game.
  switch (command) {
    case kSpeakText:
    case kShowText:
    case kPersonBackgroundText:
    case kBackgroundText:
    case kSkipText: break;
    default: return TTextStep::kNotMine;
  }
  if (!gActionGame) return TTextStep::kNext;
  const TPartArguments args(part);
  switch (command) {
    case kSpeakText:
      return waitOnText(running, args, skipMode, gActionGame->findPersonOrCurrent(args.altLink), TDataHandle(),
                        TPoint{0, 0});
    case kShowText:
      // altLink is the font here, but the speaker for kSpeakText.
      return waitOnText(running, args, skipMode, nullptr, args.altLink, TPoint{args.number, args.altNumber});
    case kPersonBackgroundText:
      if (!skipMode) {
        gActionGame->startBackgroundText(args.link, gActionGame->findPersonOrCurrent(args.altLink), TDataHandle(),
                                         TPoint{0, 0});
      }
      return TTextStep::kNext;
    case kBackgroundText:
      if (!skipMode) gActionGame->startBackgroundText(args.link, nullptr, args.altLink, TPoint{args.number, args.altNumber});
      return TTextStep::kNext;
    // Only kSkipText gets here, in skip mode too.
    default:
      gActionGame->skipCurrentText();
      return TTextStep::kNext;
  }
}
