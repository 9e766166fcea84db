// The yes/no dialogs that guard commands that could lose work.
#pragma once

struct Editor;

// "Save changes before continuing?" Yes stores and reloads the current
// screen; true means the caller may go on (Yes with a good store, or No).
bool ConfirmSave(Editor& ed, int current);
// "Do you really want to clear this screen?" true for Yes.
bool ConfirmClear(Editor& ed);
