#include "interface/envelope_point_editor.h"

#include "editing/editor_core.h"
#include "gui/base/painter.h"
#include "interface/pl_skin.h"
#include "player/player.h"
#include "song/envelope.h"

#include <cmath>
#include <cstdint>

using GUI::Color;
using GUI::Point;

namespace {

// the zoom rule puts the last node between these shares of the width
const float FAR_PERCENT = 30.0f; // left edge of the band: 70 %
const float NEAR_PERCENT = 5.0f; // right edge: 95 %
const float PERCENT = 100.0f;
const int STATUS_FONT_LINES = 2;
const int ZOOM_TO_PERCENT = 100;

// labels are at least this many 'X' widths apart
const int LABEL_SPACING_CHARS = 5;

// tick mark length at the first column of a tick that is a multiple of
// each number; a later (larger) multiple overrides an earlier one
const struct {
	int multiple;
	int length;
} TICK_MARKS[] = { { 5, 3 }, { 10, 5 }, { 50, 7 }, { 100, 9 }, { 500, 11 } };


// the corner of a node box kept inside a span of the graph; a span too
// small for the box keeps it at its start
int clamp_box(int p_pos, int p_span) {
	int last = p_span - EnvelopePointEditor::NODE_BOX_SIZE;
	if (p_pos > last)
		p_pos = last;
	return p_pos < 0 ? 0 : p_pos;
}

} // namespace

int EnvelopePointEditor::get_status_height() {
	GUI::Painter *p = get_painter();
	int fh = p ? p->get_font_height(get_font(FONT_ENVELOPE)) : 0;
	return STATUS_FONT_LINES * fh + STATUS_MARGIN;
}

int EnvelopePointEditor::get_graph_height() {
	return height - get_status_height();
}

bool EnvelopePointEditor::has_graph() {
	return envelope && get_graph_height() > 0 && envelope->get_max_value() > envelope->get_min_value();
}

float EnvelopePointEditor::tick_to_x(int p_tick) {
	float inv = 1.0f / zoom;
	float x = (float)p_tick * inv; // rounded to single precision before any truncation
	return x;
}

float EnvelopePointEditor::value_to_node_y(int p_value) {
	float h = (float)get_graph_height();
	float min = (float)envelope->get_min_value();
	float range = (float)envelope->get_max_value() - min;
	return h - ((float)p_value - min) * h / range;
}

float EnvelopePointEditor::value_to_line_y(float p_value) {
	float c = (float)(get_graph_height() - 1);
	float min = (float)envelope->get_min_value();
	float range = (float)envelope->get_max_value() - min;
	return c - (p_value - min) * c / range;
}

int EnvelopePointEditor::x_to_tick(int p_x) {
	// a drag goes on outside the widget: keep the tick inside what an
	// envelope can hold before it becomes an int
	float t = (float)p_x * zoom;
	if (!(t > 0))
		return 0;
	if (t > (float)Envelope::MAX_TICK)
		return Envelope::MAX_TICK;
	return (int)t;
}

int EnvelopePointEditor::y_to_value(int p_y) {
	int min = envelope->get_min_value();
	int max = envelope->get_max_value();
	float h = (float)get_graph_height();
	float v = ((h - (float)p_y) * (float)(max - min)) / h + (float)min;
	if (!(v > (float)min))
		return min;
	if (v > (float)max)
		return max;
	return (int)v;
}

int EnvelopePointEditor::find_node_at(const Point &p_pos) {
	float best = 1000.0f;
	int hit = -1;
	const int n = envelope->get_node_count();
	for (int i = 0; i < n; i++) {
		const Envelope::Node *node = envelope->get_node(i);
		float dx = tick_to_x(node->tick) - (float)p_pos.x;
		float dy = value_to_node_y(node->value) - (float)p_pos.y;
		float d = std::sqrt(dx * dx + dy * dy);
		if (d < best && d < HIT_DISTANCE) {
			best = d;
			hit = i;
		}
	}
	return hit;
}

