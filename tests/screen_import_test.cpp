// Screen import: the dialog, the four file types, their undo steps, errors
// and the way the import finishes; and when F3 may import at all.
#include "editor/screen_import.h"

#include <cerrno>

#include "editor/command_table.h"
#include "editor/undo.h"
#include "editor/window_stack.h"
#include "tests/editor_fixture.h"
#include "tests/storage_fixture.h"

namespace {

struct ScreenImport : EditorInTempDir {
  void SetUp() override {
    EditorInTempDir::SetUp();
    StartUnnamed();
  }
  // The file dialog: type the name and take it.
  void PickFile(const std::string& name) {
    fe.Key(kKeyTab);
    fe.Key(kKeyAltC);
    fe.Type(name);
    fe.Key(kKeyEnter);
  }
  // The SCREEN IMPORT dialog: move to the type and confirm.
  void PickType(int type) {
    for (int row = kImportAscii; row < type; ++row) fe.Key(kKeyDown);
    fe.Key(kKeyEnter);
  }
  void Import() { ImportScreen(ed, ed.current); }
  Bytes Sequence(size_t n, uint8_t first = 'A') {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(first + i % 40);
    return b;
  }
};

// The display as the PC's display memory: character, attribute, cell by cell.
Bytes DisplayMemory(const Console& con) {
  Bytes b;
  for (uint16_t cell : con.cells) {
    b.push_back(CellChar(cell));
    b.push_back(CellAttr(cell));
  }
  return b;
}

TEST_F(ScreenImport, TheDialogShowsItsTextsAndTheBulletFollowsTheKeys) {
  WriteBytes(dir / "pic.bin", Sequence(10));
  PickFile("pic.bin");
  fe.Key(kKeyUp);  // from ASCII up to binary
  fe.Key(kKeyTab);  // and round to ASCII again
  fe.Key(kKeyRight);
  fe.Key(kKeyEsc);
  Import();
  // Frames: dialog, then one per key.
  const size_t first = fe.frames.size() - 4;
  const CellBuffer& dialog = fe.frames[first];
  EXPECT_EQ(FrameText(dialog, 4, 32, 17), "  SCREEN IMPORT  ");
  EXPECT_EQ(FrameText(dialog, 6, 20, 32), "File Type:   (\x07) ASCII text file");
  EXPECT_EQ(FrameText(dialog, 8, 33, 27), "( ) Basic BSAVE screen file");
  EXPECT_EQ(FrameText(dialog, 12, 13, 3), "\xc7\xc4\xc4");
  EXPECT_EQ(FrameChar(dialog, 12, 69), 182);
  EXPECT_EQ(FrameText(dialog, 20, 20, 42), "Left/Right  - Move file a colunm at a time");
  EXPECT_EQ(FrameText(dialog, 21, 19, 41), " Up/Down     - Move file a line at a time");
  EXPECT_EQ(FrameAttr(dialog, 13, 19), kDialogAttr);
  struct Bullet {
    size_t frame;
    int row;
  } bullets[] = {{first, 6}, {first + 1, 9}, {first + 2, 6}, {first + 3, 7}};
  for (const Bullet& b : bullets)
    for (int row = 6; row <= 9; ++row)
      EXPECT_EQ(FrameChar(fe.frames[b.frame], row, 34), row == b.row ? 7 : ' ') << b.frame;
}

TEST_F(ScreenImport, BinaryFilesFillDisplayMemoryFromItsStart) {
  struct Case {
    size_t bytes;
    size_t placed;
  } cases[] = {{100, 100}, {10000, 4000}, {101, 101}};
  for (const Case& c : cases) {
    ClearEditArea(ed);
    ed.changed = false;
    Bytes file = Sequence(c.bytes);
    WriteBytes(dir / "pic.bin", file);
    const Bytes before = DisplayMemory(con);
    PickFile("pic.bin");
    PickType(kImportBinary);
    fe.Key(kKeyEnter);
    Import();
    Bytes want = before;
    std::copy(file.begin(), file.begin() + static_cast<long>(c.placed), want.begin());
    EXPECT_EQ(DisplayMemory(con), want) << c.bytes;
    EXPECT_TRUE(ed.changed);
  }
}

TEST_F(ScreenImport, BsaveSkipsItsHeaderDamagedOrNot) {
  Bytes file = {0x01, 0x02};  // a header cut short and garbled
  file.resize(7, 0xEE);
  Bytes picture = Sequence(4000, 'a');
  file.insert(file.end(), picture.begin(), picture.end());
  file.push_back(0x1A);  // the trailing byte BSAVE writes: beyond the display
  WriteBytes(dir / "pic.bsv", file);
  PickFile("pic.bsv");
  PickType(kImportBsave);
  fe.Key(kKeyEnter);
  Import();
  EXPECT_EQ(DisplayMemory(con), picture);

  // Shorter than its header: nothing to place.
  ClearEditArea(ed);
  WriteBytes(dir / "short.bsv", {0xFD, 0x00});
  const Bytes before = DisplayMemory(con);
  PickFile("short.bsv");
  PickType(kImportBsave);
  fe.Key(kKeyEnter);
  Import();
  EXPECT_EQ(DisplayMemory(con), before);
}

TEST_F(ScreenImport, PackedImageCodesBecomeZeroOrBlankAfterAnyImport) {
  Bytes file;
  for (int i = 0; i < 2000; ++i) {
    file.push_back(static_cast<uint8_t>(254 + i % 2));  // characters 254 and 255
    file.push_back(static_cast<uint8_t>(254 + i % 2));  // attributes are left alone
  }
  WriteBytes(dir / "codes.bin", file);
  PickFile("codes.bin");
  PickType(kImportBinary);
  fe.Key(kKeyEnter);
  Import();
  for (uint16_t cell : con.cells) {
    ASSERT_EQ(CellChar(cell), 0);
    ASSERT_GE(CellAttr(cell), 254);
  }
  ClearEditArea(ed);
  WriteBytes(dir / "codes.ans", {'A', 254, 'B', 255, 'C'});
  PickFile("codes.ans");
  PickType(kImportAnsi);
  fe.Key(kKeyEnter);
  Import();
  EXPECT_EQ(DisplayText(con, 1, 1, 6), "A B C ");
}

TEST_F(ScreenImport, EscRestoresTheScreenCellForCellAndLeavesItUnchanged) {
  WriteBytes(dir / "pic", Sequence(4000));
  WriteBytes(dir / "text", {'h', 'i', '\n'});
  struct Case {
    const char* what;
    const char* file;
    int type;  // 0: Esc in the dialog itself
  } cases[] = {{"dialog", "pic", 0},          {"binary", "pic", kImportBinary},
               {"bsave", "pic", kImportBsave}, {"ansi", "pic", kImportAnsi},
               {"ascii", "text", kImportAscii}};
  for (const Case& c : cases) {
    FillWithPattern(con);
    ed.changed = false;
    const CellBuffer before = con.cells;
    SetCursor(con, 7, 9);
    PickFile(c.file);
    if (c.type == 0) {
      fe.Key(kKeyEsc);
    } else {
      PickType(c.type);
      fe.Key(kKeyDown);  // ignored while the picture is shown (scrolls the text)
      fe.Key(kKeyEsc);
    }
    Import();
    EXPECT_EQ(con.cells, before) << c.what;
    EXPECT_FALSE(ed.changed) << c.what;
    EXPECT_EQ(CursorRow(con), 7) << c.what;
    EXPECT_EQ(CursorCol(con), 9) << c.what;
    EXPECT_TRUE(con.cursor.visible) << c.what;
    EXPECT_TRUE(fe.ScriptDone()) << c.what;
  }
}

TEST_F(ScreenImport, EscBesideAFortyColumnScreenPutsBackAllEightyColumns) {
  ed.width = 40;
  ClearEditArea(ed);  // the unused half is shaded
  const CellBuffer before = con.cells;
  WriteBytes(dir / "pic", Sequence(4000));
  PickFile("pic");
  PickType(kImportBinary);
  fe.Key(kKeyEsc);
  Import();
  EXPECT_EQ(con.cells, before);
}

TEST_F(ScreenImport, OnlyTheAsciiImportCannotBeUndone) {
  WriteBytes(dir / "pic", Sequence(4000));
  WriteBytes(dir / "text", {'h', 'i', '\n'});
  struct Case {
    int type;
    bool undoable;
  } cases[] = {{kImportBinary, true}, {kImportBsave, true}, {kImportAnsi, true},
               {kImportAscii, false}};
  for (const Case& c : cases) {
    ed.undo = UndoHistory{};
    ClearEditArea(ed);
    ed.changed = false;
    const CellBuffer blank = con.cells;
    PickFile(c.type == kImportAscii ? "text" : "pic");
    PickType(c.type);
    fe.Key(kKeyEnter);
    Import();
    const CellBuffer imported = con.cells;
    ASSERT_NE(imported, blank) << c.type;
    const int bells = fe.bells;
    UndoKey(ed);
    EXPECT_EQ(con.cells, c.undoable ? blank : imported) << c.type;
    EXPECT_EQ(fe.bells, bells + (c.undoable ? 0 : 1)) << c.type;
  }
}

TEST_F(ScreenImport, ClickingTheBulletColumnImportsAtOnceAndEscTextCancels) {
  WriteBytes(dir / "pic.bin", Sequence(4000));
  PickFile("pic.bin");
  fe.Click(9, 35);  // "( ) Binary screen file"
  fe.Key(kKeyEnter);
  Import();
  EXPECT_EQ(DisplayMemory(con), Sequence(4000));

  ClearEditArea(ed);
  const CellBuffer before = con.cells;
  PickFile("pic.bin");
  fe.Click(10, 34);  // nothing there
  fe.Click(11, 37);  // "<ESC>"
  Import();
  EXPECT_EQ(con.cells, before);
}

TEST_F(ScreenImport, F1InTheDialogShowsTheImportHelp) {
  ed.ownHelpFile = OwnHelpFile(50);
  WriteBytes(dir / "pic.bin", Sequence(10));
  PickFile("pic.bin");
  fe.Key(kKeyF1);
  fe.Key(kKeyEsc);  // leaves the help
  fe.Key(kKeyEsc);  // leaves the dialog
  Import();
  EXPECT_TRUE(AnyFrameShows(fe.frames, 13, "Help 3"));
  EXPECT_TRUE(fe.ScriptDone());
}

TEST_F(ScreenImport, OpenAndReadErrorsShowInTheDialogAreaAndTheDialogComesBack) {
  FillWithPattern(con);
  const CellBuffer before = con.cells;
  WriteBytes(dir / "pic.bin", Sequence(4000));
  struct Case {
    FileOp op;
    int error;
  } cases[] = {{FileOp::kOpen, EACCES}, {FileOp::kRead, EIO}};
  for (const Case& c : cases) {
    fe.frames.clear();
    PickFile("pic.bin");
    PickType(kImportBinary);
    fe.Key('x');     // dismisses the message
    fe.Key(kKeyEsc);  // the dialog again, with ASCII selected
    const FileOp op = c.op;
    const int error = c.error;
    // The file dialog neither opens nor reads files.
    ed.files.fault = [op, error](FileOp o) { return o == op ? error : 0; };
    Import();
    ed.files.fault = nullptr;
    const std::string message = ErrorMessage(ErrorNumberFromErrno(error));
    const int col = 41 - static_cast<int>(message.size()) / 2;
    bool shown = false;
    for (const CellBuffer& f : fe.frames)
      shown = shown || (FrameText(f, 10, col, static_cast<int>(message.size())) == message &&
                        FrameText(f, 12, 29, 26) == "Press any key to continue." &&
                        FrameText(f, 6, 34, 1) == " ");
    EXPECT_TRUE(shown) << message;
    EXPECT_TRUE(AnyFrameShows(fe.frames, 4, "SCREEN IMPORT"));
    EXPECT_EQ(FrameChar(fe.frames.back(), 6, 34), 7);
    // Nothing of the message stays on the screen.
    EXPECT_EQ(con.cells, before);
    EXPECT_TRUE(fe.ScriptDone());
  }
}

TEST_F(ScreenImport, AsciiFilesAreBrowsedAndTheirErrorsCancel) {
  WriteBytes(dir / "notes.txt", {'o', 'n', 'e', '\r', '\n', 't', 'w', 'o', '\n'});
  ed.attr = 0x1E;
  PickFile("notes.txt");
  PickType(kImportAscii);
  fe.Key(kKeyEnter);
  Import();
  EXPECT_EQ(DisplayText(con, 1, 1, 4), "one ");
  EXPECT_EQ(DisplayText(con, 2, 1, 4), "two ");
  EXPECT_EQ(CellAt(con, 25, 80, true), 0x1E);
  EXPECT_TRUE(ed.changed);

  struct Case {
    Bytes bytes;
    const char* message;
  } cases[] = {{Bytes(81, 'a'), "Line longer than 80 columns."}};
  for (const Case& c : cases) {
    FillWithPattern(con);
    ed.changed = false;
    const CellBuffer before = con.cells;
    WriteBytes(dir / "bad.txt", c.bytes);
    fe.frames.clear();
    PickFile("bad.txt");
    PickType(kImportAscii);
    fe.Key('x');  // the message box
    Import();
    EXPECT_TRUE(AnyFrameShows(fe.frames, 12, c.message));
    EXPECT_EQ(con.cells, before);
    EXPECT_FALSE(ed.changed);
  }
}

TEST_F(ScreenImport, FileDialogErrors) {
  // The first directory cannot be read: "Drive not ready", and the import ends.
  ed.files.fault = [](FileOp op) { return op == FileOp::kSearch ? EIO : 0; };
  fe.Key('x');
  Import();
  ed.files.fault = nullptr;
  EXPECT_TRUE(AnyFrameShows(fe.frames, 12, "Drive not ready"));
  EXPECT_TRUE(fe.ScriptDone());
  EXPECT_FALSE(ed.changed);
}

TEST_F(ScreenImport, AnsiArtLandsWithoutPackedImageCodes) {
  const std::string art = "/usr/share/doc/ansilove/examples/cleaner/cl!-al02.ans";
  Files probe;
  ASSERT_TRUE(FileExists(probe, art)) << "run scripts/install-deps";
  PickFile(art);
  PickType(kImportAnsi);
  fe.Key(kKeyEnter);
  Import();
  EXPECT_EQ(DisplayText(con, 24, 38, 7), "A N S i");
  for (uint16_t cell : con.cells) ASSERT_LT(CellChar(cell), 254);
}

TEST_F(ScreenImport, ImportIsAllowedOnlyOnABlankUnchangedScreen) {
  // Not stored yet.
  EXPECT_TRUE(ImportAllowed(ed));
  ed.changed = true;
  EXPECT_FALSE(ImportAllowed(ed));
  ed.changed = false;
  ed.width = 40;
  EXPECT_FALSE(ImportAllowed(ed));
  ed.width = 80;

  // Stored: screen 2 blank, screens 1 and 3 not; the offset of screen 2
  // depends on screen 1's lengths.
  FixtureScreen linked = Full("text and \x11link\x10", "one", {{1, 11, 14, 3}});
  OpenFixture("file.hlp", {linked, Full(""), Full("three")});
  struct Case {
    int screen;
    bool changed;
    bool allowed;
  } cases[] = {{1, false, false}, {2, false, true}, {2, true, false}, {3, false, false}};
  for (const Case& c : cases) {
    ed.current = c.screen;
    ed.changed = c.changed;
    EXPECT_EQ(ImportAllowed(ed), c.allowed) << c.screen << " " << c.changed;
  }
  // A blank screen in another colour is blank too.
  OpenFixture("blue.hlp", {TextScreen(25, 80, {""}, {}, 0x17)});
  EXPECT_TRUE(ImportAllowed(ed));
  // A screen added since the file was stored is not in the file.
  AddScreen(ed);
  EXPECT_TRUE(ImportAllowed(ed));
  EXPECT_EQ(FileErrorNumber(ed.files), 0);
}

TEST_F(ScreenImport, F3DoesNothingWhenImportIsNotAllowed) {
  ed.changed = true;
  const size_t waits = fe.modes.size();
  DispatchKey(ed, kKeyF3);
  EXPECT_EQ(fe.modes.size(), waits);
  // Allowed: the file dialog comes up.
  ed.changed = false;
  fe.Key(kKeyEsc);
  DispatchKey(ed, kKeyF3);
  EXPECT_TRUE(AnyFrameShows(fe.frames, 5, "Import Screen File"));
  EXPECT_TRUE(fe.ScriptDone());
}

}  // namespace

namespace {

// Longer than one read: a sequence split between two reads still counts,
// and the end of the file is drawn.
TEST_F(ScreenImport, AnsiFilesLongerThanOneReadArePlayedWhole) {
  std::string text;
  while (text.size() < 2 * static_cast<size_t>(kAnsiReadBytes)) text += "\x1b[12;34H";
  ASSERT_NE(static_cast<size_t>(kAnsiReadBytes) % 8, 0u);
  text += "\x1b[5;6HZ\x1a" + std::string(100, 'Q');
  WriteBytes(dir / "long.ans", Bytes(text.begin(), text.end()));
  CellBuffer cells(25 * 80, MakeCell(' ', 7));
  ASSERT_TRUE(PlayAnsiFile(ed.files, (dir / "long.ans").string(), 25, cells));
  for (size_t i = 0; i < cells.size(); ++i)
    EXPECT_EQ(CellChar(cells[i]), i == 4 * 80 + 5 ? 'Z' : ' ') << i;
}

}  // namespace
