#ifndef GUI_FRAME_H
#define GUI_FRAME_H

#include "gui/base/geometry.h"
#include "gui/base/skin.h"
#include "gui/signals/signals.h"
#include "gui/string/rstring.h"

namespace GUI {

class Window;
class Painter;
class Timer;

// Base of everything placed in a window: widgets, containers, screens.
// A frame knows its parent container, its window, its visibility, how it
// takes the focus, its fill flags and its current size. The window and the
// containers drive it through the virtual operations below; their order is
// part of the interface that subclasses rely on.
class Frame : public SignalTarget {

	Frame *parent;
	Window *window;
	Skin *skin;
	Point size;
	int focus_mode;
	bool fill_x;
	bool fill_y;
	bool visible;
	bool spare_flag;

	Frame(const Frame &) = delete;
	Frame &operator=(const Frame &) = delete;

public:
	/* skin lookups (defaults without a skin) */

	virtual const StyleBox &get_stylebox(int p_id);
	virtual FontID get_font(int p_id);
	virtual BitmapID get_bitmap(int p_id);
	virtual int get_constant(int p_id);
	virtual const Color &get_color(int p_id);

	/* layout */

	virtual void minimum_size_changed();
	virtual void set_in_window();
	virtual void request_relayout();
	virtual void update();

	virtual void set_minimum_size(const Point &p_size) = 0;
	virtual Point get_minimum_size() = 0;
	virtual void resized(const Point &p_new_size);

	// leaf hit test: this frame when p_pos lies inside p_size
	virtual Frame *find_frame_at(const Point &p_pos, const Point &p_size, Point *p_local);
	virtual void draw_tree(const Point &p_pos, const Point &p_size, const Rect &p_exposed) = 0;
	virtual void resize(const Point &p_size);

	/* drawing and input */

	// p_pos: screen position, p_size: assigned size, p_exposed: in the frame's own coordinates
	virtual void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) = 0;
	virtual void mouse_button(const Point &p_pos, int p_button, bool p_pressed, int p_modifiers) = 0;
	virtual void mouse_doubleclick(const Point &p_pos, int p_modifiers) = 0;
	virtual void mouse_motion(const Point &p_pos, const Point &p_relative, int p_buttons) = 0;
	// true when consumed
	virtual bool key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) = 0;

	virtual void mouse_enter();
	virtual void mouse_leave();
	virtual void focus_enter();
	virtual void focus_exit();
	virtual void window_hid();
	virtual void skin_changed();

	/* tree */

	// position in the window's coordinates
	virtual Point get_global_pos();
	virtual Frame *find_next_focus(Frame *p_from);
	virtual Frame *find_prev_focus(Frame *p_from);
	virtual void set_window(Window *p_window);
	virtual void set_parent(Frame *p_parent);
	virtual Frame *get_parent();
	virtual String get_type();
	// p_pos in this frame's coordinates; p_best: smallest squared distance so far
	virtual Frame *find_focus_in_direction(const Point &p_pos, int p_direction, int *p_best) = 0;

	virtual ~Frame();

	/* non-virtual services */

	Window *get_window() const;
	Painter *get_painter() const;
	Timer *get_timer() const;

	// queue a redraw of p_rect (frame coordinates), or of the whole frame
	// when p_only_rect is false or p_rect is empty
	void update(bool p_only_rect, const Rect &p_rect);

	// 0: never; 1: by a left click; 2: by a click, Tab and the arrow keys
	void set_focus_mode(int p_mode);
	int get_focus_mode() const;
	void grab_focus();
	bool has_focus() const;

	void set_fill_y(bool p_fill);
	void set_fill_x(bool p_fill);
	bool get_fill_y() const;
	bool get_fill_x() const;

	void set_spare_flag(bool p_flag);
	bool get_spare_flag() const;

	void show();
	void hide();
	bool is_visible() const;

	Point get_size() const;
	// the size the parent container assigned; (0, 0) without a parent
	Point get_assigned_size();
	// p_other is this frame or lies inside it
	bool is_ancestor_of(Frame *p_other);

	Frame();
};

// Leaf frame without children that draws itself.
class Widget : public Frame {

	Point user_minimum_size;

public:
	void set_minimum_size(const Point &p_size) override;
	// per axis the larger of compute_minimum_size and the user minimum
	Point get_minimum_size() override;
	void draw_tree(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	void mouse_button(const Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override;
	void mouse_doubleclick(const Point &p_pos, int p_modifiers) override;
	void mouse_motion(const Point &p_pos, const Point &p_relative, int p_buttons) override;
	bool key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) override;
	Frame *find_focus_in_direction(const Point &p_pos, int p_direction, int *p_best) override;

	~Widget() override;

	// the size the content needs
	virtual Point compute_minimum_size();

	Widget();
};

} // namespace GUI

#endif
