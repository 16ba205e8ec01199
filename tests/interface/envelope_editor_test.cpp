/*
 * Checks that the envelope panel and its Envelope stay in step in both directions. Clicks on
 * spins, switches and the graph must reach the Envelope, and its state must come back as spin
 * ranges and check marks. A loop's begin spin runs from 0 to the loop's end, and its end spin from
 * the begin to the last node index, so moving one changes the limits of the other. Tests that
 * alter the Envelope directly call set_envelope() again before they read the controls.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "editing/tracker_core.h"
#include "gui/base/container.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/range.h"
#include "gui/widgets/spin_box.h"
#include "gui/widgets/up_down.h"
#include "interface/envelope_editor.h"
#include "interface/envelope_point_editor.h"
#include "interface/pl_skin.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "song/envelope.h"
#include "song/instrument.h"
#include "tests/gui/widget_harness.h"
#include "tests/interface/envelope_bench.h"

using GUI::Color;
using GUI::Point;
using GUI::Rect;

namespace {

// The repaint test recognises graph fills by this colour.
const Color GRAPH_BG(250, 250, 250);

struct Range {
	int min, max, value;
	bool operator==(const Range &p_other) const { return min == p_other.min && max == p_other.max && value == p_other.value; }
};

// Lets a failed EXPECT_EQ print the limits and value in readable form.
std::ostream &operator<<(std::ostream &p_out, const Range &p_r) {
	return p_out << p_r.min << ".." << p_r.max << " = " << p_r.value;
}

Range range_of(GUI::SpinBox *p_spin) {
	GUI::RangeBase *r = p_spin->get_range();
	return Range{ (int)r->get_min(), (int)r->get_max(), (int)r->get_value() };
}

// The engine is a base class, so core exists before the panel is built on core.editor and is
// destroyed after the harness.
struct PanelBench : EnvelopeEngine {
	WidgetHarness h;
	Instrument ins;
	Envelope *env;
	EnvelopeEditor *panel;

	explicit PanelBench(WidgetHarness::PainterKind p_kind = WidgetHarness::PAINTER_SURFACE) :
			h(p_kind, Point(520, 420), new PLSkin) {
		h.skin->set_color(COLOR_ENVELOPE_BG, GRAPH_BG);
		ins.reset();
		env = ins.get_volume_envelope();
		panel = new EnvelopeEditor(core.editor);
		h.place(panel, Rect(Point(0, 0), Point(520, 420)));
		panel->set_envelope(env);
		h.settle();
	}
	Rect graph_rect() { return h.frame_rect(panel->point_editor); }
	// a point of the graph; zoom 0.2 and a value range 0..64
	Point graph_at(int p_tick, int p_value) {
		// The status band is part of the widget but not of the graph, so it is taken off first. At
		// zoom 0.2 a tick is 1 / 0.2 = 5 pixels wide. With gh 320, value 50 lies at 320 - 50 * 320
		// / 64 = 70 rows from the top; value 0 gives the row just below the graph.
		const Rect g = graph_rect();
		const int gh = g.h - panel->point_editor->get_status_height();
		return Point(g.x + p_tick * 5, g.y + gh - p_value * gh / 64);
	}
	void step_up(GUI::SpinBox *p_spin) {
		Rect r = h.frame_rect(p_spin->get_up_down());
		// A quarter of the way down falls in the upper half, which is the up arrow.
		h.click(Point(r.x + r.w / 2, r.y + r.h / 4));
	}
	void shot(const char *p_name) {
		const char *dir = getenv("PLUMO_SCREENSHOT_DIR");
		// Saves a picture only when the variable names a folder and the painter has a surface, so
		// ordinary runs write nothing.
		if (dir && *dir && h.get_surface())
			SDL_SaveBMP(h.get_surface(), (std::string(dir) + "/" + p_name).c_str());
	}
};

TEST(EnvelopeEditor, LoopSpinsFollowTheEnvelope) {
	PanelBench b;
	b.h.redraw_all();
	b.shot("envelope_editor.bmp");
	// two nodes, loop 0..0: the begin allows only 0, the end 0..1
	EXPECT_EQ(range_of(b.panel->get_loop_begin_spin()), (Range{ 0, 0, 0 }));
	EXPECT_EQ(range_of(b.panel->get_loop_end_spin()), (Range{ 0, 1, 0 }));
	EXPECT_EQ(range_of(b.panel->get_sustain_begin_spin()), (Range{ 0, 0, 0 }));
	EXPECT_EQ(range_of(b.panel->get_sustain_end_spin()), (Range{ 0, 1, 0 }));

	// The end has to go first: while it is 0, the begin spin has no room to move.
	b.step_up(b.panel->get_loop_end_spin());
	EXPECT_EQ(b.env->get_loop_end(), 1);
	EXPECT_EQ(range_of(b.panel->get_loop_begin_spin()), (Range{ 0, 1, 0 }));
	b.step_up(b.panel->get_loop_begin_spin());
	EXPECT_EQ(b.env->get_loop_begin(), 1);
	EXPECT_EQ(range_of(b.panel->get_loop_end_spin()), (Range{ 1, 1, 1 }));

	// the sustain pair the same way, through the spins' ranges
	b.panel->get_sustain_end_spin()->get_range()->set_value(1);
	// The end was raised to 1 just before, otherwise the begin would still be limited to 0.
	b.panel->get_sustain_begin_spin()->get_range()->set_value(1);
	EXPECT_EQ(b.env->get_sustain_loop_begin(), 1);
	EXPECT_EQ(b.env->get_sustain_loop_end(), 1);
	EXPECT_EQ(range_of(b.panel->get_sustain_end_spin()), (Range{ 1, 1, 1 }));
	// the loop was left alone
	EXPECT_EQ(b.env->get_loop_begin(), 1);
	EXPECT_EQ(b.env->get_loop_end(), 1);
}

TEST(EnvelopeEditor, GraphEditsShiftTheLoopSpins) {
	PanelBench b;
	set_nodes(b.env, { { 0, 64 }, { 30, 32 }, { 60, 0 } });
	b.env->set_loop_begin(1);
	b.env->set_loop_end(2);
	b.env->set_sustain_loop_end(2);
	b.env->set_sustain_loop_begin(2);
	b.panel->set_envelope(b.env);
	b.h.settle();
	// refreshing wrote nothing back
	EXPECT_EQ(b.env->get_loop_begin(), 1);
	EXPECT_EQ(b.env->get_loop_end(), 2);
	EXPECT_EQ(b.env->get_sustain_loop_begin(), 2);

	// a node inserted before the loop moves every index up by one
	b.h.click(b.graph_at(10, 50));
	ASSERT_EQ(b.env->get_node_count(), 4);
	// Tick 10 falls between nodes 0 and 1, so the new node gets index 1. The loop 1..2 becomes
	// 2..3 and the sustain loop 2..2 becomes 3..3, with 3 now the last index.
	EXPECT_EQ(range_of(b.panel->get_loop_begin_spin()), (Range{ 0, 3, 2 }));
	EXPECT_EQ(range_of(b.panel->get_loop_end_spin()), (Range{ 2, 3, 3 }));
	EXPECT_EQ(range_of(b.panel->get_sustain_begin_spin()), (Range{ 0, 3, 3 }));
	EXPECT_EQ(range_of(b.panel->get_sustain_end_spin()), (Range{ 3, 3, 3 }));

	// deleting the last node, where the loop ends, moves the end down
	b.h.click(b.graph_at(60, 0), 3);
	ASSERT_EQ(b.env->get_node_count(), 3);
	EXPECT_EQ(b.env->get_loop_end(), 2);
	// The loop was 2..3 and index 3 is gone, so both ends meet at 2, the last index left, and the
	// end spin has a single allowed value.
	EXPECT_EQ(range_of(b.panel->get_loop_end_spin()), (Range{ 2, 2, 2 }));
	EXPECT_EQ(range_of(b.panel->get_loop_begin_spin()), (Range{ 0, 2, 2 }));
	// a right click switched the envelope on, and the switch shows it
	EXPECT_TRUE(b.env->is_enabled());
	EXPECT_TRUE(b.panel->get_enable_check()->is_checked());
}

// Pairs each check button with the getter of the flag it should control, through member pointers,
// so one loop body covers all four.
TEST(EnvelopeEditor, SwitchesWriteTheEnvelope) {
	const struct {
		const char *name;
		GUI::CheckButton *(EnvelopeEditor::*check)() const;
		bool (Envelope::*flag)() const;
	} switches[] = {
		{ "Enable Envelope", &EnvelopeEditor::get_enable_check, &Envelope::is_enabled },
		{ "Carry", &EnvelopeEditor::get_carry_check, &Envelope::is_carry_enabled },
		{ "Enable Loop", &EnvelopeEditor::get_loop_check, &Envelope::is_loop_enabled },
		{ "Sustain Loop", &EnvelopeEditor::get_sustain_loop_check, &Envelope::is_sustain_loop_enabled },
	};
	for (const auto &s : switches) {
		SCOPED_TRACE(s.name);
		// A fresh bench per switch keeps flags set by an earlier row out of the count below.
		PanelBench b;
		GUI::CheckButton *check = (b.panel->*s.check)();
		ASSERT_FALSE(check->is_checked());
		b.h.click(b.h.center_of(check));
		EXPECT_TRUE((b.env->*s.flag)());
		// nothing else changed
		int on = b.env->is_enabled() + b.env->is_carry_enabled() + b.env->is_loop_enabled() + b.env->is_sustain_loop_enabled();
		// The flags add up as 0 or 1 each; a sum of 1 together with the check above rules out a
		// switch that also sets a second flag.
		EXPECT_EQ(on, 1);
		b.h.click(b.h.center_of(check));
		EXPECT_FALSE((b.env->*s.flag)());
	}
}

TEST(EnvelopeEditor, CarryDoesNotRepaintTheGraph) {
	PanelBench b(WidgetHarness::PAINTER_RECORDING);
	b.h.redraw_all();
	auto graph_fills = [&]() {
		int n = 0;
		// A fill counts when it has the background colour and its top left corner lies inside the
		// graph.
		for (const auto &f : b.h.get_recorder()->screen_fills)
			n += f.color == GRAPH_BG && b.graph_rect().has_point(f.pos);
		return n;
	};
	// Drops the records of the first full drawing, so only painting caused by the clicks is
	// counted.
	b.h.get_recorder()->clear_screen_records();
	b.h.click(b.h.center_of(b.panel->get_carry_check()));
	EXPECT_TRUE(b.env->is_carry_enabled());
	EXPECT_EQ(graph_fills(), 0);
	// Shows that the counter does see a repaint. The records need no clearing here, as the count
	// was still 0 after the carry click.
	b.h.click(b.h.center_of(b.panel->get_loop_check()));
	EXPECT_GT(graph_fills(), 0);
}

TEST(EnvelopeEditor, AnotherEnvelopeRefreshesEverything) {
	PanelBench b;
	Envelope *pan = b.ins.get_pan_envelope();
	// Four nodes make 3 the last index, which tells these ranges apart from those of the two-node
	// volume envelope.
	set_nodes(pan, { { 0, 0 }, { 10, 20 }, { 20, -20 }, { 40, 0 } });
	pan->set_enabled(true);
	pan->set_carry_enabled(true);
	pan->set_sustain_loop_enabled(true);
	pan->set_sustain_loop_end(3);
	pan->set_sustain_loop_begin(1);
	b.panel->set_envelope(pan);
	b.h.settle();
	EXPECT_EQ(b.panel->point_editor->get_envelope(), pan);
	EXPECT_TRUE(b.panel->get_enable_check()->is_checked());
	EXPECT_TRUE(b.panel->get_carry_check()->is_checked());
	EXPECT_FALSE(b.panel->get_loop_check()->is_checked());
	EXPECT_TRUE(b.panel->get_sustain_loop_check()->is_checked());
	EXPECT_EQ(range_of(b.panel->get_sustain_begin_spin()), (Range{ 0, 3, 1 }));
	EXPECT_EQ(range_of(b.panel->get_sustain_end_spin()), (Range{ 1, 3, 3 }));
	// The loop was not set here, so its end stays 0 while its upper limit follows the node count.
	EXPECT_EQ(range_of(b.panel->get_loop_end_spin()), (Range{ 0, 3, 0 }));
	// back to the two-node envelope: the ranges shrink, nothing is written
	b.panel->set_envelope(b.env);
	EXPECT_EQ(range_of(b.panel->get_sustain_end_spin()), (Range{ 0, 1, 0 }));
	// The sustain end spin went from 1..3 at 3 to 0..1 at 0. That change comes from refreshing,
	// not from a user, and must not be written into the envelope just left.
	EXPECT_EQ(pan->get_sustain_loop_begin(), 1);
	EXPECT_EQ(pan->get_sustain_loop_end(), 3);
	EXPECT_FALSE(b.env->is_enabled());
	// a caller's control goes beside the switches
	EXPECT_EQ(b.panel->get_enable_check()->get_parent(), b.panel->get_control_hbox());
}

} // namespace
