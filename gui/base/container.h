#ifndef GUI_CONTAINER_H
#define GUI_CONTAINER_H

#include "gui/base/frame.h"

namespace GUI {

// A frame that holds and owns other frames. It keeps a doubly linked list of
// per-child records with each child's rectangle and does everything that does
// not depend on the layout rule: adding and removing children, passing window
// and skin changes down, drawing, hit testing, focus searches, the minimum
// size with the style-box margins and the resize pass. Subclasses supply the
// layout rule (compute_minimum_size, layout) and may extend the child record.
class Container : public Frame {

public:
	// One record per child; subclasses derive from it to add fields.
	struct Element {

		int x;
		int y;
		int w;
		int h;
		Frame *frame; // owned by the container
		Element *next;
		Element *prev;

		virtual ~Element();
		Element();
	};

	struct ChildIterator {

		Element *element;
		Frame *frame;

		ChildIterator() :
				element(nullptr), frame(nullptr) {}
		ChildIterator(Element *p_element, Frame *p_frame) :
				element(p_element), frame(p_frame) {}
	};

protected:
	// A walk over the child list that survives children being removed (or
	// the container being destroyed) by the code it calls into: removing an
	// element moves the walk past it, and destroying the container marks the
	// walk dead so that the caller returns at once without touching it.
	class Walk {

		friend class Container;

		// kept on the heap, so the container never points into a stack
		struct State {
			Element *pending;
			State *outer;
			bool forward;
			bool dead;
		};

		Container *owner;
		State *state;

		Walk(const Walk &) = delete;
		Walk &operator=(const Walk &) = delete;

	public:
		// the next element, or null at the end (or when dead)
		Element *next();
		bool is_dead() const { return state->dead; }

		// p_forward: head to tail; otherwise tail to head
		Walk(Container *p_owner, bool p_forward);
		~Walk();
	};

	friend class Walk;

private:
	StyleBox own_stylebox;
	Element *head;
	Element *tail;
	Point user_minimum_size;
	Point last_layout_size;
	bool destroying;
	Walk::State *walks; // innermost walk first

	Element *find_element(Frame *p_frame) const;
	Point get_margin_size();
	// the child's rectangle in this container's coordinates
	Rect element_rect(const Element *p_element, const Point &p_offset) const;
	Frame *find_focus(Frame *p_from, bool p_backward);

	Container(const Container &) = delete;
	Container &operator=(const Container &) = delete;

protected:
	// true when p_frame may be added; reports the refusal otherwise
	bool can_add_frame(Frame *p_frame);
	// true while the destructor deletes the children
	bool is_destroying() const { return destroying; }

public:
	/* Frame operations */

	void minimum_size_changed() override;
	void set_minimum_size(const Point &p_size) override;
	Point get_minimum_size() override;
	Frame *find_frame_at(const Point &p_pos, const Point &p_size, Point *p_local) override;
	void draw_tree(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	void resize(const Point &p_size) override;
	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	void mouse_button(const Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override;
	void mouse_doubleclick(const Point &p_pos, int p_modifiers) override;
	void mouse_motion(const Point &p_pos, const Point &p_relative, int p_buttons) override;
	bool key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) override;
	void skin_changed() override;
	Frame *find_next_focus(Frame *p_from) override;
	Frame *find_prev_focus(Frame *p_from) override;
	void set_window(Window *p_window) override;
	String get_type() override;
	Frame *find_focus_in_direction(const Point &p_pos, int p_direction, int *p_best) override;

	~Container() override;

	/* layout rule */

	// minimum the layout needs for the children, without the style-box margins
	virtual Point compute_minimum_size() = 0;
	// place every child inside p_inner_size and resize it
	virtual void layout(const Point &p_inner_size) = 0;
	virtual Element *create_element();

	/* children */

	// null on refusal
	Element *add_frame(Frame *p_frame, bool p_append);
	// unlinks the child; the frame itself is neither deleted nor told
	void remove_frame(Frame *p_frame);
	bool has_child(Frame *p_frame) const;

	Element *get_first_element() const;
	Element *get_last_element() const;

	// content offset plus the child's place; (0, 0) unless a visible child
	Point get_child_pos(Frame *p_frame);
	Point get_child_size(Frame *p_frame);

	// head to tail, hidden children included
	ChildIterator get_first_child() const;
	ChildIterator get_next_child(ChildIterator p_iterator) const;

	/* style box */

	void set_stylebox(const StyleBox &p_stylebox);
	const StyleBox &get_container_stylebox();
	// left and top margins of the container style box
	Point get_content_offset();

	Container();
};

} // namespace GUI

#endif