bool EnvelopePointEditor::adjust_zoom() {
	if (!envelope)
		return false;
	const float old = zoom;
	const int n = envelope->get_node_count();
	const float last = n > 0 ? (float)envelope->get_node(n - 1)->tick : 0.0f;

	// without a width there is no place to put the last node: dividing by
	// the empty band would make the zoom infinite
	if (width > 0) {
		const float w = (float)width;
		float far_part = w * FAR_PERCENT;
		float near_part = w * NEAR_PERCENT;
		const float far_x = w - far_part / PERCENT;
		const float near_x = w - near_part / PERCENT;
		if (last / zoom < far_x)
			zoom = last / near_x;
		if (last / zoom > near_x)
			zoom = last / far_x;
	}
	if (!(zoom >= MIN_ZOOM)) // also a 0 / 0 of an envelope ending at tick 0
		zoom = MIN_ZOOM;
	return zoom != old;
}

void EnvelopePointEditor::move_pointer_to_node() {
	if (!envelope || get_graph_height() <= 0 || envelope->get_max_value() == envelope->get_min_value())
		return;
	if (moving_node < 0 || moving_node >= envelope->get_node_count())
		return;
	GUI::Painter *p = get_painter();
	if (!p)
		return;
	const Envelope::Node *node = envelope->get_node(moving_node);
	Point pos((int)tick_to_x(node->tick), (int)value_to_node_y(node->value));
	p->warp_mouse(pos + get_global_pos(), false);
}

void EnvelopePointEditor::set_envelope(Envelope *p_envelope) {
	envelope = p_envelope;
	// a drag of the previous envelope's node ends here
	moving = false;
	moving_node = -1;
	adjust_zoom();
	zoom_pending = true;
	update();
}

void EnvelopePointEditor::resized(const Point &p_new_size) {
	width = p_new_size.x;
	height = p_new_size.y;
}

void EnvelopePointEditor::draw_column(int p_x, GUI::Painter *p_painter) {
	const int c = get_graph_height() - 1;
	const int min = envelope->get_min_value();
	const int range = envelope->get_max_value() - min;
	if (c <= 0 || range == 0)
		return;

	p_painter->draw_fill_rect(Point(p_x, 0), Point(1, c), get_color(COLOR_ENVELOPE_BG));

	// zero line, with a mark at the first column of each tick
	const int zero_y = c - (int)((float)c * (float)(-min) / (float)range);
	const int t = (int)((float)p_x * zoom);
	const int tp = (int)((float)(p_x - 1) * zoom);
	int mark = 1;
	if (t != tp) {
		for (const auto &m : TICK_MARKS) {
			if (t % m.multiple == 0)
				mark = m.length;
		}
	}
	const int half = mark / 2;
	const int top = zero_y - half;
	int bottom = zero_y + half;
	if (bottom >= c)
		bottom = c;
	p_painter->draw_fill_rect(Point(p_x, top), Point(1, bottom - top + 1), get_color(COLOR_ENVELOPE_SCALE));

	// the line from the previous column's value to this one's
	const int n = envelope->get_node_count();
	if (n < 2)
		return;
	const float tx = (float)p_x * zoom;
	if (tx > (float)envelope->get_node(n - 1)->tick)
		return;
	const float vc = envelope->get_value_at_pos(tx);
	const float vp = envelope->get_value_at_pos(p_x == 0 ? 0.0f : (float)(p_x - 1) * zoom);
	const int yc = (int)value_to_line_y(vc);
	const int yp = (int)value_to_line_y(vp);
	const int lo = yc < yp ? yc : yp;
	const int hi = yc < yp ? yp : yc;
	const Color line = get_color(COLOR_ENVELOPE_LINE);
	const Color bg = get_color(COLOR_ENVELOPE_BG);
	const Color edge((uint8_t)((line.r + bg.r) / 2), (uint8_t)((line.g + bg.g) / 2), (uint8_t)((line.b + bg.b) / 2));
	p_painter->draw_fill_rect(Point(p_x, lo - 1), Point(1, hi - lo + 3), edge);
	p_painter->draw_fill_rect(Point(p_x, lo), Point(1, hi - lo + 1), line);
}

