/*
 * Checks the help file format byte by byte, from packing cells and drawing them back to screen
 * records, link blocks and the reader that checks files. In a packed image 255 is followed by an
 * attribute, 254 by a two-byte count and a character, and other bytes are characters drawn as they
 * are. The drawing tests fill the display with a marker first, so that a stray write shows. The
 * reader tests write bytes to a fixture file and read the table before a screen, because a
 * screen's place is worked out from the table.
 */
#include "common/help_format.h"

#include <gtest/gtest.h>

#include "common/headless_frontend.h"
#include "tests/help_fixtures.h"

namespace {

using Bytes = std::vector<uint8_t>;

CellBuffer Cells(int count, uint8_t ch, uint8_t attr) {
  return CellBuffer(static_cast<size_t>(count), MakeCell(ch, attr));
}
// Takes the left side by value and extends that copy, so expected images can be written as sums of
// runs in the tables below.
CellBuffer operator+(CellBuffer a, const CellBuffer& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An attribute code comes first and again at each change of attribute, which also ends a run. A
// run code takes four bytes, so four equal cells stay as they are and five become a run. Counts
// are stored low byte first: 2000 is 7 * 256 + 208, and 300 is 256 + 44.
TEST(PackImage, WritesTheRunsAndAttributesByteForByte) {
  struct Case {
    const char* what;
    CellBuffer cells;
    Bytes packed;
  } cases[] = {
      {"blank 80x25 screen", Cells(2000, ' ', 7), {255, 7, 254, 208, 7, 32}},
      {"one cell", Cells(1, 'A', 30), {255, 30, 'A'}},
      {"four equal cells", Cells(4, 'x', 7), {255, 7, 'x', 'x', 'x', 'x'}},
      {"five equal cells", Cells(5, 'x', 7), {255, 7, 254, 5, 0, 'x'}},
      {"attribute ends a run", Cells(10, ' ', 7) + Cells(10, ' ', 112),
       {255, 7, 254, 10, 0, 32, 255, 112, 254, 10, 0, 32}},
      {"character change", Cells(2, 'a', 7) + Cells(6, 'b', 7),
       {255, 7, 'a', 'a', 254, 6, 0, 'b'}},
      {"run of 300", Cells(300, 177, 8), {255, 8, 254, 44, 1, 177}},
      {"attribute change on one cell", Cells(1, 'a', 1) + Cells(1, 'a', 2) + Cells(1, 'b', 2),
       {255, 1, 'a', 255, 2, 'a', 'b'}},
  };
  for (const Case& c : cases) EXPECT_EQ(PackCells(c.cells), c.packed) << c.what;
}

TEST(PackImage, ARunContinuesAcrossTheEndOfARow) {
  HeadlessFrontend fe;
  Console con;
  ConsoleInit(con, &fe);
  // The '#' background would show up in the packed bytes if cells outside the rectangle were read
  // between its two rows.
  FillRect(con, 1, 1, 25, 80, 9, '#');
  FillRect(con, 3, 10, 4, 12, 7, 'x');  // 2 rows of 3: one run of 6
  EXPECT_EQ(PackImage(con, 3, 10, 4, 12), (Bytes{255, 7, 254, 6, 0, 'x'}));
  ClearRect(con, 1, 1, 25, 80, 7);
  EXPECT_EQ(PackImage(con, 1, 1, 25, 80), (Bytes{255, 7, 254, 208, 7, 32}));
}

TEST(PackImage, NeverMoreThanThreeBytesPerCell) {
  CellBuffer cells;
  // The worst case: the attribute changes at each cell, so each one needs 255, the attribute and
  // the character.
  for (int i = 0; i < 4000; ++i) cells.push_back(MakeCell('a', static_cast<uint8_t>(i % 2)));
  EXPECT_EQ(PackCells(cells).size(), 3u * 4000);
}

// A display full of '@' in attribute 0x4F, so that any cell written outside
// the rectangle shows.
struct UnpackTest : ::testing::Test {
  HeadlessFrontend fe;
  Console con;
  void SetUp() override {
    ConsoleInit(con, &fe);
    FillRect(con, 1, 1, 25, 80, 0x4F, '@');
  }
  void Unpack(int r1, int c1, int r2, int c2, const Bytes& b, const uint8_t* table = nullptr) {
    UnpackImage(con, r1, c1, r2, c2, b.data(), b.size(), false, table);
  }
  // Compares character and attribute of the cells outside the rectangle with the marker. An end
  // before the start, as in 1, 1, 0, 0, makes the rectangle empty, so that the whole display is
  // checked.
  bool OutsideUntouched(int r1, int c1, int r2, int c2) {
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) {
        if (r >= r1 && r <= r2 && c >= c1 && c <= c2) continue;
        if (CellAt(con, r, c, false) != '@' || CellAt(con, r, c, true) != 0x4F) return false;
      }
    return true;
  }
};

TEST_F(UnpackTest, PackedCellsComeBackExactly) {
  CellBuffer cells;
  // The character changes every 7 cells and the attribute every 11, so runs are also broken in
  // their middle: cells 7 to 13 share a character, but the attribute changes at 11. The characters
  // stay below the codes 254 and 255.
  for (int i = 0; i < 12 * 30; ++i)
    cells.push_back(MakeCell(static_cast<uint8_t>(i / 7 % 254), static_cast<uint8_t>(i / 11)));
  Unpack(5, 20, 16, 49, PackCells(cells));
  CellBuffer back;
  SaveRect(con, 5, 20, 16, 49, back);
  EXPECT_EQ(back, cells);
  EXPECT_TRUE(OutsideUntouched(5, 20, 16, 49));
}

TEST_F(UnpackTest, SurplusCellsOverwriteTheLastRow) {
  // 2 rows of 3: eight x then y. Cells 7 and 8 go to the last row's first
  // two columns, y to its third.
  Unpack(10, 10, 11, 12, {255, 7, 254, 8, 0, 'x', 'y'});
  EXPECT_EQ(DisplayText(con, 10, 10, 3), "xxx");
  EXPECT_EQ(DisplayText(con, 11, 10, 3), "xxy");
  EXPECT_TRUE(OutsideUntouched(10, 10, 11, 12));
}

TEST_F(UnpackTest, ARunCountOfZeroDraws65536CellsInsideTheRectangle) {
  // After the first row, cell k lands on the last row at column (k - 4) mod 3:
  // cell 65536 on the first column, so the y after it goes to the second.
  Unpack(10, 10, 11, 12, {255, 7, 254, 0, 0, 'x', 'y'});
  EXPECT_EQ(DisplayText(con, 10, 10, 3), "xxx");
  EXPECT_EQ(DisplayText(con, 11, 10, 3), "xyx");
  EXPECT_TRUE(OutsideUntouched(10, 10, 11, 12));
}

TEST_F(UnpackTest, TheTranslationTableMapsEveryAttribute) {
  std::array<uint8_t, 256> table = IdentityTable();
  // 30 is the one entry that differs from the identity, so attribute 7 in the second cell must
  // come through unchanged.
  table[30] = 0x1F;
  Unpack(1, 1, 1, 2, {255, 30, 'a', 255, 7, 'b'}, table.data());
  EXPECT_EQ(CellAt(con, 1, 1, true), 0x1F);
  EXPECT_EQ(CellAt(con, 1, 2, true), 7);
}

TEST(UnpackImage, MonochromeKeepsTheForegroundOrShowsReverse) {
  HeadlessFrontend fe(25, 80, 0);  // no colours: a monochrome monitor
  Console con;
  ConsoleInit(con, &fe);
  ASSERT_TRUE(IsMonochromeMonitor(MonitorType(con)));
  // With a nonzero low half that half is kept and the rest dropped: 0x1E and 0x9E both give 0x0E.
  // With a zero low half the cell is shown as 112, or as 240 when the top bit is set, as for 0x80.
  struct Case {
    uint8_t attr, shown;
  } cases[] = {{0x1E, 0x0E}, {0x9E, 0x0E}, {0x70, 112}, {0x00, 112}, {0xF0, 240}, {0x80, 240}};
  for (const Case& c : cases) {
    Bytes b = {255, c.attr, 'z'};
    UnpackImage(con, 2, 2, 2, 2, b.data(), b.size(), false, nullptr);
    EXPECT_EQ(CellAt(con, 2, 2, true), c.shown) << int(c.attr);
  }
}

TEST_F(UnpackTest, HostileStreamsNeverWriteOutsideTheRectangle) {
  // A fixed seed gives the same streams on each run, so a failing round can be repeated by its
  // number.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  for (int round = 0; round < 200; ++round) {
    SetUp();
    Bytes b(static_cast<size_t>(1 + round * 3 % 97));
    for (uint8_t& x : b) {
      x = next();
      if (x < 64) x = 254;  // plenty of runs, some cut short at the end
    }
    // The rectangles end at row 24 and column 78 at the latest, so there are always cells outside
    // them to watch.
    int r1 = 1 + round % 20, c1 = 1 + round % 70;
    int r2 = r1 + round % 5, c2 = c1 + round % 9;
    Unpack(r1, c1, r2, c2, b);
    ASSERT_TRUE(OutsideUntouched(r1, c1, r2, c2)) << round;
  }
}

