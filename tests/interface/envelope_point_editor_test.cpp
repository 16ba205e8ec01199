#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "editing/editor_core.h"
#include "editing/tracker_core.h"
#include "interface/envelope_point_editor.h"
#include "interface/pl_skin.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/envelope.h"
#include "song/instrument.h"
#include "song/note.h"
#include "song/sample.h"
#include "song/song.h"
#include "tests/gui/widget_harness.h"
#include "tests/interface/envelope_bench.h"

using GUI::Color;
using GUI::Point;
using GUI::Rect;

namespace {

// the harness font is 8 by 13 (ascent 11): the status band is
// 2 * 13 + 6 = 32 rows, so a widget 132 high has a graph of 100 rows
const Point AT(10, 10);
const int W = 400;
const int GRAPH_H = 100;
const int STATUS_H = 32;
const int WIDGET_H = GRAPH_H + STATUS_H;

const Color BG(250, 250, 250), LINE(0, 0, 200), POINT(200, 0, 0), SCALE(0, 120, 0);
const Color FONT(20, 20, 20), LOOP(255, 0, 255), SUSTAIN(0, 200, 200);
const Color EDGE(125, 125, 225); // LINE and BG averaged

struct Counter : public GUI::SignalTarget {
	int calls = 0;
	void hit() { calls++; }
};

std::vector<std::pair<int, int>> nodes_of(Envelope *p_env) {
	std::vector<std::pair<int, int>> out;
	for (int i = 0; i < p_env->get_node_count(); i++)
		out.push_back({ p_env->get_node(i)->tick, p_env->get_node(i)->value });
	return out;
}

struct GraphBench : EnvelopeEngine {
	WidgetHarness h;
	Instrument ins; // a new instrument: envelopes (0,64)-(30,64), (0,0)-(30,0)
	Counter changed;
	std::vector<EnvelopePointEditor *> graphs;

	explicit GraphBench(WidgetHarness::PainterKind p_kind = WidgetHarness::PAINTER_SURFACE, Point p_screen = Point(420, 600)) :
			h(p_kind, p_screen, new PLSkin) {
		const struct {
			int id;
			Color c;
		} colors[] = { { COLOR_ENVELOPE_BG, BG }, { COLOR_ENVELOPE_LINE, LINE }, { COLOR_ENVELOPE_POINT, POINT },
			{ COLOR_ENVELOPE_SCALE, SCALE }, { COLOR_ENVELOPE_FONT, FONT }, { COLOR_ENVELOPE_LOOP, LOOP },
			{ COLOR_ENVELOPE_SUSTAIN_LOOP, SUSTAIN } };
		for (const auto &c : colors)
			h.skin->set_color(c.id, c.c);
		ins.reset();
	}

