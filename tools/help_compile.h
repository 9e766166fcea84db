// Compiling a help document into the bytes of a help file, and reading a
// help file back into a document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/files.h"
#include "help_source.h"

// The help file of a document, following every writer rule: packed images,
// link blocks in key order, dataOffset by the sum rule, reserved word 0.
// False (with a message) when the document cannot be a help file.
bool CompileHelpFile(const HelpDocument& doc, std::vector<uint8_t>& bytes, std::string& error);

// Reads every screen of a help file through the checked reader and draws
// each image into its own cells. False with a message when the file cannot be
// read; a file that breaks the writer rules still reads as far as it can.
bool ReadHelpDocument(Files& files, const std::string& path, HelpDocument& doc, std::string& error);

// Writes bytes as the whole of a file through the file layer: into a new
// file beside it, synced, then renamed into its place (keeping an existing
// file's permissions), so that a failure leaves the old file as it was.
bool WriteWholeFile(Files& files, const std::string& path, const std::vector<uint8_t>& bytes);
// Reads a whole file through the file layer; a file longer than maxBytes is
// refused ("File too large") before anything is read.
bool ReadWholeFile(Files& files, const std::string& path, std::vector<uint8_t>& bytes,
                   int64_t maxBytes);
// The most a help source may hold: far beyond any real one.
constexpr int64_t kLargestHelpSource = int64_t{64} << 20;