TEST_F(UnpackTest, CodesCutShortByTheLengthAreNotRead) {
  // Only the bytes inside length count: the 254 code's count and character
  // lie beyond it (ASan watches the exact-size buffer).
  for (const Bytes& b : {Bytes{255}, Bytes{255, 7, 254}, Bytes{255, 7, 254, 9, 0}}) {
    SetUp();
    Unpack(1, 1, 2, 2, b);
    EXPECT_TRUE(OutsideUntouched(1, 1, 0, 0));
  }
}

TEST_F(UnpackTest, ARectanglePastTheDisplayWritesOnlyTheDisplay) {
  // Row 24 of the rectangle takes 12 cells, of which two are on the display, so the 14th cell of
  // the run lands on row 25, column 80. Cells beyond the display are dropped and the buffer keeps
  // its 2000 cells.
  Unpack(24, 79, 30, 90, {255, 7, 254, 0, 0, 'q'});
  EXPECT_EQ(CellAt(con, 25, 80, false), 'q');
  EXPECT_EQ(con.cells.size(), 2000u);
  EXPECT_TRUE(OutsideUntouched(24, 79, 25, 80));
}

TEST(ScreenEntry, ThirtyLittleEndianBytes) {
  ScreenEntry e = BlankScreenEntry();
  e.imageLength = 0x1234;
  e.dataOffset = 0x0A0B0C0D;
  e.size = SizeWord(25, 80);
  e.linkBytes = 5;
  SetTitle(e, "Intro to the system and more");  // cut to 20
  uint8_t raw[kScreenEntryBytes];
  EncodeScreenEntry(e, raw);
  // Image length in two bytes, data offset in four, then width before height, link bytes in two
  // and a title of exactly 20 characters: 2 + 4 + 2 + 2 + 20 = 30.
  Bytes want = {0x34, 0x12, 0x0D, 0x0C, 0x0B, 0x0A, 80, 25, 5, 0};
  for (char ch : std::string("Intro to the system ")) want.push_back(static_cast<uint8_t>(ch));
  EXPECT_EQ(Bytes(raw, raw + kScreenEntryBytes), want);
  ScreenEntry back = DecodeScreenEntry(raw);
  EXPECT_EQ(back.imageLength, 0x1234);
  EXPECT_EQ(back.dataOffset, 0x0A0B0C0Du);
  EXPECT_EQ(back.Height(), 25);
  EXPECT_EQ(back.Width(), 80);
  EXPECT_EQ(TitleText(back), "Intro to the system ");
  EXPECT_EQ(TitleText(BlankScreenEntry()), std::string(20, ' '));
}

