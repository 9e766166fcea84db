/*
 * Tests the decoder that turns terminal bytes into input events, together with the reverse mapping
 * from PC scan codes to terminal sequences. The first half feeds literal byte strings to a
 * KeyDecoder and compares the events DecoderNext hands out, covering keys, dropped bytes, split
 * input, a lone Esc and the mouse. The second half starts from a scan code and modifier mask,
 * decodes what KeySequences gives for them and expects the code that PcKeyCode names. A KeyDecoder
 * keeps unfinished bytes and held mouse buttons between calls, so cases that must not affect each
 * other use separate decoders.
 */
#include "common/key_sequences.h"

#include <gtest/gtest.h>

#include "common/console.h"

namespace {

// Feeds all bytes in one go to a fresh decoder and drains it. With escWaited left true an
// unfinished sequence is given up rather than held back, so nothing stays waiting for more input;
// pass false to see only what is complete without a wait.
std::vector<InputEvent> DecodeAll(const std::string& bytes, bool escWaited = true) {
  KeyDecoder dec;
  DecoderFeed(dec, bytes);
  std::vector<InputEvent> out;
  InputEvent ev;
  while (DecoderNext(dec, ev, escWaited)) out.push_back(ev);
  return out;
}

// One input that must give exactly one key event. The bytes end at the first NUL, so a NUL byte
// itself cannot be tested through this table.
struct DecodeCase {
  const char* bytes;
  int code;
  int shift;
};

// Several terminal dialects must lead to one key code. In the parameter forms the modifier number
// is one more than the modifier bits: in "\x1b[1;5D" the 5 is 1 + 4, which is Ctrl. Keys without a
// character have negative codes, and -133 stands for scan code 133.
TEST(KeyDecoder, TerminalFormsGiveThePcKeyCodes) {
  const DecodeCase cases[] = {
      {"\x1b[A", kKeyUp, 0},
      {"\x1bOB", kKeyDown, 0},
      {"\x1b[1;2C", kKeyRight, kShiftLeft},
      {"\x1b[a", kKeyUp, kShiftLeft},  // rxvt Shift+Up
      {"\x1b[1;5D", kKeyCtrlLeft, kShiftCtrl},
      {"\x1bOd", kKeyCtrlLeft, kShiftCtrl},  // rxvt Ctrl+Left
      {"\x1bO5C", kKeyCtrlRight, kShiftCtrl},
      {"\x1b[1;5H", kKeyCtrlHome, kShiftCtrl},
      {"\x1b[7^", kKeyCtrlHome, kShiftCtrl},
      {"\x1b[1;5F", kKeyCtrlEnd, kShiftCtrl},
      {"\x1b[5;5~", kKeyCtrlPgUp, kShiftCtrl},
      {"\x1b[6^", kKeyCtrlPgDn, kShiftCtrl},
      {"\x1b[1~", kKeyHome, 0},
      {"\x1b[8~", kKeyEnd, 0},
      {"\x1b[2~", kKeyIns, 0},
      {"\x1b[3~", kKeyDel, 0},
      {"\x1bOP", kKeyF1, 0},
      {"\x1b[11~", kKeyF1, 0},
      {"\x1b[[E", kKeyF5, 0},  // linux console
      {"\x1b[21~", kKeyF10, 0},
      {"\x1b[23~", -133, 0},
      {"\x1b[24~", -134, 0},
      {"\x1b[20;2~", kKeyShiftF9, kShiftLeft},
      {"\x1b[33~", kKeyShiftF9, kShiftLeft},  // rxvt, linux
      {"\x1b[1;2P", -84, kShiftLeft},
      {"\x1b[15;3~", -108, kShiftAlt},
      {"\x1b[1;3A", -152, kShiftAlt},
      {"\x1b\x1b[A", -152, kShiftAlt},  // Esc-prefixed Alt
      {"\x1b[Z", kKeyShiftTab, kShiftLeft},
      {"\x1bq", kKeyAltQ, kShiftAlt},
      {"\x1bH", kKeyAltH, kShiftAlt},
      {"\x1b\x08", -14, kShiftAlt},
      {"\x1b[104;3u", kKeyAltH, kShiftAlt},
      {"\x1b[27;5;104~", 8, kShiftCtrl},
      {"\x7f", kKeyBackspace, 0},
      {"\r", kKeyEnter, 0},
      {"\t", kKeyTab, 0},
      {"\x01", 1, 0},
      {"\xc3\xa9", 130, 0},      // e acute
      {"\xe2\x96\x88", 219, 0},  // full block
      {"\xe2\x98\xba", 1, 0},    // smiling face
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    std::vector<InputEvent> events = DecodeAll(c.bytes);
    // Must stop the case on failure, because the lines below index events[0].
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputEvent::kKey);
    EXPECT_EQ(events[0].code, c.code);
    EXPECT_EQ(events[0].shift, c.shift);
  }
}