void EnvelopePointEditor::draw_overlay(GUI::Painter *p_painter) {
	const int h = get_graph_height();
	if (h < 1)
		return;
	const int n = envelope->get_node_count();

	// loop and sustain loop lines
	const struct {
		bool on;
		int begin, end;
		int color;
	} loops[] = {
		{ envelope->is_loop_enabled(), envelope->get_loop_begin(), envelope->get_loop_end(), COLOR_ENVELOPE_LOOP },
		{ envelope->is_sustain_loop_enabled(), envelope->get_sustain_loop_begin(), envelope->get_sustain_loop_end(), COLOR_ENVELOPE_SUSTAIN_LOOP },
	};
	for (const auto &l : loops) {
		if (!l.on)
			continue;
		for (int index : { l.begin, l.end }) {
			if (index >= n)
				continue;
			int x = (int)tick_to_x(envelope->get_node(index)->tick);
			p_painter->draw_fill_rect(Point(x, 0), Point(1, h), get_color(l.color));
		}
	}

	// status band
	const int status_h = get_status_height();
	p_painter->draw_fill_rect(Point(0, h), Point(width, status_h), get_color(COLOR_ENVELOPE_BG));

	// nodes; a box at an edge of the graph (tick 0, the top or bottom
	// value, the right end) is moved inside it, so it shows whole
	if (envelope->get_max_value() != envelope->get_min_value()) {
		for (int i = 0; i < n; i++) {
			const Envelope::Node *node = envelope->get_node(i);
			Point pos((int)tick_to_x(node->tick) - NODE_BOX_OFFSET, (int)value_to_node_y(node->value) - NODE_BOX_OFFSET);
			pos.x = clamp_box(pos.x, width);
			pos.y = clamp_box(pos.y, h);
			p_painter->draw_rect(pos, Point(NODE_BOX_SIZE, NODE_BOX_SIZE), get_color(COLOR_ENVELOPE_POINT));
		}
	}

	// tick labels: the step grows 1, 5, 10, 50, 100 ... until labels no
	// longer overlap; a step as wide as the view leaves only tick 0, which
	// has no label, so the search stops there whatever the zoom
	const GUI::FontID font = get_font(FONT_ENVELOPE);
	const Color font_color = get_color(COLOR_ENVELOPE_FONT);
	const int cw = p_painter->get_char_width(font, 'X');
	const int ascent = p_painter->get_font_ascent(font);
	const int font_h = p_painter->get_font_height(font);
	const float shown = (float)width * zoom; // ticks across the view
	const double min_label_width = (double)LABEL_SPACING_CHARS * (cw > 1 ? cw : 1);
	int64_t step = 1;
	bool times_five = true;
	while ((double)step / zoom < min_label_width && (double)step < shown) {
		step *= times_five ? 5 : 2;
		times_five = !times_five;
	}
	for (int64_t t = step; (double)t < shown; t += step) {
		GUI::String label = GUI::String::num((double)t, -1);
		int x = (int)((double)t / zoom) - (label.length() * cw) / 2;
		p_painter->draw_text(font, Point(x, h + ascent), label, font_color, -1);
	}

	// status line
	GUI::String status = "Zoom: ";
	status += GUI::String::num((int)(zoom * ZOOM_TO_PERCENT), -1);
	if (moving && moving_node >= 0 && moving_node < n) {
		const Envelope::Node *node = envelope->get_node(moving_node);
		status += "%. Moving #";
		status += GUI::String::num(moving_node + 1, -1);
		status += "/";
		status += GUI::String::num(n, -1);
		status += ", pos: ";
		status += GUI::String::num(node->tick, -1);
		status += ",";
		status += GUI::String::num(node->value, -1);
	} else {
		status += "%. ";
		status += GUI::String::num(n, -1);
		status += " Nodes.";
	}
	p_painter->draw_text(font, Point(STATUS_TEXT_X, h + ascent + font_h), status, font_color, -1);
}

