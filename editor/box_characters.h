// The box-drawing characters of code page 437 (codes 179 to 218) described
// by their four arms, and the joining rule that picks the character joining
// a set of arms. Line drawing writes what the rule picks; its junction table
// is computed from these arms, never typed in.
#pragma once

#include <array>
#include <cstdint>

enum ArmStyle : uint8_t { kArmNone = 0, kArmSingle = 1, kArmDouble = 2 };

struct BoxArms {
  uint8_t left = kArmNone, up = kArmNone, right = kArmNone, down = kArmNone;
};

constexpr int kFirstBoxChar = 179;
constexpr int kLastBoxChar = 218;

// Junction index bits: each direction gives its single or its double value.
enum JunctionBits : int {
  kLeftSingle = 1, kLeftDouble = 2,
  kUpSingle = 4, kUpDouble = 8,
  kRightSingle = 16, kRightDouble = 32,
  kDownSingle = 64, kDownDouble = 128,
};
constexpr int kJunctionTableSize = 257;  // indexes 0..256; only 81 of them are reachable
using JunctionTable = std::array<int, kJunctionTableSize>;

// The arms of a box character; false (and no arms) for any other code.
bool BoxCharArms(int ch, BoxArms& arms);
int JunctionIndex(const BoxArms& arms);
// The arms an index stands for; false when a direction has both its values.
bool ArmsOfIndex(int index, BoxArms& arms);
// The joining rule: a blank for no arm, the straight line through the cell
// for one arm, else the box character with exactly these arms, the
// horizontal ones in the left arm's style (else the right's) and the
// vertical ones in the up arm's style (else the down's).
int JoiningChar(const BoxArms& arms);
// Every reachable index mapped by the joining rule; the rest stay 0.
JunctionTable MakeJunctionTable();
