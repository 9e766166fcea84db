// A new user's road through painting: two frame characters picked from the
// character chart, a title centred between them, a block coloured from the
// colour chart, a line inserted above a linked line; each step taken back
// with F9 and brought again with Shift+F9, then saved and dumped by hlptool.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/editor_steps.h"
#include "tests/e2e/tmux_session.h"

namespace {

using e2e::BinaryPath;
using e2e::Blank;
using e2e::ColumnOf;
using e2e::TmuxSession;

const std::string kFrame = "\u2502";  // character 179

struct PaintingEndToEnd : e2e::EditorEndToEnd {
  // One arrow while marking, waiting until the label has followed the
  // corner.
  static void MarkStep(TmuxSession& t, const std::string& key, const std::string& label,
                       int labelRow, int labelCol) {
    ASSERT_TRUE(t.SendKeyUntilAt(key, label, labelRow, labelCol)) << key << "\n" << t.Capture();
  }

  // The state after every step, and after each one is taken back.
  static bool LinkOnRow(TmuxSession& t, int row) { return ColumnOf(t.Row(row), "\u25c4Next\u25ba") == 1; }
  static bool HelpAt(TmuxSession& t, int col) { return ColumnOf(t.Row(3), "Help") == col; }
  static bool FrameAt(TmuxSession& t, int col) {
    std::string row = t.Row(3);
    int at = ColumnOf(row, kFrame);
    if (col == 10) return at == 10;
    return ColumnOf(row.substr(row.find(kFrame) + kFrame.size()), kFrame) == col - at;
  }
  // Row 1 on a blue background, as the colour capture writes it.
  static bool FirstRowBlue(TmuxSession& t) {
    std::string screen = t.CaptureWithColours();
    std::string first = screen.substr(0, screen.find('\n'));
    return first.find("44m") != std::string::npos;
  }
};

TEST_F(PaintingEndToEnd, PaintCentreAndInsertALineThenUndoEachStepAndSave) {
  {
    TmuxSession t(80, 25);
    ASSERT_NO_FATAL_FAILURE(StartEditor(t));

    // Two screens, so that a link has somewhere to lead.
    ASSERT_NO_FATAL_FAILURE(NewFileOfScreens(t, "paint", {"Main", "Second"}));
    t.SendKey("PPage");
    ASSERT_TRUE(t.WaitForText("Main")) << t.Capture();

    // A link over "Next" on row 8.
    ASSERT_NO_FATAL_FAILURE(LinkNextOnRow8(t));

    // Frame characters at row 3, columns 10 and 30, from the chart: it
    // opens on character 2; ten PgDn and seven Right make 179. The second
    // time it opens on the last pick.
    t.SendKey("C-Home");
    Keys(t, "Down", 2);
    Keys(t, "Right", 9);
    t.SendKey("M-a");
    ASSERT_TRUE(t.WaitForText("ASCII Code: Dec 2 ")) << t.Capture();
    Keys(t, "NPage", 10);
    Keys(t, "Right", 7);
    ASSERT_TRUE(t.WaitForText("ASCII Code: Dec 179")) << t.Capture();
    t.SendKey("Enter");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return FrameAt(t, 10); })) << t.Capture();
    Keys(t, "Right", 20);
    t.SendKey("M-a");
    ASSERT_TRUE(t.WaitForText("ASCII Code: Dec 179")) << t.Capture();
    t.SendKey("Enter");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return FrameAt(t, 30); })) << t.Capture();

    // A title between them, centred with F5: Help from column 12 to 18.
    Keys(t, "Left", 18);
    t.SendText("Help");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return HelpAt(t, 12); })) << t.Capture();
    t.SendKey("F5");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return HelpAt(t, 18); })) << t.Capture();

    // Light grey on blue from the colour chart (one Right from 7), painted
    // over "Main" and the row below it.
    t.SendKey("M-c");
    ASSERT_TRUE(t.WaitForText("\u263c")) << t.Capture();
    t.SendKey("Right");
    t.SendKey("Enter");
    ASSERT_TRUE(t.WaitForTextGone("\u263c")) << t.Capture();
    t.SendKey("C-Home");
    t.SendKey("M-p");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return ColumnOf(t.Row(2), "-Paint-") == 2; }))
        << t.Capture();
    ASSERT_NO_FATAL_FAILURE(MarkStep(t, "Down", "-Paint-", 3, 2));
    for (int right = 2; right <= 4; ++right)
      ASSERT_NO_FATAL_FAILURE(MarkStep(t, "Right", "-Paint-", 3, right + 1));
    t.SendKey("Enter");
    ASSERT_TRUE(t.WaitForTextGone("-Paint-")) << t.Capture();
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return FirstRowBlue(t); })) << t.CaptureWithColours();

    // A line inserted above the linked line takes the link down with it.
    Keys(t, "Down", 6);
    t.SendKey("M-i");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return LinkOnRow(t, 9); })) << t.Capture();

    // F9 takes each step back, Shift+F9 brings each again.
    t.SendKey("F9");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return LinkOnRow(t, 8); })) << t.Capture();
    t.SendKey("F9");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return !FirstRowBlue(t); })) << t.CaptureWithColours();
    t.SendKey("F9");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return HelpAt(t, 12); })) << t.Capture();
    t.SendKey("F9");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return !FrameAt(t, 30); })) << t.Capture();
    t.SendKey("F9");
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return ColumnOf(t.Row(3), kFrame) == 0; }))
        << t.Capture();
    EXPECT_TRUE(LinkOnRow(t, 8));
    Keys(t, "S-F9", 5);
    ASSERT_TRUE(t.WaitUntil([&](const std::string&) { return LinkOnRow(t, 9); })) << t.Capture();
    EXPECT_TRUE(HelpAt(t, 18));
    EXPECT_TRUE(FrameAt(t, 10));
    EXPECT_TRUE(FrameAt(t, 30));
    EXPECT_TRUE(FirstRowBlue(t));

    t.SendKey("M-s");
    t.SendKey("M-q");
    ASSERT_TRUE(t.WaitForExit()) << t.Capture();
    EXPECT_EQ(t.ExitStatus(), 0);
  }

  std::string file = (dir / "paint.hlp").string();
  e2e::CommandResult check = e2e::RunProgram({BinaryPath("tools/hlptool"), "check", file});
  EXPECT_EQ(check.status, 0) << check.output;
  e2e::CommandResult dump = e2e::RunProgram({BinaryPath("tools/hlptool"), "dump", file});
  ASSERT_EQ(dump.status, 0);
  // The colours of rows 1 and 2, the centred title, and the link on row 9.
  const std::string expect =
      "screen 1\n"
      "colour a lightgray on blue\n"
      "text\n"
      "Main\n"
      "\n"
      "         \u2502       Help        \u2502\n"
      "\n\n\n\n\n"
      "{Next|2}\n"
      "colours\n"
      "aaaa\n"
      "aaaa\n"
      "end\n";
  EXPECT_EQ(dump.output.substr(0, expect.size()), expect) << dump.output;
}

}  // namespace
