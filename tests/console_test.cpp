#include "common/console.h"

#include <gtest/gtest.h>

#include "common/headless_frontend.h"

TEST(Console, PrintAtWrapsAndStopsAtTheEnd) {
  HeadlessFrontend fe;
  Console con;
  ConsoleInit(con, &fe);
  PrintAt(con, "abc", 1, 79, 30);
  EXPECT_EQ(DisplayText(con, 1, 79, 2), "ab");
  EXPECT_EQ(CellAt(con, 2, 1, false), 'c');
  EXPECT_EQ(CellAt(con, 2, 1, true), 30);
  PrintAt(con, "xyz", 25, 80, 7);  // only the last cell exists
  EXPECT_EQ(CellAt(con, 25, 80, false), 'x');
}
