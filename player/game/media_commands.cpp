/*
 * Carries out the action parts for animations, sound, music, video, language, savegames and
 * cutscenes. runMediaCommand is the way in: it turns away commands that are not its own, passes
 * over some in skip mode, reads the part's arguments and hands them to a helper. Its answer steers
 * the running action: wait keeps it at this part, next moves on, and end-walk follows a successful
 * load. The game is reached through gActionGame, which the private helpers use unchecked, so the
 * public functions that call them test it first.
 */
#include "player/game/media_commands.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "player/files/geometry.h"
#include "player/game/action_part_arguments.h"
#include "player/game/game_controller.h"
#include "player/game/languages.h"
#include "player/game/running_action.h"
#include "player/game/running_animation.h"
#include "player/game/table_ids.h"
#include "player/media/sound_manager.h"
#include "player/scene/person.h"

namespace {

// The values are compared with the command number handed to runMediaCommand, so they must not be
// renumbered. A new one also has to go into isMediaCommand, or it is answered with kNotMine before
// the switch is reached.
enum TMediaCommand : int {
  kBackgroundMusic = 11,
  kPlayAnimation = 19,
  kStopAnimation = 20,
  kStopAnimationAlso = 21,
  kWaitForAnimation = 22,
  kPlaySound = 24,
  kSaveGame = 35,
  kLoadGame = 36,
  kSetLanguage = 53,
  kScreenMusic = 59,
  kNextSavegames = 62,
  kPreviousSavegames = 63,
  kSaveBookmark = 64,
  kLoadBookmark = 65,
  kPlayVideo = 66,
  kBeginCutscene = 67,
  kLoopSound = 72,
  kStopSound = 73,
  kSoundVolume = 74,
  kMusicVolume = 75,
  kSpeechVolume = 76,
  kChangeSound = 77,
  kPlayAnimationAndWait = 118,
  kDeleteSavegame = 121,
  kWaitForSound = 125,
  kPreloadAnimation = 128,
  kUnloadAnimation = 129,
};

constexpr int kSoundKindEffect = 1;

// Slot -1 is what the plain save, load and delete commands pass, so a bookmark number of -1 from a
// part must be turned away here and not act as one of them.
bool isBookmarkSlot(int slot) { return slot >= 0 && slot <= 99; }

// Commands that do nothing in skip mode.
bool runsOnlyInNormalMode(int command) {
  // Stops, volume changes, the language and saving still take effect while skipping.
  // kPlayAnimationAndWait is left out on purpose of its wait flag, which waitOnAnimation has to
  // clear itself in skip mode.
  switch (command) {
    case kBackgroundMusic:
    case kPlayAnimation:
    case kWaitForAnimation:
    case kPlaySound:
    case kPlayVideo:
    case kLoopSound:
    case kWaitForSound:
    case kPreloadAnimation: return true;
    default: return false;
  }
}

bool isMediaCommand(int command) {
  switch (command) {
    case kBackgroundMusic: case kPlayAnimation: case kStopAnimation: case kStopAnimationAlso:
    case kWaitForAnimation: case kPlaySound: case kSaveGame: case kLoadGame: case kSetLanguage:
    case kScreenMusic: case kNextSavegames: case kPreviousSavegames: case kSaveBookmark: case kLoadBookmark:
    case kPlayVideo: case kBeginCutscene: case kLoopSound: case kStopSound: case kSoundVolume:
    case kMusicVolume: case kSpeechVolume: case kChangeSound: case kPlayAnimationAndWait:
    case kDeleteSavegame: case kWaitForSound: case kPreloadAnimation: case kUnloadAnimation: return true;
    default: return false;
  }
}

// The person wearing the outfit that holds the Animation; null for an
// animation of anything else.
TPerson* outfitWearer(const TDataHandle& animation) {
  // Ownership runs from animation to outfit to person, so the wearer is two parents up.
  const TDataHandle parent = animation.getParent();
  if (parent.isEmpty() || parent.getKey().tableId != table::kOutfits) return nullptr;
  return gActionGame->findPerson(parent.getParent());
}

bool isOutfitAnimation(const TDataHandle& animation) {
  const TDataHandle parent = animation.getParent();
  return !parent.isEmpty() && parent.getKey().tableId == table::kOutfits;
}

void playSound(TSoundManager* sounds, const TPartArguments& args, bool loop) {
  if (!sounds) return;
  // The part's volume is a share of the game's sound volume: 80 at a sound volume of 50 plays at
  // 40.
  sounds->play(args.path.getFullText(), args.number, scaledVolume(args.altNumber, gActionGame->getSoundVolume()),
               loop, kSoundKindEffect);
}

void setScreenMusic(const TPartArguments& args) {
  TGameController& game = *gActionGame;
  const TDataHandle& current = game.getScreen().getRecord();
  // A part without a screen link means the screen being shown.
  const TDataHandle& screen = args.link.isEmpty() ? current : args.link;
  if (screen.isEmpty()) return;
  screen.setPath(kElemBackgroundMusic, args.path);
  screen.setInt(kElemScreenMusicBalance, args.number);
  screen.setInt(kElemScreenMusicVolume, args.altNumber);
  // For another screen only its record changes; the music now playing goes on.
  if (screen == current) game.playBackgroundMusic(args.path.getFullText(), args.number, args.altNumber);
}

void changeMusicVolume(TSoundManager* sounds, const TPartArguments& args) {
  TGameController& game = *gActionGame;
  const int volume = changedVolume(game.getMusicVolume(), args.number, args.altNumber);
  game.setMusicVolume(volume);
  // The new setting is applied to the music already playing by scaling its base volume: base 80 at
  // a new setting of 50 gives 40.
  if (sounds) sounds->setMusicVolume(scaledVolume(sounds->getMusicBaseVolume(), volume), sounds->getMusicPan());
}

void changeSound(TSoundManager* sounds, const TPartArguments& args) {
  if (!sounds) return;
  TGameController& game = *gActionGame;
  const std::string name = args.path.getFullText();
  const TDataHandle& screen = game.getScreen().getRecord();
  // A sound counts as music when its full path is that of the current screen's background music;
  // this decides which of the two volume settings scales it.
  const bool music = !screen.isEmpty() && screen.getPath(kElemBackgroundMusic).getFullText() == name;
  const int percent = music ? game.getMusicVolume() : game.getSoundVolume();
  sounds->setVolume(name, scaledVolume(args.altNumber, percent), args.number);
}

// The game's input is shut off for as long as the video plays: the play
// loops are the only ones pumping the window's messages during the call, and
// they route the input to the movie by gMoviePlaying, which they set and clear
// themselves. Touching the flag here as well would leave it set after the
// video, and the game would never see a click again.
void playVideo(TSoundManager* sounds, const TPartArguments& args, bool& soundsPaused) {
  TGameController& game = *gActionGame;
  // The flag belongs to the caller and stays set after the video, so a second video before it is
  // cleared does not pause the sounds again.
  if (sounds && !soundsPaused) {
    sounds->pauseAll();
    soundsPaused = true;
  }
  game.playCutScene(args.path.getFullText(), args.number == 1);
}

void beginCutscene(const TRunningAction& running) {
  TGameController& game = *gActionGame;
  game.setCutsceneRunning(true);
  game.hideCursor();
  game.hideBags();
  // Records which action began the cutscene; endCutscene brings back cursor and bags but leaves
  // this key as it is.
  gCutsceneActionKey = running.getAction().getKey();
}

TMediaStep waitOnAnimation(TRunningAction& running, const TPartArguments& args, bool skipMode) {
  if (skipMode) {
    // Skipping may begin in the middle of a wait; a flag left set would keep the next such part
    // from starting its animation.
    running.setWaitStarted(false);
    return TMediaStep::kNext;
  }
  // This part is run again on every wait, and the flag makes sure that only the first pass starts
  // the animation. If nothing could be started, the check below finds nothing playing and the
  // action moves on at once.
  if (!running.isWaitStarted()) {
    playActionAnimation(args.link, args.number == 1);
    running.setWaitStarted(true);
  }
  if (isActionAnimationPlaying(args.link)) return TMediaStep::kWait;
  running.setWaitStarted(false);
  return TMediaStep::kNext;
}

}  // namespace

