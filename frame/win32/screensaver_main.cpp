// NAME.scr: the deliverable ARMS_EFFECT as a screensaver (screensaver.h).

#include "effects/effects.h"
#include "frame/win32/screensaver.h"

int main(int argc, char** argv) { return arms::RunScreenSaver(arms::effects::ARMS_EFFECT, argc, argv); }