TEST(KeyDecoder, BytesWithoutAKeyAreDropped) {
  // Unknown sequences, focus reports, a glyph the code page lacks, broken UTF-8, NUL.
  // Overlong forms and surrogates are not characters either.
  for (const char* bytes : {"\x1b[99~", "\xff", "\x1b[<66;1;1M", "\xe0\x80\xaf", "\xed\xa0\x80"})
    EXPECT_TRUE(DecodeAll(bytes).empty()) << testing::PrintToString(std::string(bytes));
  // The explicit length matters: built from the literal alone, the string would end at the NUL and
  // be empty, and the check would pass without feeding anything.
  EXPECT_TRUE(DecodeAll(std::string("\0", 1)).empty());
  EXPECT_TRUE(DecodeAll("\x1b[I\x1b[O").empty());
  EXPECT_TRUE(DecodeAll("\xe2\x82\xac").empty());
  // Glyphs whose codes are those of control keys: inverse bullet (8), circle
  // (9), inverse circle (10), eighth note (13), left arrow (27).
  for (const char* glyph : {"\xe2\x97\x98", "\xe2\x97\x8b", "\xe2\x97\x99", "\xe2\x99\xaa", "\xe2\x86\x90"})
    EXPECT_TRUE(DecodeAll(glyph).empty()) << testing::PrintToString(std::string(glyph));
  // The counterpart to the dropped glyphs: codes 24 and 26 are delivered as characters, whereas
  // the left arrow's 27 would be taken for Esc.
  std::vector<InputEvent> arrows = DecodeAll("\xe2\x86\x91\xe2\x86\x92");  // up and right arrows
  ASSERT_EQ(arrows.size(), 2u);
  EXPECT_EQ(arrows[0].code, 24);
  EXPECT_EQ(arrows[1].code, 26);
  std::vector<InputEvent> broken = DecodeAll("\xc3(");  // the lead byte goes, the "(" stays
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(broken[0].code, '(');
}

// With escWaited false, every proper prefix must yield nothing and must not be consumed. For the
// six bytes of "\x1b[1;5D" that is five fruitless calls, then one key on the last byte and an
// empty decoder.
TEST(KeyDecoder, SequencesSplitAcrossReadsWaitForTheirEnd) {
  const DecodeCase cases[] = {
      {"\x1b[1;5D", kKeyCtrlLeft, kShiftCtrl},
      {"\x1b[20;2~", kKeyShiftF9, kShiftLeft},
      {"\x1bOP", kKeyF1, 0},
      {"\x1b\x1b[B", -160, kShiftAlt},
      {"\xe2\x96\x91", 176, 0},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    KeyDecoder dec;
    std::string bytes = c.bytes;
    InputEvent ev;
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
      DecoderFeed(dec, bytes.substr(i, 1));
      ASSERT_FALSE(DecoderNext(dec, ev, false)) << "after byte " << i;
    }
    DecoderFeed(dec, bytes.substr(bytes.size() - 1));
    ASSERT_TRUE(DecoderNext(dec, ev, false));
    EXPECT_EQ(ev.code, c.code);
    EXPECT_EQ(ev.shift, c.shift);
    EXPECT_FALSE(DecoderHasPending(dec));
  }
}

TEST(KeyDecoder, LoneEscIsEscOnlyOnceItHasWaited) {
  KeyDecoder dec;
  InputEvent ev;
  // The same single byte is asked for twice. The first call must leave it pending, or the second
  // would have nothing to turn into Esc.
  DecoderFeed(dec, "\x1b");
  EXPECT_FALSE(DecoderNext(dec, ev, false));
  ASSERT_TRUE(DecoderNext(dec, ev, true));
  EXPECT_EQ(ev.code, kKeyEsc);
  EXPECT_FALSE(DecoderHasPending(dec));

  // A sequence given up half way: Esc, then its bytes as typed keys.
  std::vector<InputEvent> events = DecodeAll("\x1b[1;");
  // Four bytes give four events, so no byte is lost when the sequence is abandoned; events[2] is
  // the "1".
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].code, kKeyEsc);
  EXPECT_EQ(events[1].code, '[');
  EXPECT_EQ(events[3].code, ';');

  // Two keys in one read: Esc then Alt+letter would be ambiguous, so a
  // complete sequence after a lone Esc is read as such.
  events = DecodeAll("\x1b[A\x1bq", false);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].code, kKeyUp);
  EXPECT_EQ(events[1].code, kKeyAltQ);
}

