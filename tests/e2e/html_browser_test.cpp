// The HTML pages of a help file in a real browser (headless Chromium): every
// anchor of every page leads to a page that exists, and a screenshot shows
// the PC colours in the cells where the help file has them.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/tmux_session.h"
#include "tools/help_compile.h"
#include "tools/help_html.h"

namespace {

namespace fs = std::filesystem;

// Exactly one of the two is filled in what FindChromium returns, so an empty binary is the whole
// test for a browser that can't be used.
struct Browser {
  std::string binary;
  std::string why;  // why it cannot start, when binary is empty
};

// Holds the switches common to every run; RunChromium appends the mode and the page address after
// them. Hiding the scrollbars keeps them out of the screenshots, whose pixels are read by cell
// position.
std::vector<std::string> ChromiumArgs(const std::string& binary, const std::string& profile) {
  std::vector<std::string> args = {binary,          "--headless",
                                   "--disable-gpu", "--disable-quic",
                                   "--no-first-run", "--disable-background-networking",
                                   "--disable-component-update", "--disable-sync",
                                   "--hide-scrollbars", "--user-data-dir=" + profile};
  if (geteuid() == 0) args.push_back("--no-sandbox");  // root cannot use the sandbox
  return args;
}

// A fresh profile per run, so no state passes between runs or processes.
std::string FreshProfile() {
  // mkdtemp replaces the X's in place, so the name must be a writable array and not a literal. The
  // returned string is a copy, and it is empty when no directory could be made.
  char name[] = "/tmp/scribox-chromium-XXXXXX";
  return mkdtemp(name) != nullptr ? name : "";
}

// Waits for the browser to exit before deleting its profile, which is in use until then. Each call
// has its own profile, so several threads may call this at once.
e2e::CommandResult RunChromium(const std::string& binary, std::vector<std::string> extra) {
  std::string profile = FreshProfile();
  std::vector<std::string> args = ChromiumArgs(binary, profile);
  args.insert(args.end(), extra.begin(), extra.end());
  e2e::CommandResult result = e2e::RunProgram(args);
  fs::remove_all(profile);
  return result;
}

// An installed browser may still fail to start, so after looking it up this loads a small page and
// looks for the page's element in the dumped DOM. The scratch directory must already exist.
Browser FindChromium(const fs::path& scratch) {
  e2e::CommandResult which = e2e::RunProgram({"sh", "-c", "command -v chromium"});
  // Keeps the first line without its newline. When there is no newline, find gives npos and substr
  // takes the whole output.
  std::string binary = which.output.substr(0, which.output.find('\n'));
  if (which.status != 0 || binary.empty()) return {"", "chromium is not installed (scripts/install-deps installs it)"};
  // The temporary stream closes at the end of this statement, so the page is completely written
  // before the browser opens it.
  std::ofstream(scratch / "probe.html") << "<p id=\"probe\">ready</p>";
  e2e::CommandResult probe = RunChromium(binary, {"--dump-dom", "file://" + (scratch / "probe.html").string()});
  if (probe.output.find("id=\"probe\"") == std::string::npos)
    return {"", "chromium did not start (status " + std::to_string(probe.status) + ")"};
  return {binary, ""};
}

// Returns the link targets in page order with duplicates kept; the keystroke test relies on that
// order for its first link. The pattern can't run past the end of a tag, and it expects double
// quotes: <a class="x" href="screen-2.html"> gives screen-2.html.
std::vector<std::string> Anchors(const std::string& dom) {
  std::vector<std::string> hrefs;
  static const std::regex anchor("<a [^>]*href=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), anchor); it != std::sregex_iterator(); ++it)
    hrefs.push_back((*it)[1]);
  return hrefs;
}

struct Rgb {
  int r, g, b;
};

// Fills pixels with three bytes each, red, green, blue, row after row from the top without
// padding. On false the outputs must not be used, as pixels may already have been resized.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format has to be set before PNG_IMAGE_SIZE, which computes the buffer size from it: width
  // * height * 3 here.
  image.format = PNG_FORMAT_RGB;
  pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return false;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

// Indexed by colour number: bit 0 is blue, bit 1 green, bit 2 red, each worth 0xaa, and bit 3 adds
// 0x55 to all three. Colour 6 is the exception, with green at 0x55, which makes it brown.
constexpr Rgb kPalette[16] = {{0, 0, 0},          {0, 0, 0xaa},       {0, 0xaa, 0},       {0, 0xaa, 0xaa},
                              {0xaa, 0, 0},       {0xaa, 0, 0xaa},    {0xaa, 0x55, 0},    {0xaa, 0xaa, 0xaa},
                              {0x55, 0x55, 0x55}, {0x55, 0x55, 0xff}, {0x55, 0xff, 0x55}, {0x55, 0xff, 0xff},
                              {0xff, 0x55, 0x55}, {0xff, 0x55, 0xff}, {0xff, 0xff, 0x55}, {0xff, 0xff, 0xff}};

class HtmlInBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/scribox-html-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
    // Needs dir to be set, since the probe page is written there. A skip here leaves out the test
    // body, but TearDown still runs and removes the directory.
    browser = FindChromium(dir);
    if (browser.binary.empty()) GTEST_SKIP() << "Chromium cannot start: " << browser.why;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writes the pages of a built help file into its own directory.
  fs::path Publish(const std::string& helpFile, const std::string& name) {
    fs::path out = dir / name;
    e2e::CommandResult r =
        e2e::RunProgram({e2e::BinaryPath("tools/hlptool"), "html", helpFile, "-o", out.string()});
    // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_EQ(r.status, 0) << r.output;
    return out;
  }

  fs::path dir;
  Browser browser;
};

TEST_F(HtmlInBrowser, EveryAnchorOfEveryPageLeadsToAPageThatExists) {
  for (const auto& [file, name] : {std::pair{e2e::BinaryPath("help/demo.hlp"), "demo"},
                                   std::pair{e2e::BinaryPath("editor/SCRIBOX.HLP"), "scribox"}}) {
    SCOPED_TRACE(name);
    fs::path out = Publish(file, name);
    std::vector<fs::path> pages;
    for (const auto& e : fs::directory_iterator(out)) pages.push_back(e.path());
    // Directory order is unspecified; sorting makes the order of the failure messages repeatable.
    std::sort(pages.begin(), pages.end());
    // Without this, a run that produced no pages would pass, as the loops below would have nothing
    // to check.
    ASSERT_GT(pages.size(), 2u);
    // The pages as the browser builds them, a few browsers at a time.
    std::vector<std::string> doms(pages.size());
    // Each page gets its own browser process, so this bounds how many run together: 30 pages would
    // go as 12, 12 and 6.
    const size_t kAtOnce = 12;
    for (size_t first = 0; first < pages.size(); first += kAtOnce) {
      std::vector<std::thread> running;
      for (size_t i = first; i < std::min(first + kAtOnce, pages.size()); ++i)
        running.emplace_back([&, i] {
          // Each thread writes only its own element of the presized vector, so no lock is needed.
          // The index is captured by value because the loop changes it, and the joins come before
          // doms is read.
          doms[i] = RunChromium(browser.binary, {"--dump-dom", "file://" + pages[i].string()}).output;
        });
      for (std::thread& t : running) t.join();
    }
    // Collects the targets of all pages, because a page counts as reached whichever page links to
    // it.
    std::set<std::string> reached;
    for (size_t i = 0; i < pages.size(); ++i) {
      std::vector<std::string> hrefs = Anchors(doms[i]);
      EXPECT_FALSE(hrefs.empty()) << pages[i];
      for (const std::string& href : hrefs) {
        EXPECT_TRUE(fs::exists(out / href)) << pages[i] << " -> " << href;
        reached.insert(href);
      }
    }
    // The index reaches every screen, and every screen the index.
    for (const fs::path& page : pages) EXPECT_TRUE(reached.count(page.filename().string())) << page;
  }
}

// Takes the expected colours from the help file's own cells and compares them with the pixels the
// browser drew for the same cells.
TEST_F(HtmlInBrowser, AScreenshotShowsTheCellColours) {
  const std::string helpFile = e2e::BinaryPath("help/demo.hlp");
  fs::path out = Publish(helpFile, "demo");
  Files files;
  HelpDocument doc;
  std::string error;
  ASSERT_TRUE(ReadHelpDocument(files, helpFile, doc, error)) << error;
  // The demo's colour page: a partial screen with swatches of every background.
  const int s = 2;
  const DocScreen& screen = doc.screens[s - 1];
  // A screen of full width would leave no margin beside it for the black check at the end.
  ASSERT_LT(screen.width, 80);
  const fs::path shot = dir / "shot.png";
  e2e::CommandResult r = RunChromium(browser.binary, {"--window-size=800,560", "--screenshot=" + shot.string(),
                                                      "file://" + (out / HtmlScreenFile(s)).string()});
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  ASSERT_TRUE(ReadPng(shot.string(), width, height, pixels)) << r.output;
  ASSERT_EQ(width, 800);
  // Row and column count from 1. In an 800 pixel wide image, pixel(1, 1) reads x 5, y 10, which is
  // byte (10 * 800 + 5) * 3 = 24015.
  auto pixel = [&](int row, int col) {
    // The middle of a 10 by 20 pixel cell.
    size_t at = (static_cast<size_t>((row - 1) * 20 + 10) * static_cast<size_t>(width) + static_cast<size_t>((col - 1) * 10 + 5)) * 3;
    return Rgb{pixels[at], pixels[at + 1], pixels[at + 2]};
  };
  // Two different palette colours differ by at least 0x55 (85) in some channel, so a tolerance of
  // 8 can't take one for another.
  auto near = [](Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
  };
  // Centres the screen on the 25 by 80 display, counting from 1: a width of 40 gives left = 21.
  // With an odd remainder the spare cell falls to the right or below.
  const int top = (25 - screen.height) / 2 + 1, left = (80 - screen.width) / 2 + 1;
  std::set<int> colours;
  int checked = 0;
  for (int r0 = 1; r0 <= screen.height; ++r0)
    for (int c0 = 1; c0 <= screen.width; ++c0) {
      uint16_t cell = screen.cells[static_cast<size_t>((r0 - 1) * screen.width + (c0 - 1))];
      // A blank cell shows its background alone, a full block its foreground.
      const uint8_t attr = CellAttr(cell);
      if (attr & 128) continue;  // blinking: either phase may be on the screenshot
      // The low four bits of the attribute are the foreground, the next three the background: 31
      // gives 1 for a blank and 15 for a full block. Other characters are skipped, since the
      // middle of their cell may show either colour.
      int colour;
      if (CellChar(cell) == ' ')
        colour = (attr >> 4) & 7;
      else if (CellChar(cell) == 219)
        colour = attr & 15;
      else
        continue;
      Rgb want = kPalette[colour];
      Rgb got = pixel(top + r0 - 1, left + c0 - 1);
      EXPECT_TRUE(near(got, want)) << "cell " << top + r0 - 1 << "," << left + c0 - 1 << ": " << got.r << ","
                                   << got.g << "," << got.b;
      colours.insert(colour);
      ++checked;
    }
  // These two guard against a pass in which nearly all cells were skipped.
  EXPECT_GE(colours.size(), 8u);  // the swatches
  EXPECT_GT(checked, 100);
  // Around the centred image the display is black.
  EXPECT_TRUE(near(pixel(1, 1), kPalette[0]));
  EXPECT_TRUE(near(pixel(25, 80), kPalette[0]));
  EXPECT_TRUE(near(pixel(top + 1, left - 1), kPalette[0]));
}

// Follows one file from typing in the editor through hlptool to the browser. The inner block ends
// the terminal session before the saved file is published.
TEST_F(HtmlInBrowser, AFileMadeByKeystrokesShowsItsColoursAndFollowsItsLink) {
  {
    e2e::TmuxSession t(80, 25);
    ASSERT_TRUE(t.Start("cd " + e2e::ShellQuote(dir.string()) + " && exec " +
                        e2e::ShellQuote(e2e::BinaryPath("editor/scribox"))));
    // Space is sent only once the title is on the screen; the blank screen after it shows that the
    // editor is ready for typing. The later waits hold back keys in the same way.
    ASSERT_TRUE(t.WaitUntil([](const std::string& screen) { return !e2e::Blank(screen); })) << t.Capture();
    t.SendKey("Space");  // past the title screen
    ASSERT_TRUE(t.WaitUntil(e2e::Blank)) << t.Capture();
    // Light grey on blue from the colour chart (one Right from 7).
    t.SendKey("M-c");
    ASSERT_TRUE(t.WaitForText("\u263c")) << t.Capture();
    t.SendKey("Right");
    t.SendKey("Enter");
    ASSERT_TRUE(t.WaitForTextGone("\u263c")) << t.Capture();
    // In columns, the blanks are 1, 6 and 11 and "Next" is 2 to 5. The last blank is the cell
    // whose colour is read at the end.
    t.SendText(" Next page ");
    ASSERT_TRUE(t.WaitForText(" Next page")) << t.Capture();
    t.SendKey("M-n");
    ASSERT_TRUE(t.WaitForText("Name of screen file to save?")) << t.Capture();
    t.SendText("made");
    t.SendKey("Enter");
    ASSERT_TRUE(t.WaitUntil(e2e::Blank)) << t.Capture();
    t.SendText("Second");
    ASSERT_TRUE(t.WaitForText("Second")) << t.Capture();
    t.SendKey("PPage");
    ASSERT_TRUE(t.WaitForText(" Next page")) << t.Capture();
    // A link over "Next", to screen 2: its markers take the blanks around it.
    t.SendKey("C-Home");
    t.SendKey("M-h");
    for (int i = 0; i < 3; ++i) t.SendKey("Right");
    t.SendKey("Enter");
    ASSERT_TRUE(t.WaitForText("select a screen to link with")) << t.Capture();
    // Accepts the first entry offered, which is screen 2 because the picker leaves out the current
    // screen.
    t.SendKey("Enter");
    ASSERT_TRUE(t.WaitForText("\u25c4Next\u25ba")) << t.Capture();
    // Saving first lets Alt+Q quit without the question about unsaved changes, which nothing here
    // would answer.
    t.SendKey("M-s");
    t.SendKey("M-q");
    ASSERT_TRUE(t.WaitForExit()) << t.Capture();
  }
  fs::path out = Publish((dir / "made.hlp").string(), "made");
  std::string dom = RunChromium(browser.binary, {"--dump-dom", "file://" + (out / "screen-1.html").string()}).output;
  std::vector<std::string> hrefs = Anchors(dom);
  ASSERT_FALSE(hrefs.empty()) << dom;
  EXPECT_EQ(hrefs[0], "screen-2.html");
  // The link's text must be the bare word, without the editor's marker characters.
  EXPECT_NE(dom.find(">Next</a>"), std::string::npos) << dom;
  for (const std::string& href : hrefs) EXPECT_TRUE(fs::exists(out / href)) << href;

  const fs::path shot = dir / "made.png";
  // The result is not checked here: if no screenshot was written, ReadPng below fails.
  RunChromium(browser.binary, {"--window-size=800,560", "--screenshot=" + shot.string(),
                               "file://" + (out / "screen-1.html").string()});
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  ASSERT_TRUE(ReadPng(shot.string(), width, height, pixels));
  auto pixel = [&](int row, int col) {
    size_t at = (static_cast<size_t>((row - 1) * 20 + 10) * static_cast<size_t>(width) +
                 static_cast<size_t>((col - 1) * 10 + 5)) * 3;
    return Rgb{pixels[at], pixels[at + 1], pixels[at + 2]};
  };
  // The blank after "page" was typed in light grey on blue; beyond it the
  // screen is black.
  Rgb typed = pixel(1, 11), beyond = pixel(1, 40);
  // A blank shows only its background, here colour 1 of the palette. The match is exact, without
  // the tolerance of the test above.
  EXPECT_TRUE(typed.r == 0 && typed.g == 0 && typed.b == 0xaa) << typed.r << "," << typed.g << "," << typed.b;
  EXPECT_TRUE(beyond.r == 0 && beyond.g == 0 && beyond.b == 0) << beyond.r << "," << beyond.g << "," << beyond.b;
}

}  // namespace