void EnvelopePointEditor::draw_voice_marks(GUI::Painter *p_painter) {
	Player *player = editor ? editor->player : nullptr;
	if (!player)
		return;
	const int h = get_graph_height();
	const Color color = get_color(COLOR_ENVELOPE_LINE);
	const PlaybackSnapshot &playing = player->get_snapshot();
	for (int i = 0; i < playing.voice_limit; i++) {
		const PlaybackSnapshot::Voice &voice = playing.voices[i];
		int type = -1;
		for (int t = 0; t < PlaybackSnapshot::ENVELOPE_TYPES; t++) {
			if (voice.envelopes[t] == envelope) {
				type = t;
				break;
			}
		}
		if (type < 0)
			continue;
		const int pos = voice.envelope_positions[type];
		if (pos < 0)
			continue;
		const int x = (int)((double)pos / zoom);
		if (x < width)
			p_painter->draw_fill_rect(Point(x, 0), Point(1, h - 1), color);
	}
}

void EnvelopePointEditor::draw(const Point &, const Point &, const GUI::Rect &) {
	GUI::Painter *p = get_painter();
	if (!p || !envelope)
		return;
	if (zoom_pending) {
		adjust_zoom();
		zoom_pending = false;
	}
	for (int x = 0; x < width; x++)
		draw_column(x, p);
	draw_overlay(p);
	draw_voice_marks(p);
}

void EnvelopePointEditor::mouse_button(const Point &p_pos, int p_button, bool p_pressed, int) {
	if (!envelope)
		return;
	if (!p_pressed) {
		if (p_button == 1 && moving) {
			moving = false;
			update();
		}
		return;
	}
	// no rows (or no value range) to map the pointer onto
	if (!has_graph())
		return;

	const int hit = find_node_at(p_pos);
	if (p_button == 1) {
		if (hit >= 0) {
			moving = true;
			moving_node = hit;
			move_pointer_to_node();
			return;
		}
		const int i = envelope->add_node(x_to_tick(p_pos.x), y_to_value(p_pos.y), true);
		if (i < 0)
			return;
		moving_node = i;
		moving = true;
		move_pointer_to_node();
		update();
		envelope_changed.call();
	} else if (p_button == 3 && hit >= 0) {
		const int before = envelope->get_node_count();
		envelope->delete_node(hit);
		if (moving && envelope->get_node_count() < before) {
			// keep a drag on the node it held
			if (hit == moving_node)
				moving = false;
			else if (hit < moving_node)
				moving_node--;
		}
		update();
		envelope_changed.call();
		adjust_zoom();
		if (!envelope->is_enabled()) {
			envelope->set_enabled(true);
			envelope_changed.call();
		}
	}
}

void EnvelopePointEditor::mouse_motion(const Point &p_pos, const Point &, int) {
	if (!envelope || !moving)
		return;
	if (moving_node < 0 || moving_node >= envelope->get_node_count()) {
		moving = false;
		return;
	}
	if (!has_graph())
		return;

	const int tick = x_to_tick(p_pos.x);
	const int value = y_to_value(p_pos.y);
	const Envelope::Node *node = envelope->get_node(moving_node);
	if (tick == node->tick && value == node->value)
		return;
	envelope->set_node(moving_node, tick, value);
	if (adjust_zoom())
		move_pointer_to_node();
	update();
	if (!envelope->is_enabled()) {
		envelope->set_enabled(true);
		envelope_changed.call();
	}
}

EnvelopePointEditor::EnvelopePointEditor(EditorCore *p_editor) :
		zoom(INITIAL_ZOOM),
		envelope(nullptr),
		moving(false),
		moving_node(-1),
		zoom_pending(true),
		width(0),
		height(0),
		editor(p_editor) {
}

EnvelopePointEditor::~EnvelopePointEditor() {
}
