// Checking a help file against the format and its writer's rules, reporting
// every fault with its screen and byte offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class Fault {
  kSignature,          // not "VQM"
  kScreenCount,        // N is 0
  kReserved,           // reserved word not 0
  kTableShort,         // the file ends inside the header or table
  kDataOffset,         // dataOffset differs from the sum rule
  kDataShort,          // the file ends inside a screen's data
  kTrailingBytes,      // bytes after the last screen's data
  kBadSize,            // height or width 0
  kTooLarge,           // larger than any display (50 x 80)
  kImageTooLong,       // more than 3 bytes per cell
  kNoStartAttribute,   // the stream does not start with 255, a
  kTruncatedCode,      // a code cut off by the end of the image
  kRedundantAttribute, // a 255 code that changes nothing
  kRunNotMaximal,      // equal cells split over codes where one would do
  kShortRunCode,       // a 254 code for a run of 1 to 4
  kLongRunBytes,       // a run of 5 or more as single bytes
  kReservedChar,       // character 254 or 255 drawn as an image cell
  kCellCount,          // cells drawn differ from height x width
  kLinkBytes,          // linkBytes does not fit the link count
  kLinksUnsorted,      // not in ascending row x 256 + startCol
  kLinkOutside,        // link with its markers not inside the image
  kBadTarget,          // target outside 1..N
  kSelfTarget,         // target is the link's own screen
  kMissingMarker,      // no 17 before or no 16 after the link text
};

struct Problem {
  Fault fault;
  int screen = 0;  // 0 for the file as a whole
  int64_t offset = 0;
  std::string message;
};

std::vector<Problem> CheckHelpFile(const uint8_t* bytes, size_t length);
// "screen 3, offset 1234: ..." or "offset 0: ..." for the file as a whole.
std::string ProblemText(const Problem& p);
