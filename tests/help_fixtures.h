// Small help files built in tests: screens given as rows of text, packed and
// laid out as the writer lays them out, with raw bytes where a test wants a
// damaged file.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/help_format.h"

struct FixtureScreen {
  int height = 1;
  int width = 1;
  std::vector<std::string> text;  // rows, cut or padded with blanks to width
  uint8_t attr = 7;
  std::vector<LinkEntry> links;  // in file order
  std::string title;
  // When set, written instead of the packed image or the link block; the
  // screen record's lengths follow them.
  std::optional<std::vector<uint8_t>> rawImage;
  std::optional<std::vector<uint8_t>> rawLinks;
};

inline FixtureScreen TextScreen(int height, int width, std::vector<std::string> text,
                                std::vector<LinkEntry> links = {}, uint8_t attr = 7) {
  FixtureScreen s;
  s.height = height;
  s.width = width;
  s.text = std::move(text);
  s.links = std::move(links);
  s.attr = attr;
  return s;
}

// The cells of a screen, row by row.
inline CellBuffer FixtureCells(const FixtureScreen& s) {
  CellBuffer cells;
  for (int r = 0; r < s.height; ++r) {
    std::string row = r < static_cast<int>(s.text.size()) ? s.text[static_cast<size_t>(r)] : "";
    row.resize(static_cast<size_t>(s.width), ' ');
    for (unsigned char ch : row) cells.push_back(MakeCell(ch, s.attr));
  }
  return cells;
}

inline std::vector<uint8_t> BuildHelpFile(const std::vector<FixtureScreen>& screens) {
  std::vector<uint8_t> header = {'V', 'Q', 'M', static_cast<uint8_t>(screens.size()), 0, 0};
  std::vector<uint8_t> table, data;
  uint32_t offset = static_cast<uint32_t>(kHeaderBytes + kScreenEntryBytes * screens.size());
  for (const FixtureScreen& s : screens) {
    std::vector<uint8_t> image = s.rawImage ? *s.rawImage : PackCells(FixtureCells(s));
    std::vector<uint8_t> links = s.rawLinks ? *s.rawLinks : BuildLinkBlock(s.links);
    ScreenEntry e = BlankScreenEntry();
    e.imageLength = static_cast<uint16_t>(image.size());
    e.linkBytes = static_cast<uint16_t>(links.size());
    e.size = SizeWord(s.height, s.width);
    e.dataOffset = offset;
    SetTitle(e, s.title);
    uint8_t raw[kScreenEntryBytes];
    EncodeScreenEntry(e, raw);
    table.insert(table.end(), raw, raw + kScreenEntryBytes);
    data.insert(data.end(), image.begin(), image.end());
    data.insert(data.end(), links.begin(), links.end());
    offset += static_cast<uint32_t>(image.size() + links.size());
  }
  header.insert(header.end(), table.begin(), table.end());
  header.insert(header.end(), data.begin(), data.end());
  return header;
}

// Offset of a screen record (screens count from 1).
inline size_t ScreenRecordOffset(int screen) {
  return kHeaderBytes + static_cast<size_t>(kScreenEntryBytes) * static_cast<size_t>(screen - 1);
}

// A path in the temporary directory for this process alone, so that tests
// run side by side never share a file.
inline std::string FixturePath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("scribox-" + std::to_string(getpid()) + "-" + name))
      .string();
}

// Writes the bytes to FixturePath(name); returns the path. The files go
// when the process ends.
inline std::string WriteFixture(const std::string& name, const std::vector<uint8_t>& bytes) {
  struct Written {
    std::vector<std::string> paths;
    ~Written() {
      std::error_code ignored;
      for (const std::string& p : paths) std::filesystem::remove(p, ignored);
    }
  };
  static Written written;
  std::string path = FixturePath(name);
  if (std::find(written.paths.begin(), written.paths.end(), path) == written.paths.end())
    written.paths.push_back(path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// An own help file whose screen n reads "Help n", 3 rows by 20 columns.
inline std::string OwnHelpFile(int screens) {
  std::vector<FixtureScreen> list;
  for (int n = 1; n <= screens; ++n)
    list.push_back(TextScreen(3, 20, {"", "Help " + std::to_string(n)}));
  return WriteFixture("own" + std::to_string(screens) + ".hlp", BuildHelpFile(list));
}