// All nine reports go through one decoder, so each expected button set builds on the reports
// before it. The middle button is never released, which is why it is still held in the wheel row
// and in the final Ctrl+left press. Reports give the column before the row; a final "M" is a press
// or motion, "m" a release.
TEST(KeyDecoder, SgrMouseReportsTrackTheButtons) {
  std::vector<InputEvent> events = DecodeAll(
      "\x1b[<0;10;5M"     // left press at column 10, row 5
      "\x1b[<32;11;5M"    // drag
      "\x1b[<2;11;5M"     // right press too
      "\x1b[<0;12;6m"     // left release
      "\x1b[<2;12;6m"     // right release
      "\x1b[<35;40;20M"   // motion, nothing held
      "\x1b[<1;3;4M"      // middle press
      "\x1b[<65;3;4M"     // wheel down
      "\x1b[<16;1;1M");   // Ctrl+left press
  // Also keeps want[i] in range, since the loop below runs over events and want has nine rows.
  ASSERT_EQ(events.size(), 9u);
  struct Want {
    InputEvent::Kind kind;
    int row, col, buttons;
  } const want[] = {
      {InputEvent::kMouse, 5, 10, kButtonLeft},
      {InputEvent::kMouse, 5, 11, kButtonLeft},
      {InputEvent::kMouse, 5, 11, kButtonLeft | kButtonRight},
      {InputEvent::kMouse, 6, 12, kButtonRight},
      {InputEvent::kMouse, 6, 12, 0},
      {InputEvent::kMouse, 20, 40, 0},
      {InputEvent::kMouse, 4, 3, kButtonMiddle},
      {InputEvent::kWheel, 4, 3, kButtonMiddle},
      {InputEvent::kMouse, 1, 1, kButtonMiddle | kButtonLeft},
  };
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].kind, want[i].kind);
    EXPECT_EQ(events[i].row, want[i].row);
    EXPECT_EQ(events[i].col, want[i].col);
    EXPECT_EQ(events[i].buttons, want[i].buttons);
  }
  EXPECT_EQ(events[7].code, 1);
  EXPECT_EQ(events[8].shift, kShiftCtrl);
}

TEST(KeyDecoder, SplitMouseReportAndX10Form) {
  KeyDecoder dec;
  InputEvent ev;
  // The split falls inside a number: the column must come out as 79, not as 7 or 9.
  DecoderFeed(dec, "\x1b[<0;7");
  EXPECT_FALSE(DecoderNext(dec, ev, false));
  DecoderFeed(dec, "9;3M");
  ASSERT_TRUE(DecoderNext(dec, ev, false));
  EXPECT_EQ(ev.col, 79);
  EXPECT_EQ(ev.row, 3);
  EXPECT_EQ(ev.buttons, kButtonLeft);

  // In this older form each value is one byte with 32 added: 0x22 is button 2 (right), 0x25 column
  // 5 and 0x26 row 6. In the second report 0x23 gives 3, a release that names no button, so none
  // may remain held.
  std::vector<InputEvent> events = DecodeAll("\x1b[M\x22\x25\x26\x1b[M\x23\x25\x26");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].buttons, kButtonRight);
  EXPECT_EQ(events[0].col, 5);
  EXPECT_EQ(events[0].row, 6);
  EXPECT_EQ(events[1].buttons, 0);
}

// Every key of the editor's key table, as scan code and shift mask.
struct TableKey {
  // In mask, 1 and 2 are the two Shift keys, 4 is Ctrl and 8 is Alt.
  int code, scan, mask;
};
const TableKey kKeyTable[] = {
    {kKeyEnter, 28, 0},     {kKeyBackspace, 14, 0},   {kKeyTab, 15, 0},
    {kKeyEsc, 1, 0},        {kKeyShiftTab, 15, 2},    {kKeyUp, 72, 0},
    {kKeyDown, 80, 0},      {kKeyLeft, 75, 0},        {kKeyRight, 77, 0},
    {kKeyHome, 71, 0},      {kKeyEnd, 79, 0},         {kKeyCtrlHome, 71, 4},
    {kKeyCtrlEnd, 79, 4},   {kKeyCtrlLeft, 75, 4},    {kKeyCtrlRight, 77, 4},
    {kKeyPgUp, 73, 0},      {kKeyPgDn, 81, 0},        {kKeyCtrlPgUp, 73, 4},
    {kKeyCtrlPgDn, 81, 4},  {kKeyIns, 82, 0},         {kKeyDel, 83, 0},
    {kKeyF1, 59, 0},        {kKeyF2, 60, 0},          {kKeyF3, 61, 0},
    {kKeyF4, 62, 0},        {kKeyF5, 63, 0},          {kKeyF6, 64, 0},
    {kKeyF7, 65, 0},        {kKeyF8, 66, 0},          {kKeyF9, 67, 0},
    {kKeyShiftF9, 67, 1},   {kKeyF10, 68, 0},         {kKeyAltA, 30, 8},
    {kKeyAltB, 48, 8},      {kKeyAltC, 46, 8},        {kKeyAltD, 32, 8},
    {kKeyAltF, 33, 8},      {kKeyAltH, 35, 8},        {kKeyAltI, 23, 8},
    {kKeyAltJ, 36, 8},      {kKeyAltL, 38, 8},        {kKeyAltM, 50, 8},
    {kKeyAltN, 49, 8},      {kKeyAltO, 24, 8},        {kKeyAltP, 25, 8},
    {kKeyAltQ, 16, 8},      {kKeyAltS, 31, 8},        {kKeyAltT, 20, 8},
    {kKeyAltW, 17, 8},      {'a', 30, 0},             {'Z', 44, 1},
    {' ', 57, 0},           {'!', 2, 2},              {-133, 133, 0},
    {-134, 134, 0},
};