int changedVolume(int volume, int operation, int amount) {
  // Worked out in 64 bits so that a huge amount cannot overflow before the clamp. Volume 80 with
  // operation 2 and amount 30 gives 110, stored as 100; operation 1 with amount 90 gives -10,
  // stored as 0. An unknown operation keeps the volume.
  int64_t v = volume;
  switch (operation) {
    case 0: v = amount; break;
    case 1: v -= amount; break;
    case 2: v += amount; break;
    default: break;
  }
  return static_cast<int>(std::clamp<int64_t>(v, 0, 100));
}

int scaledVolume(int volume, int percent) {
  // The product is taken in 64 bits and the division drops the fraction: 75 at 50 percent gives
  // 37.
  return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(volume) * percent / 100, 0, 100));
}

void playActionAnimation(const TDataHandle& animation, bool reverse) {
  if (animation.isEmpty() || !gActionGame) return;
  // Outfit animations are played by the person and not by the running-animation list. A person
  // busy with another action animation keeps it, and this request is dropped.
  if (isOutfitAnimation(animation)) {
    TPerson* person = outfitWearer(animation);
    if (person && !person->isPlayingActionAnimation()) person->playAnimation(animation, 1, reverse);
    return;
  }
  // An animation already running is neither restarted nor turned round.
  if (isAnimationRunning(animation)) return;
  TRunningAnimation* running = startAnimation(animation, reverse, 100);
  if (!running) return;
  // The element showing the animation's parent gets it attached; when none is found, the animation
  // still runs.
  if (TElement* element = gActionGame->findElement(animation.getParent())) element->attachAnimation(running);
}