TEST(LinkBlock, CountThenFourBytesPerLinkAndNothingForNoLinks) {
  // Without links not even the count byte is written, so such a screen adds nothing behind its
  // image.
  EXPECT_TRUE(BuildLinkBlock({}).empty());
  Bytes block = BuildLinkBlock({{1, 2, 5, 3}, {4, 10, 12, 2}});
  EXPECT_EQ(block, (Bytes{2, 1, 2, 5, 3, 4, 10, 12, 2}));
  std::vector<LinkEntry> back = ParseLinkBlock(block.data(), block.size(), 255);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].startCol, 10);
  EXPECT_EQ(back[1].target, 2);
}

TEST(LinkBlock, ParsingStopsAtTheBlockEndAndTheLimit) {
  // The result is bounded by the count byte, the limit and the whole entries present: nine bytes
  // follow the count, enough for two links and one byte over.
  Bytes block = {200, 1, 2, 5, 3, 4, 10, 12, 2, 9};  // claims 200, holds 2
  EXPECT_EQ(ParseLinkBlock(block.data(), block.size(), 255).size(), 2u);
  EXPECT_EQ(ParseLinkBlock(block.data(), block.size(), 1).size(), 1u);
  EXPECT_TRUE(ParseLinkBlock(block.data(), 0, 255).empty());
}

// The checked reader on sound and damaged files.
struct ReaderTest : ::testing::Test {
  Files files;
  HelpTable table;
  // One file per test: ctest runs the tests side by side.
  std::string name =
      std::string("reader_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  HelpCheck ReadTable(const Bytes& bytes, bool requireSignature = true) {
    std::string path = WriteFixture(name, bytes);
    int h = OpenFile(files, path, OpenMode::kRead);
    EXPECT_GE(h, 0);
    HelpCheck check = ReadHelpTable(files, h, requireSignature, table);
    CloseFile(files, h);
    return check;
  }
  // A damaged table ends the read and its result is returned, as a screen cannot be located
  // without a sound table.
  HelpCheck ReadScreen(const Bytes& bytes, int s, HelpScreen& screen) {
    std::string path = WriteFixture(name, bytes);
    int h = OpenFile(files, path, OpenMode::kRead);
    HelpCheck check = ReadHelpTable(files, h, true, table);
    if (check == HelpCheck::kOk) check = ReadHelpScreen(files, h, table, s, 255, screen);
    CloseFile(files, h);
    return check;
  }
};

