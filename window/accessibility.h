// What the window tells assistive tools (screen readers, magnifiers) and
// the mouse pointer's tooltips, without changing how it looks: each entry's
// accessible name, from the label that stands for it where there is one
// (its buddy) and else written here; one line of help per entry, which is
// both its tooltip and its accessible description; the picture's name and
// description; and the roles of the window and the picture, which a plain
// widget would not have.
#pragma once

class TForm1;

// Names and describes the controls of a window that has made them all.
void describeControls(TForm1& form);

// Gives the window and the picture their roles. Idempotent; the window
// calls it before it makes any control, so that no interface of the old
// role is ever made.
void installAccessibleRoles();
