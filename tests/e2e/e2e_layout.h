#ifndef TESTS_E2E_E2E_LAYOUT_H
#define TESTS_E2E_E2E_LAYOUT_H

// Prints the tracker's controls at its window size in the theme: each
// "target NAME X Y W H" is a rectangle in window coordinates, each
// "value NAME N" a size, each "color NAME R G B" a colour the theme draws.
int print_layout(const char *p_theme);

#endif
