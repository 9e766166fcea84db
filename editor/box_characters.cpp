#include "editor/box_characters.h"

#include <cstddef>

namespace {

constexpr uint8_t n = kArmNone, s = kArmSingle, d = kArmDouble;

// Left, up, right, down of codes 179..218.
constexpr BoxArms kBoxArms[kLastBoxChar - kFirstBoxChar + 1] = {
    {n, s, n, s}, {s, s, n, s}, {d, s, n, s}, {s, d, n, d}, {s, n, n, d},  // 179-183
    {d, n, n, s}, {d, d, n, d}, {n, d, n, d}, {d, n, n, d}, {d, d, n, n},  // 184-188
    {s, d, n, n}, {d, s, n, n}, {s, n, n, s}, {n, s, s, n}, {s, s, s, n},  // 189-193
    {s, n, s, s}, {n, s, s, s}, {s, n, s, n}, {s, s, s, s}, {n, s, d, s},  // 194-198
    {n, d, s, d}, {n, d, d, n}, {n, n, d, d}, {d, d, d, n}, {d, n, d, d},  // 199-203
    {n, d, d, d}, {d, n, d, n}, {d, d, d, d}, {d, s, d, n}, {s, d, s, n},  // 204-208
    {d, n, d, s}, {s, n, s, d}, {n, d, s, n}, {n, s, d, n}, {n, n, d, s},  // 209-213
    {n, n, s, d}, {s, d, s, d}, {d, s, d, s}, {s, s, n, n}, {n, n, s, s},  // 214-218
};

bool SameArms(const BoxArms& a, const BoxArms& b) {
  return a.left == b.left && a.up == b.up && a.right == b.right && a.down == b.down;
}

// The two bits of one direction: none, single or double, or 3 for both.
uint8_t ArmOf(int index, int singleBit) {
  bool single = (index & singleBit) != 0, dbl = (index & (singleBit * 2)) != 0;
  return static_cast<uint8_t>((single ? kArmSingle : 0) | (dbl ? kArmDouble : 0));
}

int Bits(uint8_t arm, int singleBit) {
  return arm == kArmSingle ? singleBit : arm == kArmDouble ? singleBit * 2 : 0;
}

}  // namespace

bool BoxCharArms(int ch, BoxArms& arms) {
  if (ch < kFirstBoxChar || ch > kLastBoxChar) {
    arms = BoxArms{};
    return false;
  }
  arms = kBoxArms[ch - kFirstBoxChar];
  return true;
}

int JunctionIndex(const BoxArms& arms) {
  return Bits(arms.left, kLeftSingle) + Bits(arms.up, kUpSingle) + Bits(arms.right, kRightSingle) +
         Bits(arms.down, kDownSingle);
}

bool ArmsOfIndex(int index, BoxArms& arms) {
  arms = BoxArms{};
  if (index < 0 || index > 255) return false;
  BoxArms a{ArmOf(index, kLeftSingle), ArmOf(index, kUpSingle), ArmOf(index, kRightSingle),
            ArmOf(index, kDownSingle)};
  if (a.left > kArmDouble || a.up > kArmDouble || a.right > kArmDouble || a.down > kArmDouble)
    return false;
  arms = a;
  return true;
}

int JoiningChar(const BoxArms& arms) {
  int count = (arms.left != n) + (arms.up != n) + (arms.right != n) + (arms.down != n);
  if (count == 0) return ' ';
  BoxArms want = arms;
  if (count == 1) {
    // A lone arm is drawn as the straight line through the cell.
    if (arms.left != n || arms.right != n)
      want.left = want.right = static_cast<uint8_t>(arms.left | arms.right);
    else
      want.up = want.down = static_cast<uint8_t>(arms.up | arms.down);
  } else {
    uint8_t horizontal = arms.left != n ? arms.left : arms.right;
    uint8_t vertical = arms.up != n ? arms.up : arms.down;
    if (want.left != n) want.left = horizontal;
    if (want.right != n) want.right = horizontal;
    if (want.up != n) want.up = vertical;
    if (want.down != n) want.down = vertical;
  }
  for (int ch = kFirstBoxChar; ch <= kLastBoxChar; ++ch)
    if (SameArms(kBoxArms[ch - kFirstBoxChar], want)) return ch;
  return ' ';  // unreachable: the 40 characters cover every shape in every style pair
}

JunctionTable MakeJunctionTable() {
  JunctionTable table{};
  for (int index = 0; index <= 255; ++index) {
    BoxArms arms;
    if (ArmsOfIndex(index, arms)) table[static_cast<std::size_t>(index)] = JoiningChar(arms);
  }
  return table;
}