TEST(KeySequences, EveryKeyOfTheKeyTableRoundTrips) {
  for (const TableKey& k : kKeyTable) {
    SCOPED_TRACE(k.code);
    EXPECT_EQ(PcKeyCode(k.scan, k.mask), k.code);
    std::vector<std::string> seqs = KeySequences(k.scan, k.mask);
    // Without this a key that has no sequence would pass, as the loop below would not run.
    ASSERT_FALSE(seqs.empty());
    for (const std::string& s : seqs) {
      SCOPED_TRACE(testing::PrintToString(s));
      std::vector<InputEvent> events = DecodeAll(s);
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].code, k.code);
      // Only Alt is compared, because a plain typed byte such as "Z" cannot say that Shift was
      // held.
      EXPECT_EQ(events[0].shift & kShiftAlt, k.mask & kShiftAlt);
    }
  }
}

TEST(KeySequences, EveryKeyWithEveryModifierDecodesToItsPcCode) {
  // Counts decoded sequences, not keys. A key with a code but no sequence is not a failure in the
  // loop, so the final check on this count catches a KeySequences that returns next to nothing.
  int checked = 0;
  for (int scan = 1; scan < 140; ++scan) {
    for (int mask = 0; mask < 16; ++mask) {
      int code = PcKeyCode(scan, mask);
      std::vector<std::string> seqs = KeySequences(scan, mask);
      // Code 0 means that the combination gives no key, and then there must be no sequence for it
      // either.
      if (code == 0) {
        EXPECT_TRUE(seqs.empty()) << scan << " " << mask;
        continue;
      }
      for (const std::string& s : seqs) {
        SCOPED_TRACE(testing::PrintToString(s) + " scan " + std::to_string(scan) + " mask " +
                     std::to_string(mask));
        std::vector<InputEvent> events = DecodeAll(s);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].code, code);
        // Where the sequence carries modifiers, the decoder reports them
        // (derived scan codes such as Ctrl+Left's bring their own).
        if (code < 0 && s.find(';') != std::string::npos) {
          // Either Shift comes back as kShiftLeft, since terminals do not tell them apart: mask 6
          // (2 + 4) becomes kShiftLeft with kShiftCtrl.
          int want = (mask & 3 ? kShiftLeft : 0) | (mask & (kShiftCtrl | kShiftAlt));
          // For these scan codes the shift state must match exactly. For the others it need only
          // contain the wanted bits: scan 115 with mask 0 already means Ctrl+Left, so the decoder
          // reports a Ctrl that the mask lacks.
          bool base = scan < 84 || scan == 133 || scan == 134;
          if (base)
            EXPECT_EQ(events[0].shift, want);
          else
            EXPECT_EQ(events[0].shift & want, want);
        }
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 500);
}

TEST(KeySequences, RightAndLeftShiftSendTheSameAndDerivedScanCodesAreAccepted) {
  EXPECT_EQ(KeySequences(72, 1), KeySequences(72, 2));
  EXPECT_EQ(KeySequences(115, 0), KeySequences(75, 4));  // Ctrl+Left by its own code
  EXPECT_EQ(PcKeyCode(115, 0), kKeyCtrlLeft);
  std::vector<std::string> altH = KeySequences(35, 8);
  // A key can have several sequences, so this looks for one of them and does not depend on their
  // order or number.
  EXPECT_NE(std::find(altH.begin(), altH.end(), "\x1bh"), altH.end());
  std::vector<std::string> ctrlUp = KeySequences(72, 4);
  EXPECT_NE(std::find(ctrlUp.begin(), ctrlUp.end(), "\x1b[1;5A"), ctrlUp.end());
  // A scan code that belongs to no key gives an empty list.
  EXPECT_TRUE(KeySequences(200, 0).empty());
}

}  // namespace
