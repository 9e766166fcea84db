// Help files written by the editor's own storage code go through hlptool:
// check finds nothing wrong and dump then build gives the file back byte for
// byte.
#include <gtest/gtest.h>

#include "editor/hyperlinks.h"
#include "editor/screen_size_commands.h"
#include "tests/storage_fixture.h"
#include "tools/help_check.h"
#include "tools/help_compile.h"
#include "tools/help_source.h"

namespace {

struct StoredByEditor : EditorInTempDir {
  void GoTo(int s) {
    ASSERT_TRUE(StoreScreen(ed, ed.current));
    ed.current = s;
    ASSERT_TRUE(LoadScreen(ed, s));
  }
  // Alt+H at (row, col) over length characters, to the list's entry.
  void MakeLink(int row, int col, int length, int entry) {
    ed.cursorRow = row;
    ed.cursorCol = col;
    for (int i = 1; i < length; ++i) fe.Key(kKeyRight);
    fe.Key(kKeyEnter);
    for (int i = 1; i < entry; ++i) fe.Key(kKeyDown);
    fe.Key(kKeyEnter);
    AddLink(ed);
  }
};

TEST_F(StoredByEditor, DumpThenBuildGivesTheEditorsFileBack) {
  OpenFixture("stored.hlp", {Full("Contents", "Contents"), Full("Colours", "Colours"),
                             Full("Keys", "Keys")});
  // Screen 1: colours, box characters, blinking text and two links.
  PrintAt(con, "Read about colours and keys", 3, 5, 0x1E);
  FillRect(con, 10, 1, 12, 80, 0x4F, 177);
  DrawBox(con, 14, 10, 20, 40, 2, 0x9A);
  PrintAt(con, "end", 16, 1, 7);  // a row that reads as a section word
  PrintAt(con, "{braces} and \\", 17, 12, 0xF0);
  MakeLink(3, 15, 7, 1);  // "colours" to screen 2
  MakeLink(3, 27, 4, 2);  // "keys" to screen 3
  ASSERT_EQ(ed.links.size(), 2u);
  // Screen 2 becomes an 8 x 32 partial screen.
  GoTo(2);
  PrintAt(con, "Sixteen colours", 4, 4, 0x2E);
  ed.cursorRow = 3;
  ed.cursorCol = 2;
  for (int i = 0; i < 5; ++i) fe.Key(kKeyDown);
  for (int i = 0; i < 7; ++i) fe.Key(kKeyCtrlRight);
  fe.Key(kKeyRight);
  fe.Key(kKeyEnter);
  MarkSize(ed);
  ASSERT_EQ(ed.screens[2].size, SizeWord(8, 32));  // the mark starts 3 x 3
  GoTo(3);
  PrintAt(con, "Back", 1, 2, 7);
  MakeLink(1, 1, 4, 1);  // to screen 1
  GoTo(1);

  Bytes file = ReadBytes(dir / "stored.hlp");
  for (const Problem& p : CheckHelpFile(file.data(), file.size())) ADD_FAILURE() << ProblemText(p);
  HelpDocument doc;
  std::string error;
  ASSERT_TRUE(ReadHelpDocument(ed.files, "stored.hlp", doc, error)) << error;
  std::string source = WriteHelpSource(doc);
  EXPECT_NE(source.find("{colours|2}"), std::string::npos) << source;
  EXPECT_NE(source.find("size 8x32"), std::string::npos) << source;
  HelpDocument again;
  std::vector<SourceError> errors;
  ASSERT_TRUE(ParseHelpSource(source, again, errors)) << errors[0].line << ": " << errors[0].message;
  Bytes rebuilt;
  ASSERT_TRUE(CompileHelpFile(again, rebuilt, error)) << error;
  EXPECT_EQ(rebuilt, file);
}

}  // namespace
