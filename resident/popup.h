// The pop-up: the help viewer over the shell's screen, and the shell's screen
// put back exactly afterwards.
#pragma once

struct PtyHost;
struct ResidentState;

void RunPopUp(PtyHost& host, ResidentState& state);
