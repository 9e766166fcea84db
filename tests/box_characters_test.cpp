// The joining rule of line drawing, checked against the arms of the 40 box
// characters written out here on their own, from their glyphs.
#include <gtest/gtest.h>

#include <string>

#include "editor/box_characters.h"

namespace {

// Code, then the left, up, right and down arms: '-' none, 's' single, 'd' double.
struct GlyphArms {
  int code;
  const char* arms;
};

constexpr GlyphArms kGlyphs[40] = {
    {179, "-s-s"}, {180, "ss-s"}, {181, "ds-s"}, {182, "sd-d"}, {183, "s--d"}, {184, "d--s"},
    {185, "dd-d"}, {186, "-d-d"}, {187, "d--d"}, {188, "dd--"}, {189, "sd--"}, {190, "ds--"},
    {191, "s--s"}, {192, "-ss-"}, {193, "sss-"}, {194, "s-ss"}, {195, "-sss"}, {196, "s-s-"},
    {197, "ssss"}, {198, "-sds"}, {199, "-dsd"}, {200, "-dd-"}, {201, "--dd"}, {202, "ddd-"},
    {203, "d-dd"}, {204, "-ddd"}, {205, "d-d-"}, {206, "dddd"}, {207, "dsd-"}, {208, "sds-"},
    {209, "d-ds"}, {210, "s-sd"}, {211, "-ds-"}, {212, "-sd-"}, {213, "--ds"}, {214, "--sd"},
    {215, "sdsd"}, {216, "dsds"}, {217, "ss--"}, {218, "--ss"},
};

// The glyph table as drawn: 180 is ┤, left single, up single, down single.
const char* GlyphOf(int code) {
  for (const GlyphArms& g : kGlyphs)
    if (g.code == code) return g.arms;
  return nullptr;
}

constexpr char kStyle[3] = {'-', 's', 'd'};

// Every code is listed once, and the code's own table agrees with the glyphs.
TEST(BoxCharacters, ArmsOfTheFortyCharactersMatchTheirGlyphs) {
  for (int code = kFirstBoxChar; code <= kLastBoxChar; ++code) {
    const char* glyph = GlyphOf(code);
    ASSERT_NE(glyph, nullptr) << code;
    BoxArms arms;
    ASSERT_TRUE(BoxCharArms(code, arms)) << code;
    std::string got{kStyle[arms.left], kStyle[arms.up], kStyle[arms.right], kStyle[arms.down]};
    EXPECT_EQ(got, glyph) << code;
  }
  BoxArms arms;
  EXPECT_FALSE(BoxCharArms(178, arms));
  EXPECT_FALSE(BoxCharArms(219, arms));
  EXPECT_FALSE(BoxCharArms('-', arms));
}

// For each of the 81 arm sets: the character the table gives has arms in
// exactly the directions asked (one arm: the line straight through), every
// horizontal arm in the left arm's style, or the right's without a left arm,
// and every vertical arm in the up arm's style, or the down's.
TEST(BoxCharacters, JunctionTableFollowsTheJoiningRuleForAll81ArmSets) {
  JunctionTable table = MakeJunctionTable();
  int reached = 0;
  for (int left = 0; left < 3; ++left)
    for (int up = 0; up < 3; ++up)
      for (int right = 0; right < 3; ++right)
        for (int down = 0; down < 3; ++down) {
          // The index as the bits give it, worked out here by hand.
          int index = (left ? (left == 1 ? 1 : 2) : 0) + (up ? (up == 1 ? 4 : 8) : 0) +
                      (right ? (right == 1 ? 16 : 32) : 0) + (down ? (down == 1 ? 64 : 128) : 0);
          std::string asked{kStyle[left], kStyle[up], kStyle[right], kStyle[down]};
          SCOPED_TRACE("arms " + asked + " index " + std::to_string(index));
          ++reached;
          int ch = table[static_cast<size_t>(index)];
          int count = (left > 0) + (up > 0) + (right > 0) + (down > 0);
          if (count == 0) {
            EXPECT_EQ(ch, ' ');
            continue;
          }
          const char* glyph = GlyphOf(ch);
          ASSERT_NE(glyph, nullptr) << "not a box character: " << ch;
          std::string want = asked;
          if (count == 1) {
            want = "----";
            if (left || right)
              want[0] = want[2] = kStyle[left + right];
            else
              want[1] = want[3] = kStyle[up + down];
          } else {
            char horizontal = kStyle[left ? left : right];
            char vertical = kStyle[up ? up : down];
            if (left) want[0] = horizontal;
            if (right) want[2] = horizontal;
            if (up) want[1] = vertical;
            if (down) want[3] = vertical;
          }
          EXPECT_EQ(std::string(glyph), want) << "character " << ch;
        }
  EXPECT_EQ(reached, 81);
}

TEST(BoxCharacters, UnreachableIndexesStayZero) {
  JunctionTable table = MakeJunctionTable();
  for (int index : {3, 12, 15, 48, 192, 255, 256}) EXPECT_EQ(table[static_cast<size_t>(index)], 0) << index;
}

// The examples the joining rule is usually explained with.
TEST(BoxCharacters, WorkedExamples) {
  JunctionTable table = MakeJunctionTable();
  struct Case {
    int index, ch;
  } cases[] = {
      {kLeftSingle | kRightDouble, 196},
      {kUpDouble | kDownSingle, 186},
      {kLeftSingle | kUpDouble | kRightDouble | kDownDouble, 215},
      {kLeftSingle | kDownSingle, 191},
      {kUpDouble | kLeftSingle | kRightSingle, 208},
      {kRightDouble, 205},
      {kDownSingle, 179},
      {0, ' '},
  };
  for (const Case& c : cases) EXPECT_EQ(table[static_cast<size_t>(c.index)], c.ch) << c.index;
}

TEST(BoxCharacters, IndexAndArmsRoundTrip) {
  for (int index = 0; index <= 255; ++index) {
    BoxArms arms;
    if (!ArmsOfIndex(index, arms)) continue;
    EXPECT_EQ(JunctionIndex(arms), index);
  }
}

}  // namespace
