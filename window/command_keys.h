// The keys of the window's commands, besides the close button's Alt+C:
// each presses its button or triggers its menu item, so it runs exactly
// what a click runs, errors and error box included. No caption changes;
// the picture's menu shows its items' keys.
//
//   Ctrl+S          "save image"
//   F5, Ctrl+R      "draw spiral"
//   Ctrl+Shift+S    "Save picture as…"
//   Ctrl+O          "Open drawings from picture…"
//   Ctrl+C          "Copy picture", while the picture has the focus
//   Ctrl+Shift+C    "Copy picture", wherever the focus is
//   Menu, Shift+F10 the picture's menu, at the picture, wherever the focus is
//   Ctrl+Q, Ctrl+W  the close button
#pragma once

class TForm1;

// Binds the keys on a window that has made all its controls.
void bindCommandKeys(TForm1& form);
