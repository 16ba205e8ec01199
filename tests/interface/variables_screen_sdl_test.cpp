/*
 * Draws the variables page with a theme from the source tree and checks its layout in pixels. The
 * theme is loaded before the page is built, and the listed controls are then compared with the
 * page and with one another. After that the message field is measured with a short text, and the
 * two small windows are opened one at a time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <SDL/SDL.h>

#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "editing/tracker_core.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/label.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/spin_box.h"
#include "gui/widgets/text_edit.h"
#include "interface/config_file.h"
#include "interface/pl_skin.h"
#include "interface/skin_loader.h"
#include "interface/variables_screen.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "song/song.h"
#include "tests/gui/widget_harness.h"

using GUI::Point;
using GUI::Rect;

namespace {

const char *SKINS_DIR = PLUMO_SOURCE_DIR "/skins";

// Edges that merely touch do not count: for spans 0 to 10 and 10 to 20 the test 10 < 10 is false.
bool overlap(const Rect &a, const Rect &b) {
	return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The page in the tracker's theme at the size of the main window's page
// area: every control inside the page, none over another.
TEST(VariablesScreenLook, ControlsFitWithoutOverlapInTheTheme) {
	MemPool_Malloc pool;
	SampleManager_MemPool store;
	Mixer_Soft mixer;
	FileAccess::make_default();
	TrackerCore core(&mixer);
	core.song->set_name("Night Drive");
	core.song->set_message("Made at night.\nThanks for listening!\n");
	{
		// The harness has its own block, so the window and the page go before the core and the
		// song they show.
		WidgetHarness h(WidgetHarness::PAINTER_SURFACE, Point(640, 400), new PLSkin);
		FileAccess file;
		ConfigFile config(&file);
		SkinLoader loader(&config, h.window);
		loader.set_base_dir(SKINS_DIR);
		// Captures what the loader prints, to keep it out of the test's output.
		testing::internal::CaptureStdout();
		loader.load_theme("Plumoness");
		testing::internal::GetCapturedStdout();

		VariablesScreen *screen = new VariablesScreen(&core);
		h.set_root(screen);
		h.redraw_all();
		const char *dir = getenv("PLUMO_SCREENSHOT_DIR");
		auto shot = [&](const char *p_name) {
			// Pictures are written only if PLUMO_SCREENSHOT_DIR is set and not empty; the checks
			// do not depend on them.
			if (dir && *dir)
				SDL_SaveBMP(h.get_surface(), (std::string(dir) + "/" + p_name).c_str());
		};
		shot("variables.bmp");

		std::vector<GUI::Frame *> controls = {
			screen->get_tempo_spin(), screen->get_speed_spin(), screen->get_global_volume_spin(),
			screen->get_mixing_volume_spin(), screen->get_separation_spin(), screen->get_instrument_mode_check(),
			screen->get_old_effects_check(), screen->get_compatible_gxx_check(), screen->get_stereo_check(),
			screen->get_linear_slides_check(), screen->get_reverb_combo(), screen->get_chorus_combo(),
			screen->get_name_edit(), screen->get_message_edit()
		};
		Rect page(Point(), h.window->get_size());
		for (size_t i = 0; i < controls.size(); i++) {
			Rect r = h.frame_rect(controls[i]);
			EXPECT_GT(r.w, 0) << i;
			EXPECT_GT(r.h, 0) << i;
			EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= page.w && r.y + r.h <= page.h) << i;
			// Comparing with earlier controls tests each pair once: 14 controls make 91 pairs.
			for (size_t k = 0; k < i; k++)
				EXPECT_FALSE(overlap(r, h.frame_rect(controls[k]))) << i << " over " << k;
		}
		// the message takes the spare height of the page, and the width
		// of the name line while its scroll bar is hidden
		core.song->set_message("one\ntwo\n");
		screen->update_from_song();
		h.settle();
		EXPECT_GT(h.frame_rect(screen->get_message_edit()).h, page.h / 2);
		EXPECT_EQ(h.frame_rect(screen->get_message_edit()).w, h.frame_rect(screen->get_name_edit()).w);

		// both small windows open centred and inside the page
		GUI::Window *windows[] = { screen->get_chorus_window(), screen->get_question_window() };
		const char *names[] = { "variables_chorus.bmp", "variables_question.bmp" };
		for (int i = 0; i < 2; i++) {
			// The question is opened by setting the check and calling its handler directly,
			// without a simulated click.
			if (i == 0)
				screen->open_chorus_window();
			else
				screen->get_instrument_mode_check()->set_checked(true), screen->instrument_mode_pressed();
			h.redraw_all();
			shot(names[i]);
			GUI::Window *w = windows[i];
			ASSERT_TRUE(w->is_visible()) << i;
			Point pos = w->get_global_pos();
			Point size = w->get_size();
			EXPECT_TRUE(pos.x >= 0 && pos.y >= 0 && pos.x + size.x <= page.w && pos.y + size.y <= page.h) << i;
			// Halves are rounded down, so a window of odd width may be off by one pixel. Only the
			// horizontal centre is checked.
			EXPECT_LE(std::abs(pos.x + size.x / 2 - page.w / 2), 1) << i;
			// Hidden again so that the next window is drawn and measured alone.
			w->hide();
		}
	}
}

} // namespace
