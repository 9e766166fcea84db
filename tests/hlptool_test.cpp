/*
 * Checks the help source format in both directions: source text is parsed into a HelpDocument,
 * compiled to file bytes, read back, dumped as source and compiled again, and the two byte strings
 * must agree. Compile and RoundTrip carry that path for the in-process tests. The damage tests
 * assemble files from raw bytes instead, so that a single byte can be wrong at a known offset. The
 * last tests run the built hlptool binary through the shell and judge its exit status and its
 * printed text. Temporary names repeat within a process, so a file must be read before the next
 * helper call writes it again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <sstream>

#include "tools/help_check.h"
#include "tools/help_compile.h"
#include "tools/help_show.h"
#include "tools/help_source.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Parse errors and compile errors are recorded as test failures, but the function still returns,
// because gtest's ASSERT macros cannot be used in a function with a result. After a failed parse
// the result is empty, so a caller that indexes into it has to check first.
Bytes Compile(const std::string& source) {
  HelpDocument doc;
  std::vector<SourceError> errors;
  bool ok = ParseHelpSource(source, doc, errors);
  // The errors are listed whatever ParseHelpSource returned, so a parse that succeeds and still
  // reports an error fails the test too.
  for (const SourceError& e : errors) ADD_FAILURE() << "line " << e.line << ": " << e.message;
  Bytes bytes;
  std::string error;
  if (ok) {
    EXPECT_TRUE(CompileHelpFile(doc, bytes, error)) << error;
  }
  return bytes;
}

// ctest runs each test in a process of its own, side by side: the process id
// keeps one test's files from another's.
std::string TempPath(const std::string& name) {
  return testing::TempDir() + "hlptool_" + std::to_string(getpid()) + "_" + name;
}

// Help file bytes -> document (through the file layer, as dump reads) ->
// source -> bytes.
Bytes RoundTrip(const Bytes& bytes, std::string* source = nullptr) {
  // Each call writes the same path again, so the file must be read back before the next call. The
  // dumped text is handed out through source before it is compiled, which lets a caller print it
  // even when that compile fails.
  Files files;
  std::string path = TempPath("roundtrip.hlp");
  EXPECT_TRUE(WriteWholeFile(files, path, bytes));
  HelpDocument doc;
  std::string error;
  EXPECT_TRUE(ReadHelpDocument(files, path, doc, error)) << error;
  std::string text = WriteHelpSource(doc);
  if (source) *source = text;
  return Compile(text);
}

// A file that cannot be opened gives an empty string and no failure. The tests that treat a file
// as optional rely on this and skip it when the text is empty. Binary mode keeps every byte as
// stored, which matters for help files read through here.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Screen 1 links by label to a screen defined further down, so labels must be resolved after the
// whole source is read. On screen 2 the two r symbols stand under the third and fourth x, so the
// attribute changes twice within a row of five.
const char kSmallSource[] = R"(# two screens
screen 1 first
title "Hi"
size 2x6
text
{ab|second}
end

screen 2 second
size 1x5
attr black on lightgray
colour r white on red
text
xxxxx
colours
  rr
end
)";

}  // namespace

TEST(HlptoolBuild, SmallSourceGivesExactBytes) {
  // The header takes 6 bytes and each table entry 30, so the first image starts at 6 + 2 * 30 =
  // 66. Its 10 bytes and the 5 of its link block put the second image at 81. An entry holds the
  // image length, the data offset, width before height, the link block length and 20 title
  // characters, with the numbers low byte first.
  const Bytes expected = {
      'V', 'Q', 'M', 2, 0, 0,
      // screen 1: image 10 bytes at 66, 2 x 6, link block 5 bytes, "Hi"
      10, 0, 66, 0, 0, 0, 6, 2, 5, 0, 'H', 'i', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
      // screen 2: image 11 bytes at 81, 1 x 5, no links, blank title
      11, 0, 81, 0, 0, 0, 5, 1, 0, 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
      // screen 1: markers around "ab", then a run of 8 blanks crossing the row end
      255, 7, 17, 'a', 'b', 16, 254, 8, 0, ' ',
      1, 1, 2, 3, 2,
      // screen 2: the legend's colour in the middle
      255, 112, 'x', 'x', 255, 0x4F, 'x', 'x', 255, 112, 'x'};
  EXPECT_EQ(Compile(kSmallSource), expected);
}

TEST(HlptoolBuild, LinksAreStoredInRowAndColumnOrder) {
  // An inline link takes a marker cell on each side of its text, and the stored columns cover the
  // text alone. In " {a|2} {b|3}" the blank is column 1, the marker column 2 and a column 3; b
  // lands in column 7. The empty line after "text" is row 1, where only the link directive puts a
  // link.
  Bytes b = Compile(
      "screen 1\nsize 3x20\nlink 1 12 13 2\ntext\n\n {a|2} {b|3}\n{c|2}\nend\n"
      "screen 2\nscreen 3\n");
  ASSERT_FALSE(b.empty());
  // The block follows the image: count, then (row, start, end, target) each.
  const Bytes block = {4, 1, 12, 13, 2, 2, 3, 3, 2, 2, 7, 7, 3, 3, 2, 2, 2};
  ASSERT_GE(b.size(), block.size());
  // Screens 2 and 3 have no text, so each is stored as 6 bytes: a 2-byte attribute code and a
  // 4-byte run code, with no link block. The 17 bytes wanted therefore end 12 bytes before the end
  // of the file.
  Bytes tail(b.end() - static_cast<long>(block.size()) - 2 * 6, b.end() - 2 * 6);
  EXPECT_EQ(tail, block);
}

TEST(HlptoolSource, ErrorsNameTheLine) {
  // Lines count from 1 and the message is matched as a part of the real one, so wording around it
  // may change. Sources with a link add "screen 2" where the target has to exist, to leave just
  // the fault under test. A missing "end" is reported on the last line. The euro sign is valid
  // UTF-8 without a code page 437 character, while two A0 bytes are no UTF-8 at all.
  struct Case {
    const char* source;
    int line;
    const char* message;
  } cases[] = {
      {"title \"x\"\n", 1, "expected \"screen 1\""},
      {"screen 2\n", 1, "expected screen 1"},
      {"screen 1\nsize 2x3\ntext\nabcd\nend\n", 4, "4 cells wide"},
      {"screen 1\nsize 1x9\ntext\na\nb\nend\n", 5, "more text lines"},
      {"screen 1\ntext\n{ab|9}\nend\nscreen 2\n", 3, "target 9"},
      {"screen 1\ntext\n{ab|1}\nend\nscreen 2\n", 3, "own screen"},
      {"screen 1\ntext\n{ab|nowhere}\nend\nscreen 2\n", 3, "labelled \"nowhere\""},
      {"screen 1\ntext\n{ab\nend\n", 3, "closing }"},
      {"screen 1\ntext\n{|2}\nend\nscreen 2\n", 3, "at least one character"},
      {"screen 1\ntext\na}b\nend\n", 3, "outside a link"},
      {"screen 1\ntext\na\tb\nend\n", 3, "tab"},
      {"screen 1\ntext\n\xE2\x82\xAC\nend\n", 3, "not a code page 437"},
      {"screen 1\ntext\n\xA0\xA0\nend\n", 3, "UTF-8"},
      {"screen 1\ntext\n\\xFF\nend\n", 3, "254 and 255"},
      {"screen 1\ntext\n\\q\nend\n", 3, "unknown escape"},
      {"screen 1\ncolour a purple\n", 2, "not an attribute"},
      {"screen 1\nattr white on yellow\n", 2, "not an attribute"},
      {"screen 1\ntext\na\ncolours\nz\nend\n", 5, "not in the legend"},
      {"screen 1\ntitle \"abcdefghijklmnopqrstu\"\n", 2, "at most 20"},
      {"screen 1\nsize 0x10\n", 2, "size wants"},
      {"screen 1\nsize 51x80\n", 2, "at most 50x80"},
      {"screen 1\nsize 4x10\nlink 1 1 3 2\nscreen 2\n", 3, "does not fit"},
      {"screen 1\nfrobnicate\n", 2, "unknown directive"},
      {"screen 1 a\nscreen 2 a\n", 2, "already used on line 1"},
      {"screen 1\ntext\nabc\n", 3, "no \"end\""},
  };
  for (const Case& c : cases) {
    HelpDocument doc;
    std::vector<SourceError> errors;
    EXPECT_FALSE(ParseHelpSource(c.source, doc, errors)) << c.source;
    bool found = false;
    // One bad source may give several errors, so any of them may match; the failure text below
    // shows the first one.
    for (const SourceError& e : errors)
      found = found || (e.line == c.line && e.message.find(c.message) != std::string::npos);
    EXPECT_TRUE(found) << c.source << "\nwanted line " << c.line << ": " << c.message
                       << (errors.empty() ? "" : "\ngot line " + std::to_string(errors[0].line) +
                                                     ": " + errors[0].message);
  }
}

TEST(HlptoolSource, EscapesGlyphsAndColours) {
  HelpDocument doc;
  std::vector<SourceError> errors;
  // The four escapes take 2 + 2 + 2 + 4 = 10 written columns, the shade glyph the 11th and the
  // arrow the 12th. The symbol after 11 blanks therefore colours the arrow, which is cell 5
  // counted from 0. Light red is 12 and blink adds 0x80, which gives 0x8C. The legend symbol is
  // itself a glyph of several UTF-8 bytes, so columns must count characters and not bytes.
  ASSERT_TRUE(ParseHelpSource(
      "screen 1\nsize 1x8\nattr 0x1F\ncolour ░ lightred on black blink\ntext\n"
      "\\{\\}\\\\\\x00░►en\ncolours\n           ░\nend\n",
      doc, errors));
  const DocScreen& sc = doc.screens[0];
  const uint8_t chars[] = {'{', '}', '\\', 0, 176, 16, 'e', 'n'};
  ASSERT_EQ(sc.cells.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(CellChar(sc.cells[i]), chars[i]) << i;
    EXPECT_EQ(CellAttr(sc.cells[i]), i == 5 ? 0x8C : 0x1F) << i;
  }
  EXPECT_TRUE(sc.links.empty());  // a ► glyph alone is a plain cell
}

// A colour line lines up with its text line as written: the symbols under a
// link's "|target" and under an escape's extra characters colour nothing.
TEST(HlptoolSource, ColourLinesFollowTheTextAsWritten) {
  HelpDocument doc;
  std::vector<SourceError> errors;
  // As written, the braces of the link stand in columns 2 and 10, "|2" in 8 and 9, and the escape
  // in 12 to 15. The symbol under a brace colours its marker cell and the one under the backslash
  // colours the escaped character. The x symbols fall on the columns that make no cell, so red
  // must not show up anywhere.
  ASSERT_TRUE(ParseHelpSource("screen 1\nsize 2x12\ncolour l yellow\ncolour x red\ntext\n"
                              "a{Index|2}b\\x41c\n\ncolours\n"
                              " llllllxxl lxxx\n  l\nend\nscreen 2\n",
                              doc, errors))
      << errors[0].message;
  const DocScreen& sc = doc.screens[0];
  // The literal is split before "bAc" because those letters are hex digits and would otherwise be
  // read as part of the \x10 escape.
  const char* row1 = "a\x11" "Index\x10" "bAc ";
  const int attrs[] = {7, 14, 14, 14, 14, 14, 14, 14, 7, 14, 7, 7};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(CellChar(sc.cells[static_cast<size_t>(i)]), static_cast<uint8_t>(row1[i])) << i;
    EXPECT_EQ(CellAttr(sc.cells[static_cast<size_t>(i)]), attrs[i]) << i;
  }
  EXPECT_EQ(CellAttr(sc.cells[12 + 2]), 14);  // a row without text: one column per cell
  std::string again = WriteHelpSource(doc);
  // The dump chooses its own spelling: the escaped 41 comes back as a plain A, trailing blanks are
  // dropped and the legend symbol l becomes a. The nine symbols in a row cover the link as
  // written, from brace to brace, including the "|2" between.
  EXPECT_NE(again.find("a{Index|2}bAc\n"), std::string::npos) << again;
  EXPECT_NE(again.find("colours\n aaaaaaaaa a\n  a\nend"), std::string::npos) << again;
}

// A colour plane shifted by a row or a column builds, but each line of the
// wrong length is named. Lengths are as written: "{d|2}" is five.
TEST(HlptoolSource, ColourLinesOfAnotherLengthThanTheirTextAreWarnedOf) {
  struct Case {
    const char* colours;
    std::vector<int> warnedLines;
  } cases[] = {
      {"xxx\n xxxx\n", {}},          // as long as their text lines
      {"\n   \n", {}},               // blank lines keep their rows' colours
      {"xxxx\n", {8}},               // longer
      {"xx\n", {8}},                 // shorter
      {"\nxxx\n", {9}},              // a row down
      {"xxx\n xxxx\n  x\n", {10}},  // a row without a text line
  };
  for (const Case& c : cases) {
    HelpDocument doc;
    std::vector<SourceError> errors, warnings;
    std::string source = std::string("screen 1\nsize 3x10\ncolour x red\ntext\nabc\n{d|2}\ncolours\n") +
                         c.colours + "end\nscreen 2\n";
    // A wrong length is only a warning: the parse must still succeed, and the warnings arrive
    // through the optional fourth argument.
    EXPECT_TRUE(ParseHelpSource(source, doc, errors, &warnings)) << c.colours;
    std::vector<int> lines;
    for (const SourceError& w : warnings) lines.push_back(w.line);
    EXPECT_EQ(lines, c.warnedLines) << c.colours;
    if (!warnings.empty()) {
      EXPECT_NE(warnings[0].message.find("colour line is"), std::string::npos);
    }
  }
}

TEST(HlptoolSource, TheDemoFileHasNoColourSlips) {
  HelpDocument doc;
  std::vector<SourceError> errors, warnings;
  EXPECT_TRUE(ParseHelpSource(ReadText(std::string(TEST_SOURCE_DIR) + "/help/demo.hsrc"), doc, errors, &warnings));
  // A warning does not make the parse fail, so it is turned into a failure here, with the place in
  // the demo source where it arose.
  for (const SourceError& w : warnings) ADD_FAILURE() << "demo.hsrc:" << w.line << ": " << w.message;
}

TEST(HlptoolSource, AttributeForms) {
  // The foreground is the low four bits, the background the next three and blink the top one:
  // yellow on blue is 14 + 1 * 16 = 0x1E. With three bits a background can only be one of the
  // eight dark colours, which is why "red on lightred" is refused. A foreground alone gets black
  // behind it.
  struct Case {
    const char* text;
    int attr;  // -1: refused
  } cases[] = {{"7", 7},
               {"0x4F", 0x4F},
               {"255", 255},
               {"256", -1},
               {"yellow on blue", 0x1E},
               {"white", 0x0F},
               {"black on lightgray blink", 0xF0},
               {"red on lightred", -1},
               {"green on", -1},
               {"blue on red on green", -1},
               {"", -1}};
  for (const Case& c : cases) {
    uint8_t a = 0;
    bool ok = ParseAttribute(c.text, a);
    EXPECT_EQ(ok, c.attr >= 0) << c.text;
    if (ok) {
      EXPECT_EQ(a, c.attr) << c.text;
    }
  }
  // Every attribute must have a name that parses back to the same value, or a dump would change
  // colours. The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would
  // not end.
  for (int a = 0; a < 256; ++a) {
    uint8_t back = 0;
    ASSERT_TRUE(ParseAttribute(AttributeName(static_cast<uint8_t>(a)), back)) << a;
    EXPECT_EQ(back, a);
  }
}

// Documents that stretch the source form: every character code an image may
// hold, rows that read as section words, many colours, links the markers do
// not show, partial screens.
TEST(HlptoolRoundTrip, DumpThenBuildGivesTheSameBytes) {
  std::vector<Bytes> fixtures;
  fixtures.push_back(Compile(kSmallSource));

  HelpDocument doc;
  DocScreen all;
  all.title.fill(' ');
  // The length 9 is needed because the string starts with a zero byte, which would otherwise end
  // it at once. "end" is added separately since its e is a hex digit and would join the \xFF
  // escape. The 12 characters go over a title filled with blanks, so the other 8 stay blank.
  std::string t = std::string("\0{\\}\"|\x10\x11\xFF", 9) + "end";
  std::copy(t.begin(), t.end(), all.title.begin());
  all.height = 16;
  all.width = 20;
  // The codes 254 and 255 are left out since they introduce runs and attributes in an image. The
  // first 254 cells hold each remaining code once. The attributes 0 to 199 call for far more
  // legend symbols than there are letters.
  for (int i = 0; i < 320; ++i) {
    uint8_t ch = static_cast<uint8_t>(i % 254);                  // 0..253
    uint8_t attr = static_cast<uint8_t>(i < 200 ? i : i % 7);   // 200 attributes
    all.cells.push_back(MakeCell(ch, attr));
  }
  // A row that reads "end" and one that reads "colours".
  for (int c = 0; c < 20; ++c) {
    // These are rows 15 and 16, cells 280 to 319. They held the codes 26 to 65, which also occur
    // in the early rows, so overwriting them takes no code out of the test.
    all.cells[static_cast<size_t>(20 * 14 + c)] = MakeCell(c < 3 ? "end"[c] : ' ', 7);
    all.cells[static_cast<size_t>(20 * 15 + c)] = MakeCell(c < 7 ? "colours"[c] : ' ', 7);
  }
  // Links without markers, overlapping links, and an inline-able one.
  all.links = {{1, 2, 4, 2}, {1, 3, 9, 2}, {3, 5, 5, 3}};
  doc.screens.push_back(all);

  DocScreen inlined;
  inlined.title.fill(' ');
  inlined.height = 3;
  inlined.width = 12;
  inlined.cells.assign(36, MakeCell(' ', 0x1E));
  // Characters with a meaning in the source form stand here next to the marker codes 17 and 16.
  // The dump has to write them in such a way that the parser gives back the same cells. Column 12
  // keeps its blank.
  const char* row2 = "\x11|{\\}\x10 \x11x\x10\x10";
  for (int c = 0; c < 11; ++c) inlined.cells[static_cast<size_t>(12 + c)] = MakeCell(static_cast<uint8_t>(row2[c]), 0x1E);
  inlined.links = {{2, 2, 4, 1}, {2, 8, 8, 3}};
  doc.screens.push_back(inlined);

  // The smallest screen there can be, one row of one cell. It also has to exist as screen 3,
  // because links on both screens before it point there.
  DocScreen blank;
  blank.title.fill(' ');
  blank.height = 1;
  blank.width = 1;
  blank.cells = {MakeCell(' ', 7)};
  doc.screens.push_back(blank);

  Bytes generated;
  std::string error;
  ASSERT_TRUE(CompileHelpFile(doc, generated, error)) << error;
  // The compiler accepts links without their markers although the checker complains about them.
  // This makes sure the fixture really is such a file, so the round trip is proved for files that
  // do not pass the check as well.
  ASSERT_TRUE(CheckHelpFile(generated.data(), generated.size()).size() > 0);  // missing markers
  fixtures.push_back(generated);

  for (const char* name : {"demo.hsrc", "scribox.hsrc"}) {
    std::string text = ReadText(std::string(TEST_SOURCE_DIR) + "/help/" + name);
    // A source that is not there reads as an empty string and is left out of the fixtures.
    if (!text.empty()) fixtures.push_back(Compile(text));
  }
  for (size_t i = 0; i < fixtures.size(); ++i) {
    std::string source;
    EXPECT_EQ(RoundTrip(fixtures[i], &source), fixtures[i]) << "fixture " << i << "\n" << source;
  }
}

TEST(HlptoolRoundTrip, InlineLinksComeBackInline) {
  std::string source;
  RoundTrip(Compile(kSmallSource), &source);
  // The file stores neither labels nor legend symbols, so "second" comes back as the number 2 and
  // r as the first symbol the dump hands out. No "link " line may appear, as the markers already
  // show where the link is.
  EXPECT_NE(source.find("{ab|2}"), std::string::npos) << source;
  EXPECT_NE(source.find("colour a white on red"), std::string::npos) << source;
  EXPECT_EQ(source.find("link "), std::string::npos) << source;
}

namespace {

// Both byte strings go into the file as given and are not checked against the size, so a test can
// make them disagree with it.
struct RawScreen {
  int height, width;
  Bytes image;
  Bytes links;
};

// A help file put together byte by byte, with a correct table.
Bytes RawFile(const std::vector<RawScreen>& screens) {
  Bytes b = {'V', 'Q', 'M', static_cast<uint8_t>(screens.size()), 0, 0};
  // The data follows the table, at 6 + 30 per screen, with each image directly before its own link
  // block. For kLinked and kPlain the first data starts at 66 and the second at 66 + 7 + 5 = 78; 6
  // more bytes end the file at 84.
  uint32_t offset = 6 + 30 * static_cast<uint32_t>(screens.size());
  for (const RawScreen& s : screens) {
    ScreenEntry e = BlankScreenEntry();
    e.imageLength = static_cast<uint16_t>(s.image.size());
    e.dataOffset = offset;
    e.size = SizeWord(s.height, s.width);
    e.linkBytes = static_cast<uint16_t>(s.links.size());
    uint8_t raw[30];
    EncodeScreenEntry(e, raw);
    b.insert(b.end(), raw, raw + 30);
    offset += static_cast<uint32_t>(s.image.size() + s.links.size());
  }
  for (const RawScreen& s : screens) {
    b.insert(b.end(), s.image.begin(), s.image.end());
    b.insert(b.end(), s.links.begin(), s.links.end());
  }
  return b;
}

// 254, 5, 0 and a blank are a run of five blanks, with the count low byte first.
const RawScreen kPlain = {1, 5, {255, 7, 254, 5, 0, ' '}, {}};
// The cells are marker, a, marker and two blanks. The link block reads one link, row 1, columns 2
// to 2, target 2, so this screen needs a second one after it in the file.
const RawScreen kLinked = {1, 5, {255, 7, 17, 'a', 16, ' ', ' '}, {1, 1, 2, 2, 2}};

}  // namespace

TEST(HlptoolCheck, SoundFilesPass) {
  for (const Bytes& b : {Compile(kSmallSource), RawFile({kLinked, kPlain})})
    EXPECT_TRUE(CheckHelpFile(b.data(), b.size()).empty())
        << ProblemText(CheckHelpFile(b.data(), b.size())[0]);
}

TEST(HlptoolCheck, FindsEachKindOfDamage) {
  const Bytes good = RawFile({kLinked, kPlain});  // screen 1 data at 66, screen 2 at 78
  // Works on a copy, so each case differs from the good file by its one edit. The entry of screen
  // 2 starts at 6 + 30 = 36, with its data offset at +2, its width at +6 and its height at +7.
  auto with = [&](std::function<void(Bytes&)> f) {
    Bytes b = good;
    f(b);
    return b;
  };
  // Image faults on screen 1 of a one-screen file: its data starts at 36.
  auto image = [](int h, int w, Bytes img, Bytes links = {}) {
    // kPlain is always added as screen 2. That gives links to screen 2 a valid target and keeps
    // the data of screen 1 at offset 66.
    return RawFile({{h, w, std::move(img), std::move(links)}, kPlain});
  };
  const int64_t d = 66;  // screen 1's data in a two-screen file
  // Screen 0 stands for a fault of the file as a whole, and the offset counts from the start of
  // the file. A link fault points at the link's record, or at its target byte if that is wrong:
  // with a 7-byte image the block is at d + 7, its first record at d + 8 and the target at d + 11.
  // A run of five must be a run code and one of three must not.
  struct Case {
    const char* name;
    Bytes file;
    Fault fault;
    int screen;
    int64_t offset;
  } cases[] = {
      {"signature", with([](Bytes& b) { b[1] = 'X'; }), Fault::kSignature, 0, 0},
      {"no screens", with([](Bytes& b) { b[3] = 0; }), Fault::kScreenCount, 0, 3},
      {"reserved", with([](Bytes& b) { b[5] = 1; }), Fault::kReserved, 0, 4},
      {"short table", with([](Bytes& b) { b.resize(50); }), Fault::kTableShort, 0, 50},
      {"data offset", with([](Bytes& b) { b[36 + 2] = 99; }), Fault::kDataOffset, 2, 38},
      {"short data", with([](Bytes& b) { b.resize(80); }), Fault::kDataShort, 2, 78},
      {"trailing", with([](Bytes& b) { b.push_back(0); }), Fault::kTrailingBytes, 0, 84},
      {"zero width", with([](Bytes& b) { b[36 + 6] = 0; }), Fault::kBadSize, 2, 42},
      {"too large", with([](Bytes& b) { b[36 + 7] = 51; }), Fault::kTooLarge, 2, 42},
      {"too long", image(1, 1, {255, 7, 255, 8, 'a'}), Fault::kImageTooLong, 1, 6},
      {"no attribute", image(1, 2, {'a', 'b'}), Fault::kNoStartAttribute, 1, d},
      {"cut run", image(1, 5, {255, 7, 254, 5, 0}), Fault::kTruncatedCode, 1, d + 2},
      {"cut attribute", image(1, 1, {255, 7, 'a', 255}), Fault::kTruncatedCode, 1, d + 3},
      {"same attribute", image(1, 2, {255, 7, 'a', 255, 7, 'b'}), Fault::kRedundantAttribute, 1, d + 3},
      {"attribute twice", image(1, 1, {255, 7, 255, 8, 'a'}), Fault::kRedundantAttribute, 1, d + 2},
      {"attribute at end", image(1, 1, {255, 7, 'a', 255, 8}), Fault::kRedundantAttribute, 1, d + 3},
      {"split run", image(1, 6, {255, 7, 254, 5, 0, 'a', 'a'}), Fault::kRunNotMaximal, 1, d + 6},
      {"two run codes", image(1, 10, {255, 7, 254, 5, 0, 'a', 254, 5, 0, 'a'}), Fault::kRunNotMaximal, 1, d + 6},
      {"short run code", image(1, 3, {255, 7, 254, 3, 0, 'a'}), Fault::kShortRunCode, 1, d + 2},
      {"long byte run", image(1, 6, {255, 7, 'b', 'a', 'a', 'a', 'a', 'a'}), Fault::kLongRunBytes, 1, d + 3},
      {"reserved char", image(1, 5, {255, 7, 254, 5, 0, 255}), Fault::kReservedChar, 1, d + 5},
      {"too few cells", image(1, 3, {255, 7, 'a'}), Fault::kCellCount, 1, d},
      {"run count 0", image(1, 5, {255, 7, 254, 0, 0, 'a'}), Fault::kCellCount, 1, d},
      {"link bytes", image(1, 5, kLinked.image, {2, 1, 2, 2, 2}), Fault::kLinkBytes, 1, d + 7},
      {"no links", image(1, 5, kLinked.image, {0}), Fault::kLinkBytes, 1, d + 7},
      {"unsorted", image(1, 9, {255, 7, 17, 'a', 16, 17, 'b', 16, ' ', ' ', ' '},
                         {2, 1, 5, 5, 2, 1, 2, 2, 2}),
       Fault::kLinksUnsorted, 1, d + 11 + 5},
      {"outside", image(1, 5, kLinked.image, {1, 1, 1, 2, 2}), Fault::kLinkOutside, 1, d + 8},
      {"past the edge", image(1, 5, kLinked.image, {1, 1, 4, 5, 2}), Fault::kLinkOutside, 1, d + 8},
      {"target 0", image(1, 5, kLinked.image, {1, 1, 2, 2, 0}), Fault::kBadTarget, 1, d + 11},
      {"target 3", image(1, 5, kLinked.image, {1, 1, 2, 2, 3}), Fault::kBadTarget, 1, d + 11},
      {"own screen", image(1, 5, kLinked.image, {1, 1, 2, 2, 1}), Fault::kSelfTarget, 1, d + 11},
      {"no 17", image(1, 5, {255, 7, ' ', 'a', 16, ' ', ' '}, {1, 1, 2, 2, 2}), Fault::kMissingMarker, 1, d + 8},
      {"no 16", image(1, 5, {255, 7, 17, 'a', 'b', ' ', ' '}, {1, 1, 2, 2, 2}), Fault::kMissingMarker, 1, d + 8},
  };
  for (const Case& c : cases) {
    std::vector<Problem> found = CheckHelpFile(c.file.data(), c.file.size());
    bool hit = false;
    // Other problems may be reported beside the wanted one. The same bytes serve "too long" and
    // "attribute twice", so one file has to yield both faults.
    for (const Problem& p : found)
      hit = hit || (p.fault == c.fault && p.screen == c.screen && p.offset == c.offset);
    std::string all;
    for (const Problem& p : found) all += "\n  " + ProblemText(p);
    EXPECT_TRUE(hit) << c.name << ": wanted screen " << c.screen << " offset " << c.offset << all;
  }
}

TEST(HlptoolShow, ColoursAndGlyphs) {
  DocScreen sc;
  sc.height = 1;
  sc.width = 3;
  // The PC attribute and the terminal number colours differently: blue is 1 and red 4 in the
  // attribute, but 4 and 1 in the escape sequence. So 0x1E becomes 93;44 and 0xC9 becomes 94;41
  // with 5 for blink. The second cell has the attribute of the first and gets no sequence of its
  // own, and the reset comes before the line end.
  sc.cells = {MakeCell(201, 0x1E), MakeCell('x', 0x1E), MakeCell(17, 0xC9)};
  EXPECT_EQ(ShowScreenText(sc),
            "\x1b[0;93;44m\xE2\x95\x94x\x1b[0;94;41;5m\xE2\x97\x84\x1b[0m\n");
}

// Found by the check fuzzer: attribute 255 in an image was drawn as "keep the
// attribute", so dump lost it.
TEST(HlptoolRoundTrip, AttributeTwoFiftyFiveIsDrawnAsItStands) {
  Console con;
  ConsoleInit(con, nullptr, 1, 3);
  con.monitorType = 7;
  // The first 255 of the pair is the attribute code and the second its value. The c after b shows
  // that the value stays in force beyond the next cell.
  const uint8_t image[] = {255, 7, 'a', 255, 255, 'b', 'c'};
  UnpackImage(con, 1, 1, 1, 3, image, sizeof image, false, nullptr);
  EXPECT_EQ(CellAt(con, 1, 2, true), 255);
  EXPECT_EQ(CellAt(con, 1, 3, true), 255);
  const Bytes file = Compile("screen 1\nsize 1x3\ncolour z 255\ntext\nabc\ncolours\n zz\nend\n");
  EXPECT_EQ(RoundTrip(file), file);
}

namespace {

HelpDocument BuiltHelp(const std::string& name, Bytes& bytes) {
  HelpDocument doc;
  std::vector<SourceError> errors;
  std::string text = ReadText(std::string(TEST_SOURCE_DIR) + "/help/" + name);
  // The message guards against an empty error list, since a parse could fail without naming a
  // line.
  EXPECT_TRUE(ParseHelpSource(text, doc, errors)) << name << ":" << (errors.empty() ? 0 : errors[0].line)
                                                  << ": " << (errors.empty() ? "" : errors[0].message);
  std::string error;
  EXPECT_TRUE(CompileHelpFile(doc, bytes, error)) << error;
  return doc;
}

// Rows count from 1 while cells are stored row after row from index 0, so row 2 of an 80-column
// screen starts at cell 80. The result holds code page 437 bytes, not UTF-8, so searches should
// use ASCII text.
std::string RowText(const DocScreen& sc, int row) {
  std::string s;
  for (int c = 0; c < sc.width; ++c) s += static_cast<char>(CellChar(sc.cells[static_cast<size_t>((row - 1) * sc.width + c)]));
  return s;
}

// Looks at one row at a time, so text that runs over a row end is not found.
bool ScreenHolds(const DocScreen& sc, const std::string& text) {
  for (int r = 1; r <= sc.height; ++r)
    if (RowText(sc, r).find(text) != std::string::npos) return true;
  return false;
}

bool LinksTo(const DocScreen& sc, int target) {
  for (const LinkEntry& l : sc.links)
    if (l.target == target) return true;
  return false;
}

}  // namespace

TEST(HelpFiles, OwnHelpFileIsSoundAndConnected) {
  Bytes bytes;
  HelpDocument doc = BuiltHelp("scribox.hsrc", bytes);
  // The numbered screens of the commands and dialogs, then topics of their own.
  ASSERT_GE(doc.screens.size(), 50u);
  for (const Problem& p : CheckHelpFile(bytes.data(), bytes.size())) ADD_FAILURE() << ProblemText(p);
  // Screen numbers start at 1 and the vector at 0: index 39 is screen 40, the contents, and 48 and
  // 49 are screens 49 and 50. The fatal size check above keeps these indexes in range.
  const DocScreen& contents = doc.screens[39];
  for (int s = 1; s <= static_cast<int>(doc.screens.size()); ++s) {
    const DocScreen& sc = doc.screens[static_cast<size_t>(s - 1)];
    EXPECT_LE(sc.height, 25) << s;  // shown on the smallest display
    EXPECT_NE(TitleText(BlankScreenEntry()), std::string(sc.title.data(), kTitleLength)) << s;
    // Screen 40 is passed over as well, because a screen may not link to itself.
    if (s == 40 || s == 49) continue;  // the title screen is no topic
    EXPECT_TRUE(LinksTo(contents, s)) << "contents has no link to " << s;
    EXPECT_TRUE(LinksTo(sc, 40)) << s << " has no way back to the contents";
  }
  const DocScreen& title = doc.screens[48];
  EXPECT_TRUE(ScreenHolds(title, "SCRIBOX V1.0"));
  EXPECT_TRUE(ScreenHolds(title, "Press any key to begin"));
  const DocScreen& keys = doc.screens[49];
  for (const char* key : {"Ctrl+PgUp", "Shift+F9", "F10", "Alt+A", "Alt+W", "Backspace", "Ins"})
    EXPECT_TRUE(ScreenHolds(keys, key)) << key;
  // The editor opens the file beside its binary; the build puts it there.
  std::string built = ReadText(std::string(TEST_BINARY_DIR) + "/editor/SCRIBOX.HLP");
  // The comparison is made only if the built file is there, since the tests can be run before it
  // has been put in place.
  if (!built.empty()) {
    EXPECT_EQ(Bytes(built.begin(), built.end()), bytes);
  }
}

TEST(HelpFiles, DemoFileIsSoundWithPartialScreensAndLinks) {
  Bytes bytes;
  HelpDocument doc = BuiltHelp("demo.hsrc", bytes);
  EXPECT_TRUE(CheckHelpFile(bytes.data(), bytes.size()).empty());
  ASSERT_GE(doc.screens.size(), 3u);
  int partial = 0, linked = 0;
  for (const DocScreen& sc : doc.screens) {
    // A screen counts as partial when either side is below the full 25 x 80. The comparisons add
    // up as 0 or 1, and the last check then demands at least one link on every screen.
    partial += sc.height < 25 || sc.width < 80;
    linked += !sc.links.empty();
  }
  EXPECT_GE(partial, 1);
  EXPECT_EQ(linked, static_cast<int>(doc.screens.size()));
}

namespace {

struct CommandResult {
  int status = -1;
  std::string out;
};

// Runs the hlptool binary of this build with its output caught in a file.
CommandResult RunHlptool(const std::string& args) {
  std::string outPath = TempPath("cli.out");
  // The arguments reach the shell as they are, so a caller must quote a name with special
  // characters. 2>&1 has to come after the file redirection, or error messages would miss the
  // file.
  std::string command = std::string(TEST_BINARY_DIR) + "/tools/hlptool " + args + " >" +
                        outPath + " 2>&1";
  int raw = std::system(command.c_str());
  CommandResult r;
  // std::system returns a wait status and not the exit code, which has to be taken out of it. -1
  // marks a command that did not exit normally, so it cannot pass for a real exit code.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadText(outPath);
  return r;
}

void WriteText(const std::string& path, const std::string& text) {
  // The stream is a temporary, so the file is flushed and closed by the end of the statement and a
  // command started next sees all of it.
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(HlptoolCommand, ExitStatusAndMessages) {
  std::string src = TempPath("cli.hsrc"), hlp = TempPath("cli.hlp");
  WriteText(src, kSmallSource);
  CommandResult built = RunHlptool("build " + src + " -o " + hlp);
  EXPECT_EQ(built.status, 0) << built.out;
  EXPECT_EQ(RunHlptool("check " + hlp).status, 0);

  CommandResult dumped = RunHlptool("dump " + hlp);
  EXPECT_EQ(dumped.status, 0);
  EXPECT_NE(dumped.out.find("{ab|2}"), std::string::npos) << dumped.out;

  CommandResult shown = RunHlptool("show " + hlp + " 2");
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.out.find("\x1b[0;30;47mxx\x1b[0;97;41mxx"), std::string::npos) << shown.out;
  EXPECT_NE(RunHlptool("show " + hlp + " 3").status, 0);

  // One damaged byte: the screen's first code is no longer 255.
  Bytes bytes = Compile(kSmallSource);
  // Byte 66 is the first of screen 1's image, right behind the header and the two table entries.
  bytes[66] = 'x';
  std::string bad = TempPath("cli_bad.hlp");
  WriteText(bad, std::string(bytes.begin(), bytes.end()));
  CommandResult checked = RunHlptool("check " + bad);
  EXPECT_EQ(checked.status, 1);
  EXPECT_NE(checked.out.find("screen 1, offset 66:"), std::string::npos) << checked.out;

  WriteText(src, "screen 1\ntext\n{ab|7}\nend\n");
  CommandResult failed = RunHlptool("build " + src + " -o " + hlp);
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.out.find("cli.hsrc:3: target 7"), std::string::npos) << failed.out;
  // An unknown command exits with 2, which tells it apart from the 1 for bad input.
  EXPECT_EQ(RunHlptool("frobnicate").status, 2);
}

TEST(HlptoolCommand, NeverDestroysItsOutputNorFloodsTheTerminal) {
  // A build that cannot finish leaves the file that was there.
  std::string src = TempPath("safe.hsrc"), hlp = TempPath("safe.hlp");
  WriteText(src, kSmallSource);
  ASSERT_EQ(RunHlptool("build " + src + " -o " + hlp).status, 0);
  const std::string good = ReadText(hlp);
  std::string big = "screen 1\ntext\n";
  for (int r = 0; r < 25; ++r) {
    // Neighbouring letters differ by 3 modulo 26, so no runs form and the 2000 cells take a byte
    // each. The file comes to 6 + 30 + 2 + 2000 = 2038 bytes, more than the single block the limit
    // below allows, whether a block is 512 or 1024 bytes.
    for (int c = 0; c < 80; ++c) big += static_cast<char>('a' + (r * 7 + c * 3) % 26);
    big += '\n';
  }
  big += "end\n";
  WriteText(src, big);
  // Going over the file size limit normally kills the process with SIGXFSZ. The ignored signal is
  // inherited by hlptool, so its write fails with an error instead and its own error handling is
  // what gets tested.
  std::string limited = "sh -c \"trap '' XFSZ; ulimit -f 1; " + std::string(TEST_BINARY_DIR) +
                        "/tools/hlptool build " + src + " -o " + hlp + "\"";
  EXPECT_NE(std::system(limited.c_str()), 0);
  EXPECT_EQ(ReadText(hlp), good);

  // A file far larger than any help file is refused before it is read.
  std::string huge = TempPath("huge.hlp");
  WriteText(huge, "VQM");
  // Extends the file to 100 GiB without writing data, so it takes little disk space where sparse
  // files are supported. The shift needs a 64-bit type, as the value does not fit in an int.
  ASSERT_EQ(truncate(huge.c_str(), int64_t{100} << 30), 0);
  for (const char* command : {"check ", "dump ", "show "}) {
    // "show" also needs a screen number; testing the first two letters tells it from "check".
    CommandResult r = RunHlptool(command + huge + (command[1] == 'h' && command[0] == 's' ? " 1" : ""));
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_NE(r.out.find("File too large"), std::string::npos) << command << r.out;
  }
  std::remove(huge.c_str());

  // Control bytes of a name are shown escaped, and a directory is one.
  CommandResult named = RunHlptool("check '" + TempPath("bad\x1b[31mname.hlp") + "'");
  EXPECT_EQ(named.out.find('\x1b'), std::string::npos) << named.out;
  EXPECT_NE(named.out.find("bad\\x1b[31mname.hlp"), std::string::npos) << named.out;
  EXPECT_NE(RunHlptool("check " + testing::TempDir()).out.find("Is a directory"), std::string::npos);

  // Junk lists 20 problems and counts the rest.
  std::string junk = TempPath("junk.hlp");
  std::string bytes = "VQM\x05";
  bytes += std::string(1000, '\x01');
  WriteText(junk, bytes);
  CommandResult listed = RunHlptool("check " + junk);
  EXPECT_EQ(listed.status, 1);
  // Twenty problems and one line for the rest make at most 21 lines. The build below has exactly
  // 30 bad lines, so there the count must be 21.
  EXPECT_LE(std::count(listed.out.begin(), listed.out.end(), '\n'), 21) << listed.out;

  std::string errors;
  for (int i = 0; i < 30; ++i) errors += "bogus\n";
  WriteText(src, errors);
  CommandResult failed = RunHlptool("build " + src + " -o " + hlp);
  EXPECT_EQ(std::count(failed.out.begin(), failed.out.end(), '\n'), 21) << failed.out;
  EXPECT_NE(failed.out.find(" more\n"), std::string::npos) << failed.out;

  // A UTF-8 byte order mark is no error.
  WriteText(src, std::string("\xEF\xBB\xBF") + kSmallSource);
  EXPECT_EQ(RunHlptool("build " + src + " -o " + hlp).status, 0);
  // The three bytes of the mark must leave no trace, so the result has to equal the file built
  // from the same source without them.
  EXPECT_EQ(ReadText(hlp), good);
  for (const std::string& p : {src, hlp, junk}) std::remove(p.c_str());
}

TEST(HlptoolCommand, BuildWarnsOfAColourLineOfAnotherLength) {
  std::string src = TempPath("warn.hsrc"), hlp = TempPath("warn.hlp");
  WriteText(src, "screen 1\ncolour x red\ntext\nabc\ncolours\nxxxx\nend\n");
  CommandResult built = RunHlptool("build " + src + " -o " + hlp);
  EXPECT_EQ(built.status, 0) << built.out;
  // The source's sixth line has four symbols over the three characters of "abc". The warning names
  // both lengths, yet the build exits with 0 and its file passes the check.
  EXPECT_NE(built.out.find("warn.hsrc:6: warning: colour line is 4 characters, its text line 3"),
            std::string::npos)
      << built.out;
  EXPECT_EQ(RunHlptool("check " + hlp).status, 0);
}
