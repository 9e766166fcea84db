/*
 * Scripts keys and mouse presses into a headless front end, runs EditField over one text and
 * checks what it leaves behind. Input has to be queued before Run, which returns once a key or
 * press ends the field. Text, length, exit key, row, column and cursor column are passed as
 * fixture members and read back afterwards, so a test that runs twice starts the second time from
 * the first run's results unless it sets them again.
 */
#include "common/edit_field.h"

#include <gtest/gtest.h>

#include "common/headless_frontend.h"

namespace {

// A field of the given text at row 5, column 11, edited in attribute 112 and
// left in 7.
struct FieldTest : ::testing::Test {
  HeadlessFrontend fe;
  Console con;
  std::string text;
  int length = -1, exitKey = 0, row = 5, col = 11, cursorCol = 11;
  bool numbersOnly = false, upperCase = false;

  void SetUp() override { ConsoleInit(con, &fe); }
  // Only the text is reset here. Its size is the field's width, so trailing blanks are cells that
  // can be typed into.
  void Run(const std::string& initial) {
    text = initial;
    EditField(con, text, length, exitKey, numbersOnly, upperCase, 7, 112, row, col, cursorCol);
  }
  // Reads from the fixed start cell, because a press that ends the field changes row and col.
  std::string Shown() { return DisplayText(con, 5, 11, static_cast<int>(text.size())); }
};

TEST_F(FieldTest, EndGoesJustAfterTheLastNonBlank) {
  fe.Key(kKeyEnd);
  fe.Key(kKeyEnter);
  Run("HELLO" + std::string(15, ' '));
  EXPECT_EQ(cursorCol, 16);  // the sixth cell
  EXPECT_EQ(length, 5);
  EXPECT_EQ(exitKey, kKeyEnter);
  EXPECT_EQ(text, "HELLO" + std::string(15, ' '));
}

TEST_F(FieldTest, EndOnAFullFieldStaysOnTheLastCellAndOnABlankOneOnTheFirst) {
  fe.Key(kKeyEnd);
  fe.Key(kKeyEsc);
  Run("ABCD");
  EXPECT_EQ(cursorCol, 14);
  EXPECT_EQ(exitKey, kKeyEsc);
  // Starts away from the first cell, so that End's move back to column 11 shows.
  cursorCol = 13;
  fe.Key(kKeyEnd);
  fe.Key(kKeyEsc);
  Run("    ");
  EXPECT_EQ(cursorCol, 11);
  EXPECT_EQ(length, 0);
}

TEST_F(FieldTest, TypingIntoTheLastCellStoresItAndEndsWithItsCode) {
  // The third cell: x replaces c, then y replaces d in column 14 and ends the field with no Enter
  // scripted.
  cursorCol = 13;
  fe.Type("xy");
  Run("abcd");
  EXPECT_EQ(exitKey, 'y');
  EXPECT_EQ(text, "abxy");  // insert mode is off with the default underline
  EXPECT_EQ(Shown(), "abxy");
  EXPECT_EQ(length, 4);
}

TEST_F(FieldTest, InsertModeComesFromTheCursorShapeAndInsToggles) {
  SetCursorShape(con, 3, 7);  // taller than three lines: insert
  fe.Type("X");
  fe.Key(kKeyIns);
  fe.Type("Y");
  fe.Key(kKeyEnter);
  Run("abcd");
  EXPECT_EQ(text, "XYbc");  // X inserted pushing d out; Y overwrote a
  EXPECT_EQ(con.cursor.startLine, 3);  // the entry shape is back
  EXPECT_EQ(con.cursor.stopLine, 7);
}

TEST_F(FieldTest, CursorShapeShowsTheMode) {
  struct ShapeFrontend : HeadlessFrontend {
    std::vector<std::pair<int, int>> shapes;
    // Called before each key is taken: once before Ins and once before Enter, hence two shapes.
    void Present(Console& c) override { shapes.emplace_back(c.cursor.startLine, c.cursor.stopLine); }
  } shapeFe;
  ConsoleInit(con, &shapeFe);
  shapeFe.Key(kKeyIns);
  shapeFe.Key(kKeyEnter);
  Run("abc");
  ASSERT_EQ(shapeFe.shapes.size(), 2u);
  EXPECT_EQ(shapeFe.shapes[0], std::make_pair(6, 7));  // overwrite: underline
  EXPECT_EQ(shapeFe.shapes[1], std::make_pair(3, 7));  // insert: half block
}

TEST_F(FieldTest, BackspaceAndLeftOnTheFirstCellEndWithoutChangingTheText) {
  for (int key : {static_cast<int>(kKeyBackspace), static_cast<int>(kKeyLeft)}) {
    fe.Key(key);
    Run("word  ");
    EXPECT_EQ(exitKey, key);
    EXPECT_EQ(text, "word  ");
    EXPECT_EQ(length, 4);
    EXPECT_EQ(cursorCol, 11);
  }
}

TEST_F(FieldTest, RightOnTheLastCellEnds) {
  cursorCol = 99;  // outside: moved into the field
  fe.Key(kKeyRight);
  Run("abc");
  EXPECT_EQ(exitKey, kKeyRight);
  EXPECT_EQ(cursorCol, 13);
}

TEST_F(FieldTest, BackspaceAndDelPullTheRestLeft) {
  // On c: Backspace leaves "acde " with the cursor in column 12, still on c, and Del then takes c
  // without moving.
  cursorCol = 13;
  fe.Key(kKeyBackspace);  // deletes b
  fe.Key(kKeyDel);        // deletes c
  fe.Key(kKeyEnter);
  Run("abcde");
  EXPECT_EQ(text, "ade  ");
  EXPECT_EQ(length, 3);
  EXPECT_EQ(cursorCol, 12);
}

TEST_F(FieldTest, AltCBlanksAndAltRBringsTheStartingTextBack) {
  cursorCol = 14;
  fe.Key(kKeyAltC);
  fe.Type("zz");
  fe.Key(kKeyEnter);
  Run("start");
  EXPECT_EQ(text, "zz   ");  // blanked, cursor back on the first cell
  // The first run left the cursor in column 13; starting past the first cell again shows that
  // Alt+R restores the text only.
  cursorCol = 14;
  fe.Key(kKeyAltC);
  fe.Key(kKeyAltR);
  fe.Key(kKeyEnter);
  Run("start");
  EXPECT_EQ(text, "start");
  EXPECT_EQ(length, 5);
  EXPECT_EQ(cursorCol, 11);  // Alt+C's cursor stays
}

TEST_F(FieldTest, NumbersOnlyIgnoresLettersOtherThanE) {
  numbersOnly = true;
  // Characters are filtered singly, not checked as a number: a and x are dropped, the other seven
  // stay in typed order.
  fe.Type("1a+x.-Ee9");
  fe.Key(kKeyEnter);
  Run(std::string(10, ' '));
  EXPECT_EQ(text, "1+.-Ee9   ");
  EXPECT_EQ(length, 7);
}

TEST_F(FieldTest, UpperCaseStoresCapitals) {
  upperCase = true;
  fe.Type("ab1;c");
  fe.Key(kKeyEnter);
  Run("      ");
  EXPECT_EQ(text, "AB1;C ");
}

TEST_F(FieldTest, OtherKeysEndTheFieldWithTheirCode) {
  for (int key : {static_cast<int>(kKeyTab), static_cast<int>(kKeyF1),
                  static_cast<int>(kKeyUp), static_cast<int>(kKeyPgDn)}) {
    fe.Key(key);
    Run("abc");
    EXPECT_EQ(exitKey, key);
  }
}

TEST_F(FieldTest, FieldIsRepaintedInTheLeaveAttributeAtTheEnd) {
  struct AttrFrontend : HeadlessFrontend {
    int attrWhileEditing = -1;
    void Present(Console& c) override { attrWhileEditing = CellAt(c, 5, 12, true); }
  } attrFe;
  ConsoleInit(con, &attrFe);
  attrFe.Key(kKeyEnter);
  Run("abc");
  EXPECT_EQ(attrFe.attrWhileEditing, 112);
  EXPECT_EQ(CellAt(con, 5, 12, true), 7);
  EXPECT_EQ(CellAt(con, 5, 14, true), 7);  // past the field: untouched
  EXPECT_EQ(CellAt(con, 5, 10, false), ' ');
}

TEST_F(FieldTest, LeftPressInTheFieldMovesTheCursor) {
  // Column 14 is the fourth cell, so Z overwrites d.
  fe.Click(5, 14);
  fe.Type("Z");
  fe.Key(kKeyEnter);
  Run("abcdef");
  EXPECT_EQ(text, "abcZef");
  EXPECT_EQ(row, 5);
  EXPECT_EQ(col, 11);
}

// The exit code is 1000, 1001 or 1002 for left, right or middle. A right press ends the field even
// inside it.
TEST_F(FieldTest, PressesOutsideOrOfOtherButtonsEndWithTheirCell) {
  struct Case {
    int row, col, button, exit;
  } cases[] = {{7, 40, kButtonLeft, 1000},
               {5, 12, kButtonRight, 1001},
               {1, 1, kButtonMiddle, 1002},
               {5, 17, kButtonLeft, 1000}};  // just past the last cell
  for (const Case& c : cases) {
    // The previous case left its pressed cell here, which would move the field.
    row = 5;
    col = 11;
    fe.Click(c.row, c.col, c.button);
    Run("abcdef");
    EXPECT_EQ(exitKey, c.exit);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(col, c.col);
    EXPECT_EQ(text, "abcdef");
    fe.script.clear();  // the release is left over
  }
}

TEST_F(FieldTest, AKeyAlreadyWaitingIsTakenFirst) {
  // Goes to the console itself rather than the front end's script, and still comes before the
  // scripted Enter.
  FeedKey(con, 'q', 0);
  fe.Key(kKeyEnter);
  Run("   ");
  EXPECT_EQ(text, "q  ");
}

}  // namespace