Bytes TwoScreens() {
  // Screen 1 has an 8-byte image and a 5-byte link block, screen 2 a 7-byte image. Data starts at
  // 66, so screen 2 lies at 79 and the file is 86 bytes long.
  return BuildHelpFile({TextScreen(2, 3, {"abc", "def"}, {{1, 2, 2, 2}}),
                        TextScreen(1, 5, {"hello"})});
}

TEST_F(ReaderTest, FindsScreensByTheSumRuleNotTheStoredOffset) {
  Bytes bytes = TwoScreens();
  // Byte 2 of a record is the low byte of dataOffset; the change turns 79 into 26. The reader must
  // still arrive at 66 + 8 + 5 = 79.
  bytes[ScreenRecordOffset(2) + 2] ^= 0x55;  // a wrong dataOffset for screen 2
  HelpScreen screen;
  ASSERT_EQ(ReadScreen(bytes, 2, screen), HelpCheck::kOk);
  EXPECT_EQ(screen.height, 1);
  EXPECT_EQ(screen.width, 5);
  EXPECT_EQ(screen.image, PackCells(FixtureCells(TextScreen(1, 5, {"hello"}))));
  EXPECT_TRUE(screen.links.empty());
  ASSERT_EQ(ReadScreen(bytes, 1, screen), HelpCheck::kOk);
  ASSERT_EQ(screen.links.size(), 1u);
  EXPECT_EQ(screen.links[0].target, 2);
  EXPECT_EQ(ScreenDataOffset(table, 1), 6 + 60);
  EXPECT_EQ(FileErrorNumber(files), 0);
}

TEST_F(ReaderTest, DamagedTablesAreReported) {
  Bytes sound = TwoScreens();
  Bytes badSignature = sound;
  badSignature[0] = 'X';
  Bytes noScreens = sound;
  noScreens[3] = 0;
  Bytes moreScreens = sound;
  moreScreens[3] = 9;  // the table would run past the file's end
  struct Case {
    const char* what;
    Bytes bytes;
    HelpCheck check;
  } cases[] = {
      {"sound", sound, HelpCheck::kOk},
      {"empty", {}, HelpCheck::kEmpty},
      {"signature", badSignature, HelpCheck::kBadSignature},
      {"no screens", noScreens, HelpCheck::kNoScreens},
      {"table past the end", moreScreens, HelpCheck::kTableShort},
      {"header only", {'V', 'Q', 'M'}, HelpCheck::kTableShort},
      {"table cut", Bytes(sound.begin(), sound.begin() + 40), HelpCheck::kTableShort},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadTable(c.bytes), c.check) << c.what;
  // The same bytes pass when the signature is not required, so the rest of the table was sound.
  EXPECT_EQ(ReadTable(badSignature, false), HelpCheck::kOk);
}

TEST_F(ReaderTest, DamagedScreensAreReported) {
  Bytes sound = TwoScreens();
  // The lost byte is the last of screen 2's image, so screen 1 must still be readable.
  Bytes cut(sound.begin(), sound.end() - 1);
  Bytes zeroHeight = sound;
  zeroHeight[ScreenRecordOffset(2) + 7] = 0;
  Bytes hugeImage = sound;
  // This is the high byte of the image length: 8 becomes 0xFF08, or 65288, far more than the file
  // holds.
  hugeImage[ScreenRecordOffset(1) + 1] = 0xFF;
  HelpScreen screen;
  EXPECT_EQ(ReadScreen(cut, 2, screen), HelpCheck::kDataShort);
  EXPECT_EQ(ReadScreen(cut, 1, screen), HelpCheck::kOk);
  EXPECT_EQ(ReadScreen(zeroHeight, 2, screen), HelpCheck::kBadSize);
  EXPECT_EQ(ReadScreen(hugeImage, 1, screen), HelpCheck::kDataShort);
  EXPECT_EQ(ReadScreen(hugeImage, 2, screen), HelpCheck::kDataShort);  // pushed past the end
  for (int s : {0, 3, -1}) EXPECT_EQ(ReadScreen(sound, s, screen), HelpCheck::kNoSuchScreen);
}

}  // namespace
