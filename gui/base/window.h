#ifndef GUI_WINDOW_H
#define GUI_WINDOW_H

#include <list>

#include "gui/base/geometry.h"
#include "gui/signals/signals.h"
#include "gui/string/rstring.h"

namespace GUI {

class Frame;
class Painter;
class Timer;
class Skin;

// The toolkit's window. One root window covers the whole video surface and
// holds the shared services (skin, painter, timer, modal stack, the queue of
// screen rectangles to redraw); every other window is a child window drawn
// on top of its parent inside the same surface. A window holds one root
// frame that fills it, lays it out, draws it and feeds it with input.
class Window : public SignalTarget {

public:
	enum Mode {
		MODE_NORMAL = 0,
		MODE_MODAL = 1,
		MODE_POPUP = 2
	};

	enum Placement {
		PLACEMENT_KEEP_ON_SCREEN = 0,
		PLACEMENT_CENTER = 1,
		PLACEMENT_THREE_QUARTERS = 2
	};

	// layouts one relayout pass makes at most while frames keep asking
	enum {
		MAX_RELAYOUT_PASSES = 4
	};

private:
	// shared services, held by the root window only
	struct RootData {
		Skin *skin;
		std::list<Window *> modal_stack; // top first
		Painter *painter;
		Timer *timer;
		std::list<Rect> update_rects; // screen coordinates, newest first
		bool update_rects_locked;
		bool scroll_bars_take_focus;
		String clipboard;
	};

	// Guard over a window (and optionally one of its frames) across a call
	// into user code: the pointers become null when the window or the frame
	// is destroyed during the call.
	struct Watch {
		Window *window;
		Frame *frame;
		Watch *next;

		Watch(Window *p_window, Frame *p_frame = nullptr);
		~Watch();
	};
	friend struct Watch;

	RootData *root_data;
	Frame *root_frame;
	Frame *hover_frame;
	Frame *focus_frame;
	Frame *grab_frame;
	int pressed_buttons;
	Point grab_origin;
	bool visible;
	Point pos;
	Point size;
	int placement;
	int mode;
	Window *parent;
	bool relayout_pending;
	Window *first_child;
	Window *next_sibling;
	Window *active_window;
	Window *root;
	bool no_updates;
	Watch *watches; // live guards over this window and its frames

	void init_fields();
	void hand_activity_back();
	bool is_child(Window *p_window);
	bool has_descendant(Window *p_window);
	void merge_update_rect(std::list<Rect>::iterator p_entry);
	void link_child(Window *p_child);
	void unlink_child(Window *p_child);
	void queue_whole_area();

	void frame_button(const Point &p_pos, int p_button, bool p_pressed, int p_modifiers);
	void frame_motion(const Point &p_pos, const Point &p_relative, int p_button_state);
	void move_focus_to(Frame *p_from, Frame *p_to);

	Window(const Window &) = delete;
	Window &operator=(const Window &) = delete;

public:
	Signal<Method> cancel_signal;
	Signal<Method5<unsigned long, unsigned long, bool, bool, int> > key_signal;
	Signal<Method> skin_changed_signal;
	Signal<Method> update_once_signal;
	Signal<Method> update_signal;
	Signal<Method> hidden_signal; // after a shown window was hidden

	/* virtual operations */

	virtual void root_frame_changed(Frame *p_frame);
	virtual void skin_changed();
	virtual ~Window();

	/* services, reached through the root */

	Skin *get_skin();
	Painter *get_painter();
	Timer *get_timer();
	// whether scroll bars placed in the window tree from now on take the
	// keyboard focus (by a click and Tab); on by default
	void set_scroll_bars_take_focus(bool p_take);
	bool get_scroll_bars_take_focus();
	// the text cut or copied last in the window tree; every window of one
	// root shares it, another root has its own
	void set_clipboard(const String &p_text);
	String get_clipboard();

	Window *get_root();
	Frame *get_root_frame();
	Point get_size();
	int get_mode();
	bool is_visible();
	Window *get_parent();
	// the window's position on the screen
	Point get_global_pos();

	/* services for frames */

	void set_focus(Frame *p_frame);
	Frame *get_focus();
	void frame_hidden(Frame *p_frame);
	void frame_deleted(Frame *p_frame);
	// p_rect in this window's own coordinates
	void queue_update(const Rect &p_rect);
	// root only; p_rect in screen coordinates
	void add_update_rect(const Rect &p_rect);
	void set_relayout_pending(Frame *p_frame = nullptr);
	void set_no_updates(bool p_no_updates);

	/* root frame and geometry */

	void set_root_frame(Frame *p_frame);
	void set_size(const Point &p_size);
	void set_pos(const Point &p_pos);
	void apply_placement();

	/* visibility and stacking */

	void show();
	void hide();
	void pop_modal();
	void raise();
	void move_child_to_end(Window *p_child);

	/* input (positions in this window's coordinates) */

	void key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers);
	void mouse_button(const Point &p_pos, int p_button, bool p_pressed, int p_modifiers);
	void mouse_motion(const Point &p_pos, const Point &p_relative, int p_button_state);
	void mouse_doubleclick(const Point &p_pos, int p_modifiers);
	Window *find_window_at(const Point &p_pos);

	/* update and redraw pass */

	void process_updates();
	void process_relayouts();
	// p_rect in this window's own coordinates
	void draw_contents(const Rect &p_rect);
	void draw_tree(const Rect &p_rect);
	void redraw(const Rect &p_rect);
	void update_screen();

	/* inspection */

	Window *get_active_window();
	Frame *get_hover_frame();
	Frame *get_grab_frame();
	int get_pressed_buttons();
	Point get_pos();
	int get_placement();
	bool is_relayout_pending();
	Window *get_first_child();
	Window *get_next_sibling();
	// the shown modal windows, top first; null past the end
	Window *get_modal_window(int p_index);
	int get_update_rect_count();
	// queued screen rectangles, newest first
	Rect get_update_rect(int p_index);

	Window(Painter *p_painter, Timer *p_timer, Skin *p_skin);
	Window(Window *p_parent, int p_mode, int p_placement);
};

} // namespace GUI

#endif