	// graph number p_index is placed below the previous ones
	EnvelopePointEditor *add(Envelope *p_env, Point p_size = Point(W, WIDGET_H)) {
		EnvelopePointEditor *g = new EnvelopePointEditor(core.editor);
		g->envelope_changed.connect(&changed, &Counter::hit);
		h.place(g, Rect(origin(graphs.size()), p_size));
		graphs.push_back(g);
		if (p_env)
			g->set_envelope(p_env);
		draw();
		return g;
	}
	Point origin(size_t p_index) const { return AT + Point(0, (int)p_index * (WIDGET_H + 10)); }
	void draw() {
		h.settle();
		h.redraw_all();
	}
	void redraw_records() {
		h.settle();
		h.get_recorder()->clear_screen_records();
		h.redraw_all();
	}
	// a point of graph p_index in window coordinates
	Point at(int p_x, int p_y, size_t p_index = 0) const { return origin(p_index) + Point(p_x, p_y); }
	Color px(int p_x, int p_y, size_t p_index = 0) { return h.pixel(at(p_x, p_y, p_index)); }
	// the texts of a fresh drawing of the whole window
	std::string status_text(size_t p_index = 0) {
		redraw_records();
		return h.get_recorder()->glyph_text(Rect(at(0, GRAPH_H + 13, p_index), Point(W, 13)));
	}
	std::string label_text(size_t p_index = 0) {
		redraw_records();
		return h.get_recorder()->glyph_text(Rect(at(0, GRAPH_H, p_index), Point(W, 13)));
	}
	void shot(const char *p_name) {
		const char *dir = getenv("PLUMO_SCREENSHOT_DIR");
		if (dir && *dir && h.get_surface())
			SDL_SaveBMP(h.get_surface(), (std::string(dir) + "/" + p_name).c_str());
	}
};

// graph geometry of a volume envelope (0..64) with zoom 0.2
int col(int p_tick) { return p_tick * 5; }
int row(int p_value) { return GRAPH_H - p_value * GRAPH_H / 64; }

TEST(EnvelopePointEditor, NewVolumeEnvelopeInA400PixelGraph) {
	GraphBench b(WidgetHarness::PAINTER_RECORDING);
	EnvelopePointEditor *g = b.add(b.ins.get_volume_envelope());
	// 120 pixels is left of 70 %; 30 / 380 is below the floor
	EXPECT_FLOAT_EQ(g->get_zoom(), 0.2f);
	EXPECT_EQ(b.status_text(), "Zoom: 20%. 2 Nodes.");
	// labels every 10 ticks (an 'X' is 8 wide), none at tick 0
	EXPECT_EQ(b.label_text(), "10203040506070");
	// the last node's square is centred on column 150 and moved down from
	// row 0 into the graph (the recorder draws an outline as its four edges)
	int edges = 0;
	for (const auto &f : b.h.get_recorder()->fills) {
		if (f.color == POINT && f.pos == Point(col(30) - 2, 0))
			edges += f.size == Point(6, 1) || f.size == Point(1, 6);
	}
	EXPECT_EQ(edges, 2);
	EXPECT_EQ(g->get_status_height(), STATUS_H);
}

// Nodes on the graph's edges (tick 0, the top and the bottom value, the
// right end of the view) show their whole square inside the graph.
TEST(EnvelopePointEditor, NodeBoxesOnTheGraphsEdgesAreDrawnWhole) {
	GraphBench b(WidgetHarness::PAINTER_RECORDING);
	Envelope *vol = b.ins.get_volume_envelope();
	set_nodes(vol, { { 0, 64 }, { 30, 0 }, { 80, 64 } });
	EnvelopePointEditor *g = b.add(vol);
	g->set_envelope(vol);
	b.h.get_recorder()->clear_records();
	b.draw();
	std::map<int, int> top_of; // the top edge of the square at each x
	for (const auto &f : b.h.get_recorder()->fills) {
		if (f.color != POINT)
			continue;
		SCOPED_TRACE(testing::Message() << f.pos.x << "," << f.pos.y);
		EXPECT_GE(f.pos.x, 0);
		EXPECT_GE(f.pos.y, 0);
		EXPECT_LE(f.pos.x + f.size.x, W);
		EXPECT_LE(f.pos.y + f.size.y, GRAPH_H);
		if (f.size == Point(6, 1) && (!top_of.count(f.pos.x) || f.pos.y < top_of[f.pos.x]))
			top_of[f.pos.x] = f.pos.y;
	}
	ASSERT_EQ(top_of.size(), 3u);
	EXPECT_EQ(top_of[0], 0); // tick 0 at the top: moved right and down
	const int middle = (int)(30.0f * (1.0f / g->get_zoom())) - 2;
	ASSERT_TRUE(top_of.count(middle));
	EXPECT_EQ(top_of[middle], GRAPH_H - 6); // value 0: moved up from the status band
	EXPECT_EQ(top_of.rbegin()->second, 0);
}

TEST(EnvelopePointEditor, ZoomRuleOnAttaching) {
	GraphBench b(WidgetHarness::PAINTER_RECORDING);
	Envelope *env = b.ins.get_volume_envelope();
	EnvelopePointEditor *g = b.add(env);
	Envelope longer = *env;
	set_nodes(&longer, { { 0, 64 }, { 500, 32 }, { 1000, 0 } });
	g->set_envelope(&longer);
	b.draw();
	// 5000 pixels is right of 95 %: the last node moves to 70 %
	EXPECT_NEAR(g->get_zoom(), 1000.0f / 280.0f, 1e-4);
	EXPECT_EQ(b.status_text(), "Zoom: 357%. 3 Nodes.");
	// a last node left of 70 % goes to 95 %
	Envelope shorter = *env;
	set_nodes(&shorter, { { 0, 64 }, { 200, 0 } });
	g->set_envelope(&shorter);
	b.draw();
	EXPECT_NEAR(g->get_zoom(), 200.0f / 380.0f, 1e-4);
	EXPECT_EQ(b.status_text(), "Zoom: 52%. 2 Nodes.");
}

TEST(EnvelopePointEditor, DrawsLineZeroLineMarksAndLoops) {
	GraphBench b;
	Envelope *vol = b.ins.get_volume_envelope();
	set_nodes(vol, { { 0, 64 }, { 20, 64 }, { 30, 0 }, { 60, 0 } });
	vol->set_loop_enabled(true);
	vol->set_loop_begin(1);
	vol->set_loop_end(3);
	vol->set_sustain_loop_enabled(true);
	vol->set_sustain_loop_begin(2);
	vol->set_sustain_loop_end(2);
	Envelope *pan = b.ins.get_pan_envelope();
	set_nodes(pan, { { 0, 32 }, { 60, 32 } });
	b.add(vol);
	b.add(pan);
	b.shot("envelope_graphs.bmp");

	// volume: the line at the top row from tick 0 to 20, then down to the
	// bottom; the zero line is the bottom row of the graph (row 99)
	const int c = GRAPH_H - 1;
	EXPECT_EQ(b.px(8, 0), LINE); // right of the first node's box
	EXPECT_EQ(b.px(8, 1), EDGE); // the soft edge under the line
	EXPECT_EQ(b.px(5, 50), BG);
	EXPECT_EQ(b.px(3, c), SCALE);
	EXPECT_EQ(b.px(3, c - 1), BG);
	// tick 10 (column 50) has a 5-pixel mark, cut at the bottom row
	EXPECT_EQ(b.px(col(10), c - 2), SCALE);
	EXPECT_EQ(b.px(col(10), c - 3), BG);
	// the line passes the middle between ticks 20 and 30
	EXPECT_EQ(b.px(col(25), 49), LINE);
	// loop lines at nodes 1 and 3, sustain at node 2, the whole graph high
	for (int y : { 10, 60 }) {
		EXPECT_EQ(b.px(col(20), y), LOOP);
		EXPECT_EQ(b.px(col(60), y), LOOP);
		EXPECT_EQ(b.px(col(30), y), SUSTAIN);
	}
	// past the last node: no line, only the background
	EXPECT_EQ(b.px(col(61), 99 - 1), BG);
	// the status band
	EXPECT_EQ(b.px(W - 1, GRAPH_H + 1), BG);

	// panning: the zero line lies in the middle, row 99 - 99 * 32 / 64 = 50
	EXPECT_EQ(b.px(3, 50, 1), SCALE);
	EXPECT_EQ(b.px(3, 49, 1), BG);
	EXPECT_EQ(b.px(3, 51, 1), BG);
	// tick 50 (column 250): a 7-pixel mark 47..53; tick 10: 5 pixels
	for (int y = 47; y <= 53; y++)
		EXPECT_EQ(b.px(col(50), y, 1), SCALE) << y;
	EXPECT_EQ(b.px(col(50), 46, 1), BG);
	EXPECT_EQ(b.px(col(10), 48, 1), SCALE);
	EXPECT_EQ(b.px(col(10), 47, 1), BG);
}

TEST(EnvelopePointEditor, InsertDragAndDeleteWithTheMouse) {
	GraphBench b;
	Envelope *env = b.ins.get_volume_envelope();
	env->set_enabled(true);
	EnvelopePointEditor *g = b.add(env);

	// a press away from every node inserts one at tick 100 * 0.2, value
	// (100 - 50) * 64 / 100, and grabs it
	b.h.mouse_press(b.at(100, 50));
	EXPECT_EQ(nodes_of(env), (std::vector<std::pair<int, int>>{ { 0, 64 }, { 20, 32 }, { 30, 64 } }));
	EXPECT_TRUE(g->is_moving());
	EXPECT_EQ(g->get_moving_node(), 1);
	EXPECT_EQ(b.changed.calls, 1);

	// dragged: the tick stays strictly between the neighbours, the value
	// inside 0..64, wherever the pointer goes
	const struct {
		Point to;
		int tick, value;
	} moves[] = {
		{ Point(125, 25), 25, 48 },
		{ Point(300, 50), 29, 32 }, // past the next node
		{ Point(-80, 50), 1, 32 }, // past node 0, outside the widget
		{ Point(50, -300), 10, 64 }, // above the graph
		{ Point(50, 900), 10, 0 }, // below it
		{ Point(75, 25), 15, 48 },
	};
	for (const auto &m : moves) {
		b.h.mouse_move(b.at(m.to.x, m.to.y));
		EXPECT_EQ(env->get_node(1)->tick, m.tick) << m.to.x << "," << m.to.y;
		EXPECT_EQ(env->get_node(1)->value, m.value) << m.to.x << "," << m.to.y;
	}
	EXPECT_EQ(b.changed.calls, 1); // a drag of an enabled envelope says nothing
	b.h.mouse_release(b.at(75, 25));
	EXPECT_FALSE(g->is_moving());
	b.h.mouse_move(b.at(200, 80));
	EXPECT_EQ(env->get_node(1)->tick, 15);

	// a press within 8 pixels of a node grabs it and does not insert
	b.h.mouse_press(b.at(col(15) + 5, row(48) + 3));
	EXPECT_EQ(env->get_node_count(), 3);
	EXPECT_EQ(g->get_moving_node(), 1);
	b.h.mouse_release(b.at(col(15) + 5, row(48) + 3));

	// button 3 on it deletes it
	b.h.click(b.at(col(15), row(48)), 3);
	EXPECT_EQ(nodes_of(env), (std::vector<std::pair<int, int>>{ { 0, 64 }, { 30, 64 } }));
	EXPECT_EQ(b.changed.calls, 2);
	// button 3 off every node, button 2 and the wheel do nothing
	b.h.click(b.at(100, 50), 3);
	b.h.click(b.at(100, 50), 2);
	b.h.wheel(b.at(100, 50), true);
	EXPECT_EQ(env->get_node_count(), 2);
	EXPECT_EQ(b.changed.calls, 2);
}

TEST(EnvelopePointEditor, NearestNodeWinsAndRefusedInsertions) {
	GraphBench b;
	Envelope *env = b.ins.get_volume_envelope();
	set_nodes(env, { { 0, 64 }, { 20, 32 }, { 22, 32 }, { 30, 64 } });
	EnvelopePointEditor *g = b.add(env);
	// nodes at columns 100 and 110, row 50: column 106 is nearer the second
	b.h.mouse_press(b.at(106, 50));
	EXPECT_EQ(g->get_moving_node(), 2);
	b.h.mouse_release(b.at(106, 50));
	// 8 pixels from node 0's point (0, 0) is not near enough
	b.h.mouse_press(b.at(8, 0));
	EXPECT_EQ(env->get_node_count(), 5);
	EXPECT_EQ(env->get_node(1)->tick, 1);
	b.h.mouse_release(b.at(8, 0));

	// a full envelope takes no 26th node and starts no drag
	Envelope full = *env;
	set_nodes(&full, {});
	for (int i = 0; i < Envelope::MAX_NODES; i++)
		full.add_node(i * 2, 10, false);
	g->set_envelope(&full);
	b.draw();
	const int calls = b.changed.calls;
	b.h.mouse_press(b.at(15, 30)); // nodes every 10 columns on row 84
	EXPECT_EQ(full.get_node_count(), Envelope::MAX_NODES);
	EXPECT_FALSE(g->is_moving());
	EXPECT_EQ(b.changed.calls, calls);
}

TEST(EnvelopePointEditor, EditsThatSwitchTheEnvelopeOn) {
	GraphBench b;
	Envelope *env = b.ins.get_volume_envelope();
	ASSERT_FALSE(env->is_enabled());
	b.add(env);

	// right-clicking node 0 deletes nothing but switches the envelope on
	b.h.click(b.at(0, 0), 3);
	EXPECT_EQ(env->get_node_count(), 2);
	EXPECT_TRUE(env->is_enabled());
	EXPECT_EQ(b.changed.calls, 2);

	// inserting leaves a disabled envelope off; moving the node turns it on
	env->set_enabled(false);
	b.changed.calls = 0;
	b.h.mouse_press(b.at(50, 50));
	EXPECT_EQ(env->get_node_count(), 3);
	EXPECT_FALSE(env->is_enabled());
	EXPECT_EQ(b.changed.calls, 1);
	b.h.mouse_move(b.at(60, 50));
	EXPECT_TRUE(env->is_enabled());
	EXPECT_EQ(b.changed.calls, 2);
	b.h.mouse_release(b.at(60, 50));
}

TEST(EnvelopePointEditor, StatusLineWhileMoving) {
	GraphBench b(WidgetHarness::PAINTER_RECORDING);
	Envelope *env = b.ins.get_volume_envelope();
	set_nodes(env, { { 0, 64 }, { 12, 40 }, { 30, 64 } });
	b.add(env);
	b.h.mouse_press(b.at(col(12), row(40)));
	b.draw();
	EXPECT_EQ(b.status_text(), "Zoom: 20%. Moving #2/3, pos: 12,40");
	b.h.mouse_release(b.at(col(12), row(40)));
	b.draw();
	EXPECT_EQ(b.status_text(), "Zoom: 20%. 3 Nodes.");
}

// A grab sends the pointer onto the node's own point; so does an insertion.
// Motion without a change of zoom leaves the pointer where the user put it;
// a drag that zooms out sends it to where the node is drawn now.
TEST(EnvelopePointEditor, PointerSnapsOntoTheGrabbedNode) {
	GraphBench b(WidgetHarness::PAINTER_RECORDING);
	Envelope *env = b.ins.get_volume_envelope();
	set_nodes(env, { { 0, 64 }, { 12, 40 }, { 30, 64 } });
	b.add(env);
	std::vector<Point> &warps = b.h.get_recorder()->warps;

	warps.clear();
	b.h.mouse_press(b.at(col(12) + 3, row(40) - 4));
	ASSERT_EQ(warps.size(), 1u);
	EXPECT_EQ(warps[0], b.at(col(12), 37)); // row trunc(100 - 40 * 100 / 64)
	b.h.mouse_move(b.at(col(14) + 1, row(40)));
	EXPECT_EQ(env->get_node(1)->tick, 14);
	EXPECT_EQ(warps.size(), 1u);
	b.h.mouse_release(b.at(col(14) + 1, row(40)));

	// inserted at tick trunc(101 * 0.2) = 20, value trunc(23 * 64 / 100) = 14,
	// whose point is row trunc(100 - 14 * 100 / 64) = 78
	warps.clear();
	b.h.mouse_press(b.at(101, 77));
	ASSERT_EQ(env->get_node_count(), 4);
	EXPECT_EQ(env->get_node(2)->tick, 20);
	EXPECT_EQ(env->get_node(2)->value, 14);
	ASSERT_EQ(warps.size(), 1u);
	EXPECT_EQ(warps[0], b.at(col(20), 78));
	b.h.mouse_release(b.at(101, 77));

	// the last node past 95 %: at 70 % of the width afterwards, and the pointer on it
	warps.clear();
	b.h.mouse_press(b.at(col(30), row(64)));
	b.h.mouse_move(b.at(390, 0));
	EXPECT_EQ(env->get_node(3)->tick, 78);
	ASSERT_EQ(warps.size(), 2u);
	EXPECT_NEAR(warps[1].x, b.at(280, 0).x, 1);
	EXPECT_EQ(warps[1].y, b.at(0, 0).y);
	b.h.mouse_release(b.at(280, 0));
}

TEST(EnvelopePointEditor, DraggingTheLastNodeRightZoomsOut) {
	GraphBench b;
	Envelope *env = b.ins.get_volume_envelope();
	EnvelopePointEditor *g = b.add(env);
	b.h.mouse_press(b.at(col(30), row(64)));
	ASSERT_TRUE(g->is_moving());
	// column 390 is tick 78, right of 95 %: it is put at 70 %
	b.h.mouse_move(b.at(390, 0));
	EXPECT_EQ(env->get_node(1)->tick, 78);
	EXPECT_NEAR(g->get_zoom(), 78.0f / 280.0f, 1e-4);
	// far beyond the widget the node stops at the last tick
	for (int i = 0; i < 40; i++)
		b.h.mouse_move(b.at(100000 + i, 0));
	EXPECT_EQ(env->get_node(1)->tick, Envelope::MAX_TICK);
	EXPECT_TRUE(std::isfinite(g->get_zoom()));
	b.h.mouse_release(b.at(100000, 0));
	b.draw();
	EXPECT_EQ(env->get_node(0)->tick, 0);
}

TEST(EnvelopePointEditor, ViewsWithoutRowsOrWidth) {
	// a graph shorter than its status band, one without width, one that
	// is a single column wide with an envelope reaching the last tick
	const struct {
		Point size;
		int last_tick;
	} views[] = { { Point(W, STATUS_H - 10), 30 }, { Point(W, STATUS_H), 30 }, { Point(0, WIDGET_H), 30 },
		{ Point(1, WIDGET_H), Envelope::MAX_TICK }, { Point(3, STATUS_H + 1), Envelope::MAX_TICK } };
	for (const auto &v : views) {
		SCOPED_TRACE(std::to_string(v.size.x) + "x" + std::to_string(v.size.y));
		GraphBench b;
		Envelope *env = b.ins.get_volume_envelope();
		set_nodes(env, { { 0, 64 }, { v.last_tick, 64 } });
		EnvelopePointEditor *g = b.add(env, v.size);
		EXPECT_TRUE(std::isfinite(g->get_zoom()));
		EXPECT_GE(g->get_zoom(), EnvelopePointEditor::MIN_ZOOM);
		for (int x : { 0, 1, 2, 5 }) {
			for (int y : { 0, 1, 5, 40 }) {
				b.h.click(b.at(x, y));
				b.h.drag(b.at(x, y), b.at(x + 50, y + 50));
			}
		}
		b.draw();
		EXPECT_TRUE(std::isfinite(g->get_zoom()));
		// every node inside the ranges, ticks strictly increasing
		for (int i = 0; i < env->get_node_count(); i++) {
			EXPECT_GE(env->get_node(i)->value, 0);
			EXPECT_LE(env->get_node(i)->value, 64);
			EXPECT_LE(env->get_node(i)->tick, Envelope::MAX_TICK);
			if (i > 0) {
				EXPECT_GT(env->get_node(i)->tick, env->get_node(i - 1)->tick);
			}
		}
		if (v.size.y <= STATUS_H) {
			EXPECT_EQ(env->get_node_count(), 2); // no rows: the mouse does nothing
		}
	}
}

TEST(EnvelopePointEditor, EnvelopeAttachedBeforeLayout) {
	GraphBench b;
	Envelope *env = b.ins.get_volume_envelope();
	set_nodes(env, { { 0, 64 }, { 1000, 64 } });
	EnvelopePointEditor *g = new EnvelopePointEditor(b.core.editor);
	g->set_envelope(env); // no width yet: nothing to fit the node into
	EXPECT_TRUE(std::isfinite(g->get_zoom()));
	EXPECT_GE(g->get_zoom(), EnvelopePointEditor::MIN_ZOOM);
	b.h.place(g, Rect(AT, Point(W, WIDGET_H)));
	b.draw();
	// the first draw fits it: the last node at 70 %
	EXPECT_NEAR(g->get_zoom(), 1000.0f / 280.0f, 1e-4);
}

TEST(EnvelopePointEditor, NegativeSizeAndEmptyValueRange) {
	GraphBench b;
	Envelope *env = b.ins.get_volume_envelope();
	EnvelopePointEditor *g = b.add(env);
	g->resized(Point(-20, -40));
	g->mouse_button(Point(5, 5), 1, true, 0);
	g->mouse_motion(Point(50, 5), Point(45, 0), 1);
	g->mouse_button(Point(5, 5), 1, false, 0);
	g->set_envelope(env);
	b.h.redraw_all();
	EXPECT_EQ(env->get_node_count(), 2);
	EXPECT_TRUE(std::isfinite(g->get_zoom()));

	// min == max: nothing to map values onto
	Envelope flat = *env;
	flat.set_min_value(10);
	flat.set_max_value(10);
	g->resized(Point(W, WIDGET_H));
	g->set_envelope(&flat);
	b.h.redraw_all();
	b.h.click(b.at(100, 50));
	b.h.click(b.at(col(30), 0), 3);
	EXPECT_EQ(flat.get_node_count(), 2);
	EXPECT_EQ(b.changed.calls, 0);
}

TEST(EnvelopePointEditor, MarksOfPlayingVoices) {
	GraphBench b;
	Song *song = b.core.song;
	song->set_use_instruments(true);
	Sample_ID id = b.store.create(false, false, 100000);
	ASSERT_FALSE(id.is_null());
	b.store.set_c5_freq(id, 44100);
	song->get_sample(0)->set_sample_id(id);
	Instrument *shown = song->get_instrument(0);
	Instrument *other = song->get_instrument(1);
	for (int n = 0; n < 120; n++) {
		shown->set_sample_number((uint8_t)n, 0);
		other->set_sample_number((uint8_t)n, 0);
	}
	// volume and pan on with their own lengths, pitch off
	set_nodes(shown->get_volume_envelope(), { { 0, 64 }, { 300, 64 } });
	shown->get_volume_envelope()->set_enabled(true);
	set_nodes(shown->get_pan_envelope(), { { 0, 32 }, { 100, 32 } });
	shown->get_pan_envelope()->set_enabled(true);
	set_nodes(other->get_volume_envelope(), { { 0, 64 }, { 300, 64 } });

	b.add(shown->get_volume_envelope());
	b.add(shown->get_pan_envelope());
	b.add(shown->get_pitch_filter_envelope());
	b.add(other->get_volume_envelope());

	Player *player = b.core.player;
	player->reset();
	player->play_event(0, Note(60, 0), true);
	for (int i = 0; i < 12; i++)
		player->tick();
	b.draw();

	int voice = player->get_channel_voice(0);
	ASSERT_GE(voice, 0);
	const int types[] = { 0, 1 };
	for (int t : types) {
		SCOPED_TRACE(t);
		const int pos = player->get_voice_envelope_pos(voice, t);
		ASSERT_GT(pos, 5);
		const int x = (int)(pos / (double)b.graphs[t]->get_zoom());
		for (int y = 5; y < GRAPH_H - 2; y += 10)
			EXPECT_EQ(b.px(x, y, t), LINE) << y;
		EXPECT_NE(b.px(x, GRAPH_H - 1, t), LINE); // the mark ends above the last row
		// the only mark in the graph
		EXPECT_EQ(b.h.count_pixels(Rect(b.at(0, 50, t), Point(W, 1)), LINE), 1);
	}
	// different envelopes, different zooms: the marks are apart
	EXPECT_NE(b.graphs[0]->get_zoom(), b.graphs[1]->get_zoom());
	// the pitch envelope is off, the other instrument plays nothing
	EXPECT_EQ(player->get_voice_envelope_pos(voice, 2), -1);
	EXPECT_EQ(b.h.count_pixels(Rect(b.at(0, 50, 2), Point(W, 1)), LINE), 0);
	EXPECT_EQ(b.h.count_pixels(Rect(b.at(0, 50, 3), Point(W, 1)), LINE), 0);
	b.shot("envelope_voice_marks.bmp");

	// stopped: no marks
	player->stop();
	b.draw();
	EXPECT_EQ(b.h.count_pixels(Rect(b.at(0, 50, 0), Point(W, 1)), LINE), 0);
}

TEST(EnvelopePointEditor, WithoutEnvelopeNothingIsDrawnOrEdited) {
	GraphBench b(WidgetHarness::PAINTER_RECORDING);
	EnvelopePointEditor *g = b.add(nullptr);
	b.h.get_recorder()->clear_screen_records();
	g->update();
	b.draw();
	for (const auto &f : b.h.get_recorder()->screen_fills)
		EXPECT_FALSE(f.color == BG || f.color == SCALE) << f.pos.x << "," << f.pos.y;
	b.h.click(b.at(100, 50));
	EXPECT_FALSE(g->is_moving());
	EXPECT_EQ(b.changed.calls, 0);
}

} // namespace
