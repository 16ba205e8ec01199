#ifndef ENVELOPE_POINT_EDITOR_H
#define ENVELOPE_POINT_EDITOR_H

#include "gui/base/frame.h"
#include "gui/signals/signals.h"

class EditorCore;
class Envelope;

namespace GUI {
class Painter;
}

// Graph of one instrument envelope: the nodes joined by a line over an axis
// of envelope ticks, the loop and sustain loop, a zero line with tick marks,
// a band of tick labels with a status line, and a mark where each playing
// voice is in this envelope. Button 1 grabs and drags a node or inserts one,
// button 3 deletes one. Node edits go through the envelope, which takes the
// audio lock itself.
class EnvelopePointEditor : public GUI::Widget {

	float zoom; // envelope ticks per pixel column
	Envelope *envelope;
	bool moving;
	int moving_node;
	bool zoom_pending; // the next draw runs the zoom rule first
	int width;
	int height;
	EditorCore *editor;

	int get_graph_height();
	// false while the graph has no rows or the envelope no value range:
	// the mouse mapping is undefined then
	bool has_graph();
	float tick_to_x(int p_tick);
	float value_to_node_y(int p_value);
	float value_to_line_y(float p_value);
	int x_to_tick(int p_x);
	int y_to_value(int p_y);
	int find_node_at(const GUI::Point &p_pos);

	bool adjust_zoom();
	void move_pointer_to_node();
	void draw_column(int p_x, GUI::Painter *p_painter);
	void draw_overlay(GUI::Painter *p_painter);
	void draw_voice_marks(GUI::Painter *p_painter);

public:
	enum {
		NODE_BOX_SIZE = 6,
		NODE_BOX_OFFSET = 2,
		STATUS_MARGIN = 6,
		STATUS_TEXT_X = 2
	};
	static constexpr float INITIAL_ZOOM = 0.25f;
	static constexpr float MIN_ZOOM = 0.2f; // at most 5 pixels per tick
	static constexpr float HIT_DISTANCE = 8.0f;

	GUI::Signal<GUI::Method> envelope_changed;

	void set_envelope(Envelope *p_envelope);
	Envelope *get_envelope() const { return envelope; }
	float get_zoom() const { return zoom; }
	bool is_moving() const { return moving; }
	// rows of the tick labels and the status line under the graph
	int get_status_height();
	int get_moving_node() const { return moving_node; }

	void resized(const GUI::Point &p_new_size) override;
	void draw(const GUI::Point &p_pos, const GUI::Point &p_size, const GUI::Rect &p_exposed) override;
	void mouse_button(const GUI::Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override;
	void mouse_motion(const GUI::Point &p_pos, const GUI::Point &p_relative, int p_buttons) override;

	explicit EnvelopePointEditor(EditorCore *p_editor);
	~EnvelopePointEditor() override;
};

#endif
