#ifndef TESTS_E2E_E2E_LAYOUT_H
#define TESTS_E2E_E2E_LAYOUT_H

// Prints the tracker's controls at its window size in the theme: each
// "target NAME X Y W H" is a rectangle in window coordinates, each
// "value NAME N" a size, each "color NAME R G B" a colour the theme draws.
// p_scene null: the main window, its menus and windows; "instrument-load":
// the instrument load dialog listing the current folder; "sample-import":
// the sample import dialog listing the current folder.
int print_layout(const char *p_theme, const char *p_scene);

#endif
