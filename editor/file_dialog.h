// The file selection dialog: pick a file from a directory listing, walk to
// other directories, or type a name, a path or a wildcard pattern. There is
// one tree rooted at "/"; directories are shown and returned ending in "/".
#pragma once

#include <string>
#include <vector>

struct Editor;

inline constexpr char kFileDialogError1[] = "/error1/";  // the first directory cannot be read
inline constexpr char kFileDialogError[] = "/error/";    // a later one cannot; see the error number

// directory (in/out): replaced by the remembered directory on entry; on
// return the directory the result belongs to. pattern (in/out): the
// listing's pattern; one typed by the user replaces it. Returns a file name
// to join to the directory, "" for a cancel, or one of the error markers.
std::string SelectFile(Editor& ed, std::string& directory, std::string& pattern,
                       const std::string& title);

// Listing texts 12 characters wide, one per name, all different, so that
// names too long for the column can still be told apart. A directory name
// ends in "/" and keeps it.
std::vector<std::string> FitListNames(const std::vector<std::string>& names, size_t width = 12);
// An absolute directory ending in "/" with "." and ".." taken out.
std::string NormalizeDirectory(const std::string& directory);
