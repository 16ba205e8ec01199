#include <gtest/gtest.h>

#include <string>

#include "drivers/file_access.h"
#include "interface/config_file.h"
#include "interface/pattern_editor.h"
#include "interface/pattern_geometry.h"
#include "interface/pl_skin.h"
#include "interface/skin_loader.h"
#include "song/note.h"
#include "tests/interface/pattern_page_bench.h"

using GUI::Color;
using GUI::Point;
using GUI::Rect;

namespace {

const char *SKINS_DIR = PLUMO_SOURCE_DIR "/skins";

// The grid with the focus in the tracker's theme, whose pattern font draws
// into the first pixel column of its glyphs: every cell shows its text whole,
// also the cells along the focus outline (first channel, first row).
TEST(PatternEditorLook, TheFocusOutlineCoversNoTextInTheTheme) {
	PatternPageBench b(WidgetHarness::PAINTER_SURFACE, Point(640, 300));
	FileAccess file;
	ConfigFile config(&file);
	SkinLoader loader(&config, b.h.window);
	loader.set_base_dir(SKINS_DIR);
	testing::internal::CaptureStdout();
	loader.load_theme("Plumoness");
	testing::internal::GetCapturedStdout();

	b.song.set_row_highlight_major(0); // one background for every row
	b.song.set_row_highlight_minor(0);
	const Note note(53, 0, 64, 0, 0); // "F-4 01 64": a stem in the first column
	const int ROWS = 3;
	const int CHANNELS = 2;
	for (int row = 0; row < ROWS; row++)
		for (int channel = 0; channel < CHANNELS; channel++)
			b.song.get_pattern(0)->set_note((uint8_t)channel, (uint16_t)row, note);
	b.editor.cursor_channel = 3; // the cursor box away from the cells compared
	b.editor.cursor_row = 8;

	const Point at(4, 4);
	PatternEditor *grid = b.h.place(new PatternEditor(&b.editor), Rect(at, Point(600, 280)));
	grid->grab_focus();
	b.h.redraw_all();
	PatternGeometry g = PatternGeometry::of(grid);
	ASSERT_TRUE(g.usable());
	const Color bg = b.h.skin->get_color(COLOR_PATTERN_EDITOR_BG);
	ASSERT_TRUE(b.h.pixel(at) == b.h.skin->get_color(COLOR_PATTERN_EDITOR_FOCUS));

	// the second channel's second row touches no outline: the text as it
	// should be, which every other cell must show the same
	const int body_w = g.column_width - g.column_separation;
	const Point reference = at + Point(g.column_width, g.row_height);
	for (int row = 0; row < ROWS; row++) {
		for (int channel = 0; channel < CHANNELS; channel++) {
			Point cell = at + Point(channel * g.column_width, row * g.row_height);
			int missing = 0;
			for (int y = 0; y < g.row_height; y++) {
				for (int x = 0; x < body_w; x++) {
					Color want = b.h.pixel(reference + Point(x, y));
					if (!(want == bg) && !(b.h.pixel(cell + Point(x, y)) == want))
						missing++;
				}
			}
			EXPECT_EQ(missing, 0) << "channel " << channel << ", row " << row;
		}
	}
}

} // namespace
