// The printer ports over the system's print service: LPT1 is its default
// destination (the first one when none is marked default), LPT2 the one after
// LPT1 in the destination list.
#pragma once

#include <string>

// The destination name a port (1 or 2) stands for; empty when there is none.
std::string PrinterDestination(int port);
// Ready: the destination exists, is not stopped and accepts jobs. A print
// server that cannot be reached makes every port not ready.
bool PrinterReady(int port);
// Sends text as one job of plain text, named title. On a refusal returns
// false with the server's reason.
bool PrintText(int port, const std::string& title, const std::string& text,
               std::string& reason);
