// Terminal input bytes <-> PC keys. The decoder turns what a terminal sends
// (xterm and the common screen, linux and rxvt forms, SGR mouse reports,
// UTF-8 text) into the design's key codes and mouse events; the encoder
// lists, for a PC key, the byte sequences terminals send for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct InputEvent {
  enum Kind { kNone, kKey, kMouse, kWheel } kind = kNone;
  int code = 0;   // key code (console.h KeyCode); wheel: -1 up, +1 down
  int shift = 0;  // ShiftBits the terminal reported with the key or mouse event
  int row = 0, col = 0;  // mouse: 1-based cell
  int buttons = 0;       // mouse: MouseButtons held after this event
};

// Bytes that have arrived but do not yet form a whole key, and the mouse
// buttons held according to the reports so far.
struct KeyDecoder {
  std::string pending;
  int buttons = 0;
};

void DecoderFeed(KeyDecoder& dec, std::string_view bytes);
// Takes the next complete event from the pending bytes. False when none is
// complete yet. With escWaited (a lone Esc has waited long enough), an
// unfinished sequence is given up: its Esc comes out as the Esc key and the
// bytes after it are read afresh; an unfinished UTF-8 character is dropped.
bool DecoderNext(KeyDecoder& dec, InputEvent& event, bool escWaited);
inline bool DecoderHasPending(const KeyDecoder& dec) { return !dec.pending.empty(); }

// The key code a PC reports for the key with this scan code and shift mask
// (1 right Shift, 2 left Shift, 4 Ctrl, 8 Alt); 0 for keys it does not know.
// Scan codes are those of the unshifted keys (Left 75, not Ctrl+Left 115).
int PcKeyCode(int scan, int shiftMask);

// Every byte sequence a terminal may send for that key (xterm modifier
// encoding, the SS3 forms, the rxvt and linux console forms, Esc-prefixed
// Alt, the CSI u and modifyOtherKeys forms). Left and right Shift are the
// same to a terminal. Empty for keys with no terminal form.
std::vector<std::string> KeySequences(int scan, int shiftMask);
