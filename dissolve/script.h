// The demonstration's script: the opening of the graphics mode, the title screen, the loading of
// the sprites and scenes, the thirteen runs of the frame player with their prompts, and the
// closing.
#pragma once

namespace dissolve {

// Opens the graphics mode with the driver detected, switches the Ctrl-Break check off and sets
// the 640 x 350 two-page mode. If the driver cannot be opened, writes " graphics system error:"
// and the library's message, and ends the program with exit code 1.
void open_graphics();

// Runs the whole demonstration, from the opening to CloseGraph.
void run_demonstration();

}  // namespace dissolve
