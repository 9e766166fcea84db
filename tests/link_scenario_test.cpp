// A help file made from keystrokes alone in the editor's main loop: three
// screens with links between all of them, one of them partial. The file must
// pass the checker, hold the links where they were made, and let a reader go
// round the screens by following them.
#include <gtest/gtest.h>

#include "common/help_viewer.h"
#include "editor/main_loop.h"
#include "tests/storage_fixture.h"
#include "tools/help_check.h"
#include "tools/help_compile.h"
#include "tools/help_source.h"

namespace {

struct LinkScenario : EditorInTempDir {
  void Repeat(int key, int n) {
    for (int i = 0; i < n; ++i) fe.Key(key);
  }
  // Alt+H from the cursor, stretched over length characters; the picker is
  // left with its preselection.
  void Link(int length) {
    fe.Key(kKeyAltH);
    Repeat(kKeyRight, length - 1);
    fe.Key(kKeyEnter);
    fe.Key(kKeyEnter);
  }
  void Title(const std::string& title) {
    fe.Key(kKeyAltT);
    fe.Key(kKeyHome);  // the field keeps its cursor column from the last title
    fe.Type(title);
    fe.Key(kKeyEnter);
  }
  void Home() { fe.Key(kKeyCtrlHome); }
};

TEST_F(LinkScenario, ThreeLinkedScreensByKeystrokes) {
  // Screen 1, then the first store asks for the file name.
  Title("Contents");
  Repeat(kKeyDown, 2);
  fe.Type(" Colours   Index");
  fe.Key(kKeyAltN);
  fe.Type("demo");
  fe.Key(kKeyEnter);
  // Screen 2.
  Title("Colours");
  fe.Type(" Contents   Index");
  fe.Key(kKeyAltN);
  // Screen 3, made a 5 x 30 partial screen (rows 11..15, columns 26..55).
  Title("Index");
  fe.Type(" Contents  Colours");
  Home();
  fe.Key(kKeyAltM);
  Repeat(kKeyDown, 2);
  Repeat(kKeyRight, 27);
  fe.Key(kKeyEnter);
  Home();
  Repeat(kKeyDown, 10);
  Repeat(kKeyRight, 25);
  Link(8);  // "Contents" -> screen 1
  Repeat(kKeyRight, 10);
  Link(7);  // "Colours" -> screen 2
  // Back to screen 2.
  fe.Key(kKeyPgUp);
  Home();
  Link(8);  // "Contents" -> screen 1
  Repeat(kKeyRight, 11);
  Link(5);  // "Index" -> screen 3
  // Back to screen 1.
  fe.Key(kKeyPgUp);
  Home();
  Repeat(kKeyDown, 2);
  Link(7);  // "Colours" -> screen 2
  Repeat(kKeyRight, 10);
  Link(5);  // "Index" -> screen 3
  fe.Key(kKeyAltS);
  fe.Key(kKeyAltQ);
  MainLoop(ed);
  ASSERT_TRUE(fe.ScriptDone());

  Bytes file = ReadBytes(dir / "demo.hlp");
  EXPECT_TRUE(CheckHelpFile(file.data(), file.size()).empty());

  HelpDocument doc;
  std::string error;
  ASSERT_TRUE(ReadHelpDocument(ed.files, "demo.hlp", doc, error)) << error;
  ASSERT_EQ(doc.screens.size(), 3u);
  struct Expected {
    int height, width;
    std::vector<LinkEntry> links;
  } expected[] = {
      {25, 80, {{3, 2, 8, 2}, {3, 12, 16, 3}}},
      {25, 80, {{1, 2, 9, 1}, {1, 13, 17, 3}}},
      {5, 30, {{1, 2, 9, 1}, {1, 12, 18, 2}}},
  };
  for (size_t s = 0; s < 3; ++s) {
    const DocScreen& d = doc.screens[s];
    EXPECT_EQ(d.height, expected[s].height) << s + 1;
    EXPECT_EQ(d.width, expected[s].width) << s + 1;
    ASSERT_EQ(d.links.size(), expected[s].links.size()) << s + 1;
    for (size_t k = 0; k < d.links.size(); ++k) {
      EXPECT_EQ(d.links[k].row, expected[s].links[k].row);
      EXPECT_EQ(d.links[k].startCol, expected[s].links[k].startCol);
      EXPECT_EQ(d.links[k].endCol, expected[s].links[k].endCol);
      EXPECT_EQ(d.links[k].target, expected[s].links[k].target);
    }
  }
  std::string source = WriteHelpSource(doc);
  EXPECT_NE(source.find("\n{Colours|2} {Index|3}\n"), std::string::npos) << source;
  EXPECT_NE(source.find("\n{Contents|1} {Index|3}\n"), std::string::npos) << source;
  EXPECT_NE(source.find("\n{Contents|1}{Colours|2}\n"), std::string::npos) << source;

  EXPECT_NE(source.find("title \"Colours\"\n"), std::string::npos) << source;

  // A reader goes 1 -> 3 -> 2 -> 1 by Tab and Enter alone; each screen
  // opens with the cursor on its first link.
  fe.frames.clear();
  fe.cursors.clear();
  fe.Key(kKeyTab);
  fe.Key(kKeyEnter);
  fe.Key(kKeyTab);
  fe.Key(kKeyEnter);
  fe.Key(kKeyEnter);
  fe.Key(kKeyEsc);
  int screen = 1;
  ClearEditArea(ed);
  ViewHelp(con, ed.files, ResidentViewerHost(), "demo.hlp", screen, 0, 0, false);
  EXPECT_EQ(screen, 1);
  ASSERT_EQ(fe.frames.size(), 6u);
  EXPECT_EQ(FrameText(fe.frames[2], 11, 26, 19), "\x11" "Contents\x10\x11" "Colours\x10");
  EXPECT_EQ(FrameText(fe.frames[4], 1, 1, 18), "\x11" "Contents\x10\x20\x11" "Index\x10");
  EXPECT_EQ(FrameText(fe.frames[5], 3, 1, 17), "\x11" "Colours\x10\x20\x11" "Index\x10");
  EXPECT_EQ(fe.cursors[3].row, 11);
  EXPECT_EQ(fe.cursors[3].col, 37);
}

}  // namespace
