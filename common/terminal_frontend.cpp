// The ncursesw front end: filled in by the terminal work.