void stopActionAnimation(const TDataHandle& target) {
  if (target.isEmpty() || !gActionGame) return;
  const int tableId = target.getKey().tableId;
  // The target may be a person, whose action animation is stopped whichever it is, or a single
  // animation; records of other tables are ignored.
  if (tableId == table::kPersons) {
    TPerson* person = gActionGame->findPerson(target);
    if (person && person->isPlayingActionAnimation()) person->stopAnimation(true, true);
    return;
  }
  if (tableId != table::kAnimations) return;
  if (isOutfitAnimation(target)) {
    TPerson* person = outfitWearer(target);
    // The person may have moved on to a different animation, which must not be cut short by a stop
    // meant for this one.
    if (person && person->isPlayingActionAnimation() && person->getCurrentAnimationRecord() == target) {
      person->stopAnimation(true, true);
    }
    return;
  }
  stopRunningAnimation(target);
}

bool isActionAnimationPlaying(const TDataHandle& target) {
  if (target.isEmpty() || !gActionGame) return false;
  if (target.getKey().tableId == table::kPersons) {
    const TPerson* person = gActionGame->findPerson(target);
    return person && person->isPlayingActionAnimation();
  }
  return isAnimationRunning(target);
}

// Undoes what beginCutscene switched off; without a game there is nothing to undo.
void endCutscene() {
  if (!gActionGame) return;
  gActionGame->setCutsceneRunning(false);
  gActionGame->showCursor();
  gActionGame->showBags();
}

TMediaStep runMediaCommand(TRunningAction& running, const TDataHandle& part, int command, bool skipMode,
                           bool& soundsPaused) {
  // This test comes first so that a foreign command is always reported as such, even without a
  // game or in skip mode; a media command that cannot run is passed over with kNext.
  if (!isMediaCommand(command)) return TMediaStep::kNotMine;
  if (!gActionGame) return TMediaStep::kNext;
  if (skipMode && runsOnlyInNormalMode(command)) return TMediaStep::kNext;
  const TPartArguments args(part);
  TGameController& game = *gActionGame;
  TSoundManager* sounds = game.getSoundManager();
  switch (command) {
    case kBackgroundMusic: game.playBackgroundMusic(args.path.getFullText(), args.number, args.altNumber); break;
    case kPlayAnimation: playActionAnimation(args.link, args.number == 1); break;
    case kStopAnimation:
    case kStopAnimationAlso: stopActionAnimation(args.link); break;
    // Only waits and never starts anything: an animation that is not playing lets the action go on
    // at once.
    case kWaitForAnimation: return isActionAnimationPlaying(args.link) ? TMediaStep::kWait : TMediaStep::kNext;
    case kPlaySound: playSound(sounds, args, false); break;
    case kLoopSound: playSound(sounds, args, true); break;
    case kStopSound:
      if (sounds) sounds->stop(args.path.getFullText());
      break;
    case kWaitForSound:
      return sounds && sounds->isPlaying(args.path.getFullText()) ? TMediaStep::kWait : TMediaStep::kNext;
    case kSoundVolume: game.setSoundVolume(changedVolume(game.getSoundVolume(), args.number, args.altNumber)); break;
    case kMusicVolume: changeMusicVolume(sounds, args); break;
    case kSpeechVolume:
      game.setSpeechVolume(changedVolume(game.getSpeechVolume(), args.number, args.altNumber));
      break;
    case kChangeSound: changeSound(sounds, args); break;
    case kScreenMusic: setScreenMusic(args); break;
    case kPlayVideo: playVideo(sounds, args, soundsPaused); break;
    case kBeginCutscene: beginCutscene(running); break;
    case kSetLanguage: setCurrentLanguage(args.link); break;
    case kPlayAnimationAndWait: return waitOnAnimation(running, args, skipMode);
    case kPreloadAnimation: preloadAnimation(args.link, true); break;
    case kUnloadAnimation: unloadAnimation(args.link); break;
    case kNextSavegames:
    case kPreviousSavegames: game.getScreen().scrollSavegameAreas(command == kPreviousSavegames); break;
    case kSaveGame:
      // Set before saveGame runs, so that the saving action is already known during the save.
      gSavingAction = running.getAction();
      game.saveGame(-1);
      break;
    case kSaveBookmark:
      gSavingAction = running.getAction();
      if (isBookmarkSlot(args.number)) game.saveGame(args.number);
      break;
    case kLoadGame:
    case kLoadBookmark: {
      // Finished before the load replaces the running actions.
      running.setFinished(true);
      bool loaded = false;
      if (command == kLoadGame) {
        loaded = game.loadGame(-1);
      } else if (isBookmarkSlot(args.number)) {
        loaded = game.loadGame(args.number);
      }
      // What follows a load is not run on the loaded game; where nothing
      // was loaded the walk goes on (the action stays finished).
      return loaded ? TMediaStep::kEndWalk : TMediaStep::kNext;
    }
    case kDeleteSavegame:
      // Number 0 deletes the plain savegame; with any other number the slot comes from altNumber,
      // and one outside 0 to 99 deletes nothing.
      if (args.number == 0) {
        game.deleteSavegame(-1);
      } else if (isBookmarkSlot(args.altNumber)) {
        game.deleteSavegame(args.altNumber);
      }
      break;
    default: break;
  }
  return TMediaStep::kNext;
}
