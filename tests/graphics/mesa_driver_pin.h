#pragma once

// Mesa's software driver keeps a few small blocks in its own globals after
// its last context when textures were drawn.  Once the driver is unloaded
// at the end of video, nothing points at them any more and LeakSanitizer
// reports them; keeping the driver loaded until the process ends keeps
// them reachable, as they are for a player that exits with its window.
void keepMesaDriverLoaded();
