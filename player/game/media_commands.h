#pragma once
#include "player/data/data_handle.h"

class TRunningAction;

// What a media command tells the walk over the parts.
enum class TMediaStep {
  kNotMine,  // not one of these commands
  kNext,     // go on with the following part
  kWait,     // run this part again at the next tick
  kEndWalk,  // stop the walk: the action is finished (a game was loaded)
};

// The commands of sound, music and videos, the volumes, animations,
// cutscenes, the language and saving, loading and deleting save games.
// soundsPaused is set when a video paused every sound; the walk resumes
// them when it is over.  Without a sound manager the sound commands do
// nothing.
TMediaStep runMediaCommand(TRunningAction& running, const TDataHandle& part, int command, bool skipMode,
                           bool& soundsPaused);

// The end of a cutscene, in both modes: cursor and bags come back.
void endCutscene();

// A volume changed by a script: set to amount (operation 0), lowered (1) or
// raised (2) by it, left for any other operation; then kept in 0 to 100.
int changedVolume(int volume, int operation, int amount);
// A sound's own volume times a percentage of the engine, in 0 to 100.
int scaledVolume(int volume, int percent);

// An Animation plays for a part: an outfit's through the person wearing
// it, any other one as a running animation on its parent's element.
void playActionAnimation(const TDataHandle& animation, bool reverse);
void stopActionAnimation(const TDataHandle& animationOrPerson);
bool isActionAnimationPlaying(const TDataHandle& animationOrPerson);
