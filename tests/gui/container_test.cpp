/*
 * Tests how GUI::Container keeps its child list, measures, draws, hit-tests, moves focus and
 * destroys frames. A leaf widget and a container with fixed rectangles write short strings to a
 * log owned by the test, and the order of those strings is what the drawing, notice and deletion
 * tests compare. Screen adds a window for the cases that need margins, focus or redraws; the
 * others use bare containers. Frames are made with new and handed to a container or window, which
 * deletes them. A new child goes to the head of the list unless appended, so drawing and notices
 * meet the last one added first, while Tab starts at the first added.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/base/container.h"
#include "gui/base/skin.h"
#include "gui/base/timer.h"
#include "gui/base/window.h"
#include "tests/gui/recording_painter.h"

using GUI::Frame;
using GUI::Point;
using GUI::Rect;

namespace {

// Leaf with a settable minimum that records what the container does to it
// and can run a hook from its notices.
class Leaf : public GUI::Widget {
public:
	std::string name;
	// Owned by the test and null when nothing is to be logged. It has to outlive the leaf, because
	// the destructor still writes to it.
	std::vector<std::string> *log;
	Point minimum;
	// Exposed rectangles as draw received them, in the leaf's own coordinates; the clipping test
	// compares them with the part of the child that should be painted.
	std::vector<Rect> exposed;
	std::vector<Point> drawn_at;
	int resizes = 0;
	int skin_changes = 0;
	int windows_set = 0;
	std::function<void()> on_skin_changed;
	std::function<void()> on_destroy;
	// Points at a flag in the test, set when the leaf dies; this lets a test see a deletion
	// without reading the dead object.
	bool *destroyed = nullptr;

	Point compute_minimum_size() override { return minimum; }
	void draw(const Point &p_pos, const Point &, const Rect &p_exposed) override {
		exposed.push_back(p_exposed);
		drawn_at.push_back(p_pos);
		if (log)
			log->push_back("draw " + name);
	}
	void resized(const Point &) override { resizes++; }
	// The hook runs last because it may delete this leaf or the container around it; no member is
	// read once it has returned.
	void skin_changed() override {
		skin_changes++;
		if (log)
			log->push_back("skin " + name);
		if (on_skin_changed)
			on_skin_changed();
	}
	void set_in_window() override { windows_set++; }

	// Members are still alive in this body, so the name and the hook can be used. The entry is
	// logged before the hook runs, so a sibling deleted by the hook appears after this leaf in the
	// log.
	~Leaf() override {
		if (log)
			log->push_back("delete " + name);
		if (destroyed)
			*destroyed = true;
		if (on_destroy)
			on_destroy();
	}
	// Focus mode 2 makes the leaf a target for Tab and the arrow searches, 1 lets only a click
	// focus it, and 0, the default, keeps it out of the searches.
	Leaf(const std::string &p_name, std::vector<std::string> *p_log = nullptr, int p_focus_mode = 0) :
			name(p_name), log(p_log) {
		set_focus_mode(p_focus_mode);
	}
};

// Puts each child at the rectangle it was added with; minimum is the
// bounding box of those rectangles.
class FixedContainer : public GUI::Container {

	// Each list element carries its rectangle, so layout can set the same place again however
	// often it runs.
	struct FixedElement : public Element {
		Rect place;
	};

public:
	std::string name;
	std::vector<std::string> *log = nullptr;
	int layouts = 0;
	int size_notices = 0;
	// Takes the largest right and bottom edge of the visible children, measured from the origin:
	// children at (0,0,100,50) and (60,0,50,50) give 110 by 50. An empty container gives a zero
	// size. Margins are not part of this result; get_minimum_size adds them.
	Point compute_minimum_size() override {
		Point m;
		for (Element *e = get_first_element(); e; e = e->next) {
			if (!e->frame->is_visible())
				continue;
			Rect r = static_cast<FixedElement *>(e)->place;
			m.x = std::max(m.x, r.x + r.w);
			m.y = std::max(m.y, r.y + r.h);
		}
		return m;
	}
	// Ignores the size it is given and restores the stored rectangles, hidden children included.
	// The element and the frame both hold a size, so both are set.
	void layout(const Point &) override {
		layouts++;
		for (Element *e = get_first_element(); e; e = e->next) {
			Rect r = static_cast<FixedElement *>(e)->place;
			e->x = r.x;
			e->y = r.y;
			e->w = r.w;
			e->h = r.h;
			e->frame->resize(r.get_size());
		}
	}
	// The static_casts in this class rely on this override: elements of the list are made here and
	// are therefore FixedElements.
	Element *create_element() override { return new FixedElement; }
	// Counts the notice before passing it on, so a test can tell whether a child's notice climbed
	// up to this container.
	void minimum_size_changed() override {
		size_notices++;
		GUI::Container::minimum_size_changed();
	}
	// added at the head, as the layout containers do
	bool place(Frame *p_frame, const Rect &p_rect, bool p_append = false) {
		// A null result means the frame was refused; it then stays with its old owner and no
		// rectangle is stored.
		Element *e = add_frame(p_frame, p_append);
		if (!e)
			return false;
		static_cast<FixedElement *>(e)->place = p_rect;
		// The position is written here as well as in layout, so a test can ask for positions, hits
		// or focus without a window or a layout pass.
		e->x = p_rect.x;
		e->y = p_rect.y;
		e->w = p_rect.w;
		e->h = p_rect.h;
		return true;
	}

	// This body runs before the base class destructor deletes the children, which is why a
	// container's name comes before its children's in the deletion logs.
	~FixedContainer() override {
		if (log)
			log->push_back("delete " + name);
	}
	explicit FixedContainer(const std::string &p_name = "", std::vector<std::string> *p_log = nullptr) :
			name(p_name), log(p_log) {}
};

// Refuses to create timers and keeps the clock at 0, so no test depends on elapsed time.
class QuietTimer : public GUI::Timer {
public:
	int create_timer(const GUI::Method &, int) override { return -1; }
	void remove_timer(int) override {}
	int get_interval(int) const override { return -1; }
	void set_interval(int, int) override {}
	unsigned int get_ticks() const override { return 0; }
};

// A root window over a recording painter, with a skin whose container
// style boxes have known margins.
struct Screen {
	RecordingPainter painter;
	QuietTimer timer;
	GUI::Skin skin;
	GUI::Window *window;

	// The root box gets zero margins, so a child's rectangle in the root container equals its
	// rectangle in the window and the expected coordinates can be read straight from the place
	// calls.
	Screen() {
		painter.screen_size = Point(750, 550);
		GUI::StyleBox root_box;
		root_box.mode = GUI::StyleBox::MODE_FLAT;
		root_box.margins[0] = 0;
		root_box.margins[1] = 0;
		root_box.margins[2] = 0;
		root_box.margins[3] = 0;
		skin.set_stylebox(GUI::SB_ROOT_CONTAINER, root_box);
		window = new GUI::Window(&painter, &timer, &skin);
	}
	// The window goes first: it was given pointers to the painter, timer and skin, and these
	// members are destroyed only after this body has ended.
	~Screen() { delete window; }
};

// Margin indices run left, top, right, bottom, the same order as the parameters.
GUI::StyleBox margin_box(int p_left, int p_top, int p_right, int p_bottom) {
	GUI::StyleBox sb;
	sb.mode = GUI::StyleBox::MODE_FLAT;
	sb.margins[0] = p_left;
	sb.margins[1] = p_top;
	sb.margins[2] = p_right;
	sb.margins[3] = p_bottom;
	return sb;
}

// Runs the action with standard output captured and returns what was printed. An EXPECT that fails
// inside the action still counts, but its text lands in the returned string. Captures cannot be
// nested.
std::string captured_errors(const std::function<void()> &p_action) {
	testing::internal::CaptureStdout();
	p_action();
	return testing::internal::GetCapturedStdout();
}

} // namespace

/* adding and removing */

TEST(Container, ChildOrderAndIteration) {
	FixedContainer c;
	Leaf *a = new Leaf("a");
	Leaf *b = new Leaf("b");
	Leaf *z = new Leaf("z");
	c.place(a, Rect(0, 0, 10, 10));
	c.place(b, Rect(10, 0, 10, 10));
	c.place(z, Rect(20, 0, 10, 10), true);

	// b was added last at the head, z appended at the tail
	EXPECT_EQ(c.get_first_element()->frame, b);
	EXPECT_EQ(c.get_last_element()->frame, z);
	std::vector<Frame *> order;
	for (GUI::Container::ChildIterator it = c.get_first_child(); it.frame; it = c.get_next_child(it))
		order.push_back(it.frame);
	EXPECT_EQ(order, (std::vector<Frame *>{ b, a, z }));

	EXPECT_TRUE(c.has_child(a));
	EXPECT_EQ(a->get_parent(), &c);
	// A default iterator stands for no child, and stepping on from it has to give no child again.
	EXPECT_EQ(c.get_next_child(GUI::Container::ChildIterator()).frame, nullptr);

	FixedContainer empty;
	EXPECT_EQ(empty.get_first_child().element, nullptr);
	EXPECT_EQ(empty.get_first_child().frame, nullptr);
	EXPECT_EQ(empty.get_first_element(), nullptr);
	EXPECT_EQ(empty.get_last_element(), nullptr);
}

TEST(Container, RefusedAdditionsLeaveEverythingInPlace) {
	FixedContainer first;
	FixedContainer second;
	Leaf *a = new Leaf("a");
	first.place(a, Rect(0, 0, 5, 5));

	std::string out = captured_errors([&] { EXPECT_FALSE(second.place(a, Rect(0, 0, 5, 5))); });
	EXPECT_NE(out.find("ERROR: at "), std::string::npos);
	// The expected text contains a line number of container.cpp, so moving the check there means
	// changing this string too.
	EXPECT_NE(out.find("gui/base/container.cpp:55 -- Child already has a parent!\n"), std::string::npos) << out;
	EXPECT_EQ(a->get_parent(), &first);
	EXPECT_TRUE(first.has_child(a));
	EXPECT_EQ(second.get_first_element(), nullptr);

	// same container again: the parent test refuses it first
	out = captured_errors([&] { EXPECT_FALSE(first.place(a, Rect(0, 0, 5, 5))); });
	EXPECT_NE(out.find("Child already has a parent!"), std::string::npos);
	// First and last being the same element proves that the refused second call did not add
	// another entry.
	EXPECT_EQ(first.get_first_element(), first.get_last_element());

	// a frame listed already whose parent was reset from outside
	a->set_parent(nullptr);
	out = captured_errors([&] { EXPECT_FALSE(first.place(a, Rect(0, 0, 5, 5))); });
	EXPECT_NE(out.find("gui/base/container.cpp:67 -- Trying to add frame twice\n"), std::string::npos) << out;
	// Makes the parent pointer agree with the list entry again before the containers are torn
	// down.
	a->set_parent(&first);

	// null, itself and its own ancestors would crash or make a cycle
	FixedContainer *outer = new FixedContainer;
	FixedContainer *inner = new FixedContainer;
	outer->place(inner, Rect(0, 0, 5, 5));
	out = captured_errors([&] {
		EXPECT_EQ(inner->add_frame(nullptr, false), nullptr);
		EXPECT_EQ(inner->add_frame(inner, false), nullptr);
		EXPECT_EQ(inner->add_frame(outer, false), nullptr);
	});
	EXPECT_EQ(inner->get_first_element(), nullptr);
	// The refused call must not have set a parent halfway; a link from outer to inner would close
	// a cycle, since inner is already a child of outer.
	EXPECT_EQ(outer->get_parent(), nullptr);
	// Takes inner with it, as outer still owns it.
	delete outer;
}

TEST(Container, WindowRootFrameCannotBeAdopted) {
	Screen s;
	FixedContainer *root = new FixedContainer;
	s.window->set_root_frame(root);
	FixedContainer other;
	// The root frame has no parent, so the parent test cannot catch this case; the refusal has to
	// come from its being the root of a window.
	captured_errors([&] { EXPECT_EQ(other.add_frame(root, false), nullptr); });
	EXPECT_EQ(root->get_parent(), nullptr);
	EXPECT_EQ(s.window->get_root_frame(), root);
}

TEST(Container, RemoveFrameUnlinksWithoutDeleting) {
	FixedContainer c;
	Leaf *a = new Leaf("a");
	Leaf *b = new Leaf("b");
	Leaf *d = new Leaf("d");
	c.place(a, Rect());
	c.place(b, Rect());
	c.place(d, Rect());
	bool deleted = false;
	b->destroyed = &deleted;

	// The list reads d, b, a here, because each place call put its frame at the head.
	c.remove_frame(b); // the middle one
	EXPECT_FALSE(deleted);
	EXPECT_FALSE(c.has_child(b));
	EXPECT_EQ(c.get_first_element()->frame, d);
	EXPECT_EQ(c.get_first_element()->next->frame, a);
	// Checks the backward link too: taking out a middle element has to join its neighbours in both
	// directions.
	EXPECT_EQ(c.get_last_element()->prev->frame, d);

	c.remove_frame(d); // the head
	EXPECT_EQ(c.get_first_element()->frame, a);
	EXPECT_EQ(c.get_first_element()->prev, nullptr);
	// A removed frame belongs to the caller again, so c will not delete it.
	delete d;

	std::string out = captured_errors([&] { c.remove_frame(b); });
	EXPECT_NE(out.find("gui/base/container.cpp:196 -- Trying to delete unexisting frame\n"), std::string::npos) << out;
	EXPECT_TRUE(c.has_child(a));

	// b still names c as its parent but is no longer listed: deleting it
	// must not touch c
	delete b;
	EXPECT_TRUE(deleted);
	EXPECT_TRUE(c.has_child(a));
}

TEST(Container, ChildPosAndSizeOnlyForVisibleChildren) {
	FixedContainer c;
	Leaf *a = new Leaf("a");
	c.place(a, Rect(3, 4, 10, 20));
	EXPECT_EQ(c.get_child_pos(a), Point(3, 4));
	EXPECT_EQ(c.get_child_size(a), Point(10, 20));
	EXPECT_EQ(a->get_assigned_size(), Point(10, 20));

	a->hide();
	// The element keeps its rectangle while the child is hidden, but the queries answer with zero,
	// the same answer as for a frame that is no child or for null.
	EXPECT_EQ(c.get_child_pos(a), Point());
	EXPECT_EQ(c.get_child_size(a), Point());

	Leaf stranger("s");
	EXPECT_EQ(c.get_child_pos(&stranger), Point());
	EXPECT_EQ(c.get_child_size(nullptr), Point());
}

/* minimum size, margins and style boxes */

TEST(Container, MinimumSizeAddsMarginsOnlyWithWindow) {
	FixedContainer *root = new FixedContainer;
	FixedContainer *inner = new FixedContainer;
	Leaf *a = new Leaf("a");
	inner->place(a, Rect(0, 0, 40, 30));
	root->place(inner, Rect(0, 0, 100, 100));

	// without a window the margins count as zero
	EXPECT_EQ(inner->get_minimum_size(), Point(40, 30));
	inner->set_minimum_size(Point(50, 10));
	// The set minimum works on each axis alone: x is raised from 40 to 50, while y stays at 30
	// because 10 is smaller.
	EXPECT_EQ(inner->get_minimum_size(), Point(50, 30));
	EXPECT_EQ(inner->get_content_offset(), Point());

	// The screen is made only now so the same tree can be measured first without and then with a
	// window; from set_root_frame on, the window owns the tree.
	Screen s;
	s.skin.set_stylebox(GUI::SB_CONTAINER, margin_box(3, 4, 5, 6));
	s.window->set_root_frame(root);
	EXPECT_EQ(inner->get_content_offset(), Point(3, 4));
	EXPECT_EQ(inner->get_minimum_size(), Point(50, 40)); // (40+8, 30+10), x raised to 50

	// the content offset moves the children
	EXPECT_EQ(inner->get_child_pos(a), Point(3, 4));
	// The same point as the position in inner, because inner sits at (0,0) in the root and the
	// root box has no margins.
	EXPECT_EQ(a->get_global_pos(), Point(3, 4));

	// resize lays out the inner size and records the full one
	inner->resize(Point(100, 100));
	EXPECT_EQ(inner->get_size(), Point(100, 100));
}

TEST(Container, StyleBoxChoice) {
	Screen s;
	FixedContainer *root = new FixedContainer;
	FixedContainer *inner = new FixedContainer;
	root->place(inner, Rect(0, 0, 10, 10));
	s.window->set_root_frame(root);

	// Addresses are compared, so the container has to return the skin's own box; a copy with equal
	// margins would not pass.
	EXPECT_EQ(&root->get_container_stylebox(), &s.skin.get_stylebox(GUI::SB_ROOT_CONTAINER));
	EXPECT_EQ(&inner->get_container_stylebox(), &s.skin.get_stylebox(GUI::SB_CONTAINER));

	// A box set on the container itself wins over the one from the skin.
	inner->set_stylebox(margin_box(7, 8, 0, 0));
	EXPECT_EQ(inner->get_container_stylebox().margins[0], 7);
	EXPECT_EQ(inner->get_content_offset(), Point(7, 8));

	GUI::Window *popup = new GUI::Window(s.window, GUI::Window::MODE_POPUP, GUI::Window::PLACEMENT_KEEP_ON_SCREEN);
	FixedContainer *popup_root = new FixedContainer;
	popup->set_root_frame(popup_root);
	EXPECT_EQ(&popup_root->get_container_stylebox(), &s.skin.get_stylebox(GUI::SB_POPUP_BG));

	GUI::Window *plain = new GUI::Window(s.window, GUI::Window::MODE_MODAL, GUI::Window::PLACEMENT_KEEP_ON_SCREEN);
	FixedContainer *plain_root = new FixedContainer;
	plain->set_root_frame(plain_root);
	// Only the popup mode changes the choice; the root of a modal window uses the same box as the
	// root of the main window.
	EXPECT_EQ(&plain_root->get_container_stylebox(), &s.skin.get_stylebox(GUI::SB_ROOT_CONTAINER));
}

TEST(Container, MinimumSizeNoticeStopsWhenTheLayoutStillFits) {
	Screen s;
	FixedContainer *root = new FixedContainer;
	FixedContainer *inner = new FixedContainer;
	Leaf *a = new Leaf("a");
	inner->place(a, Rect(0, 0, 100, 50));
	root->place(inner, Rect(0, 0, 200, 200));
	s.window->set_root_frame(root);
	s.window->set_size(Point(300, 300));
	// Settles the first layout, so that a relayout seen later can only come from the cases below.
	s.window->process_updates();
	ASSERT_FALSE(s.window->is_relayout_pending());

	struct Case {
		Point laid_out;
		bool passes_on;
	} cases[] = {
		{ Point(120, 60), false },
		{ Point(100, 50), false },
		{ Point(90, 60), true },
		{ Point(120, 49), true },
	};
	// The child needs 100 by 50. An exact fit ends the notice at inner, while being 10 too narrow
	// or 1 too short passes it on to root; one axis is enough.
	for (const Case &c : cases) {
		inner->resize(c.laid_out);
		// The counter in root is never reset, so each case looks at the difference.
		int before = root->size_notices;
		// Flushes whatever the resize queued, so the pending flag tested below comes from the
		// notice alone.
		s.window->process_updates();
		inner->minimum_size_changed();
		EXPECT_EQ(s.window->is_relayout_pending(), c.passes_on) << c.laid_out.x << "x" << c.laid_out.y;
		EXPECT_EQ(root->size_notices - before, c.passes_on ? 1 : 0);
		// Clears the relayout this case may have left pending before the next case begins.
		s.window->process_updates();
	}

	// without a window nothing happens at all
	FixedContainer loose;
	Leaf *b = new Leaf("b");
	loose.place(b, Rect(0, 0, 10, 10));
	loose.minimum_size_changed();
}

/* drawing */

TEST(Container, DrawTreeClipsChildrenToTheExposedRect) {
	std::vector<std::string> log;
	Screen s;
	FixedContainer *root = new FixedContainer;
	Leaf *a = new Leaf("a", &log);
	Leaf *b = new Leaf("b", &log);
	Leaf *hidden = new Leaf("hidden", &log);
	root->place(a, Rect(0, 0, 50, 50));
	root->place(b, Rect(60, 0, 50, 50));
	root->place(hidden, Rect(0, 0, 50, 50));
	hidden->hide();
	s.window->set_root_frame(root);
	s.window->set_size(Point(200, 100));

	struct Case {
		Rect exposed;
		std::vector<std::string> drawn;
		Rect a_exposed;
	} cases[] = {
		{ Rect(0, 0, 200, 100), { "draw b", "draw a" }, Rect(0, 0, 50, 50) },
		{ Rect(10, 20, 30, 10), { "draw a" }, Rect(10, 20, 30, 10) },
		{ Rect(40, 40, 30, 30), { "draw b", "draw a" }, Rect(40, 40, 10, 10) },
		// touches a only along its right edge and b only along its left
		{ Rect(50, 0, 10, 50), {}, Rect() },
		{ Rect(0, 50, 200, 50), {}, Rect() },
	};
	// A child gets the overlap of the exposed rectangle and its own, moved to its own origin. For
	// (40,40,30,30) the overlap with a is (40,40,10,10), and b, which starts at x 60, is reached
	// as well. Children without an overlap are not drawn at all.
	for (const Case &c : cases) {
		log.clear();
		a->exposed.clear();
		s.painter.reset_local_rects();
		s.painter.clear_records();
		root->draw_tree(Point(5, 7), Point(200, 100), c.exposed);
		EXPECT_EQ(log, c.drawn) << c.exposed.x << "," << c.exposed.y;
		if (!a->exposed.empty()) {
			EXPECT_EQ(a->exposed[0], c.a_exposed);
			EXPECT_EQ(a->drawn_at[0], Point(5, 7));
		}
		// Each local rectangle pushed for a child has to be popped again, even when no child was
		// drawn.
		EXPECT_EQ(s.painter.get_local_rect_count(), 0);
	}

	// the child's local rect is its rectangle in the container
	log.clear();
	b->drawn_at.clear();
	s.painter.clear_records();
	root->draw_tree(Point(), Point(200, 100), Rect(0, 0, 200, 100));
	ASSERT_EQ(s.painter.local_calls.size(), 4u); // push b, pop, push a, pop
	// Calls 0 and 2 are the pushes; the entries between and after them are the pops.
	EXPECT_EQ(s.painter.local_calls[0], Rect(60, 0, 50, 50));
	EXPECT_EQ(s.painter.local_calls[2], Rect(0, 0, 50, 50));
	EXPECT_EQ(b->drawn_at[0], Point(60, 0));
}

/* hit testing */

TEST(Container, FindFrameAt) {
	Screen s;
	s.skin.set_stylebox(GUI::SB_CONTAINER, margin_box(5, 5, 5, 5));
	FixedContainer *root = new FixedContainer;
	FixedContainer *panel = new FixedContainer;
	Leaf *a = new Leaf("a");
	Leaf *b = new Leaf("b");
	Leaf *top = new Leaf("top");
	Leaf *hidden = new Leaf("hidden");
	// With the margin of 5 and the panel at (10,10), a covers 15 to 34 on both axes of the root
	// and b starts at x 45. That makes (34,34) the last point inside a and (35,15) the first
	// beyond it.
	panel->place(a, Rect(0, 0, 20, 20));
	panel->place(b, Rect(30, 0, 20, 20));
	root->place(panel, Rect(10, 10, 100, 40));
	root->place(hidden, Rect(150, 0, 50, 50));
	hidden->hide();
	root->place(top, Rect(150, 0, 50, 50), true); // under the hidden one
	s.window->set_root_frame(root);

	// a sits at panel (10,10) + margin (5,5) = (15,15) in the root
	struct Case {
		Point pos;
		Frame *hit;
		Point local;
	} cases[] = {
		{ Point(15, 15), a, Point(0, 0) },
		{ Point(34, 34), a, Point(19, 19) },
		{ Point(35, 15), nullptr, Point() }, // gap between a and b
		{ Point(45, 20), b, Point(0, 5) },
		{ Point(12, 12), nullptr, Point() }, // panel margin
		{ Point(5, 5), nullptr, Point() },   // root background
		{ Point(160, 10), top, Point(10, 10) },
	};
	for (const Case &c : cases) {
		// The local point is compared only on a hit, since a miss has no frame whose coordinates
		// it could use.
		Point local(-1, -1);
		Frame *hit = root->find_frame_at(c.pos, Point(300, 100), &local);
		EXPECT_EQ(hit, c.hit) << c.pos.x << "," << c.pos.y;
		if (c.hit) {
			EXPECT_EQ(local, c.local);
		}
	}
}

TEST(Container, HeadChildIsHitFirst) {
	FixedContainer c;
	Leaf *under = new Leaf("under");
	Leaf *over = new Leaf("over");
	c.place(under, Rect(0, 0, 10, 10));
	c.place(over, Rect(0, 0, 10, 10)); // head
	// The local position is optional; null may be passed when only the frame matters.
	EXPECT_EQ(c.find_frame_at(Point(5, 5), Point(10, 10), nullptr), over);
}

/* focus searches */

TEST(Container, TabOrderFollowsAddingAndWraps) {
	// root: [ a, panel: [ b, c(click only), d ], e ]
	FixedContainer *root = new FixedContainer;
	FixedContainer *panel = new FixedContainer;
	Leaf *a = new Leaf("a", nullptr, 2);
	Leaf *b = new Leaf("b", nullptr, 2);
	Leaf *c = new Leaf("c", nullptr, 1);
	Leaf *d = new Leaf("d", nullptr, 2);
	Leaf *e = new Leaf("e", nullptr, 2);
	root->place(a, Rect());
	panel->place(b, Rect());
	panel->place(c, Rect());
	panel->place(d, Rect());
	root->place(panel, Rect());
	root->place(e, Rect());

	// A null start means the beginning of the tab order. New frames go to the head, so the order
	// runs from the tail of each list to its head.
	EXPECT_EQ(root->find_next_focus(nullptr), a);
	EXPECT_EQ(root->find_next_focus(a), b);
	EXPECT_EQ(panel->find_next_focus(b), d);
	// The search is started on the panel but finds nothing after d there, so it has to climb to
	// the parent and go on with e.
	EXPECT_EQ(panel->find_next_focus(d), e);
	EXPECT_EQ(root->find_next_focus(e), a); // wraps

	EXPECT_EQ(root->find_prev_focus(nullptr), e);
	// Going backwards enters the panel at its far end, which gives d and not b.
	EXPECT_EQ(root->find_prev_focus(e), d);
	EXPECT_EQ(panel->find_prev_focus(d), b);
	EXPECT_EQ(panel->find_prev_focus(b), a);
	EXPECT_EQ(root->find_prev_focus(a), e);

	// hidden frames are skipped
	panel->hide();
	// Hiding the panel takes its whole subtree out of the search, although b and d are themselves
	// not hidden.
	EXPECT_EQ(root->find_next_focus(a), e);
	delete root;
}

TEST(Container, TabWithOneOrNoFocusableFrame) {
	FixedContainer root;
	Leaf *only = new Leaf("only", nullptr, 2);
	Leaf *click = new Leaf("click", nullptr, 1);
	root.place(only, Rect());
	root.place(click, Rect());
	// The search wraps round to its starting frame and returns it when no other frame takes Tab.
	EXPECT_EQ(root.find_next_focus(only), only);
	EXPECT_EQ(root.find_prev_focus(only), only);

	only->set_focus_mode(0);
	// With no candidate left the search has to end with null and must not keep circling, whether
	// it starts from nothing or from a frame that Tab cannot reach.
	EXPECT_EQ(root.find_next_focus(nullptr), nullptr);
	EXPECT_EQ(root.find_next_focus(click), nullptr);
	EXPECT_EQ(root.find_prev_focus(click), nullptr);
}

TEST(Container, ArrowSearchPicksTheNearestCandidate) {
	// a 3 by 2 grid of 20x20 focusable cells, 10 apart, plus a hidden one
	FixedContainer root;
	Leaf *cell[2][3];
	for (int r = 0; r < 2; r++) {
		for (int c = 0; c < 3; c++) {
			cell[r][c] = new Leaf("c", nullptr, 2);
			root.place(cell[r][c], Rect(c * 30, r * 30, 20, 20), true);
		}
	}
	Leaf *hidden = new Leaf("h", nullptr, 2);
	root.place(hidden, Rect(30, 60, 20, 20), true);
	hidden->hide();
	// Lies in the gap between the middle cells, nearer than the cell below, so the DOWN and UP
	// cases fail if the search ignores the focus mode.
	Leaf *unfocusable = new Leaf("u", nullptr, 1);
	root.place(unfocusable, Rect(30, 25, 20, 3), true);

	// the window's search points and starting distances (from the middle cell of the top row)
	struct Case {
		Point pos;
		int dir;
		int best;
		Frame *expect;
	} cases[] = {
		{ Point(50, 0), GUI::RIGHT, 9999999, cell[0][2] },
		{ Point(30, 0), GUI::LEFT, 99999999, cell[0][0] },
		{ Point(30, 20), GUI::DOWN, 9999999, cell[1][1] },
		{ Point(30, 0), GUI::UP, 9999999, nullptr },
		{ Point(30, 50), GUI::DOWN, 9999999, nullptr }, // the hidden cell does not count
		{ Point(30, 30), GUI::UP, 9999999, cell[0][1] },
	};
	for (const Case &c : cases) {
		// The distance is passed in and out: it starts as the limit to beat and is lowered by the
		// search, so each case needs a fresh copy.
		int best = c.best;
		EXPECT_EQ(root.find_focus_in_direction(c.pos, c.dir, &best), c.expect) << c.dir;
	}

	// a tie keeps the earlier candidate (the head is searched first)
	FixedContainer tie;
	Leaf *left = new Leaf("l", nullptr, 2);
	Leaf *right = new Leaf("r", nullptr, 2);
	tie.place(left, Rect(0, 10, 10, 10));
	tie.place(right, Rect(20, 10, 10, 10));
	int best = 9999999;
	// The frame right was placed last and is therefore the head, so it is met first; left is only
	// as near, not nearer, and does not replace it.
	EXPECT_EQ(tie.find_focus_in_direction(Point(10, 0), GUI::DOWN, &best), right);
	// Distances are squared: from (10,0) to the corner (20,10) is 10 * 10 + 10 * 10 = 200.
	EXPECT_EQ(best, 200);
}

TEST(Container, ArrowSearchEntersNestedContainers) {
	Screen s;
	s.skin.set_stylebox(GUI::SB_CONTAINER, margin_box(4, 4, 4, 4));
	FixedContainer *root = new FixedContainer;
	FixedContainer *panel = new FixedContainer;
	Leaf *a = new Leaf("a", nullptr, 2);
	Leaf *inside = new Leaf("in", nullptr, 2);
	Leaf *far = new Leaf("far", nullptr, 2);
	root->place(a, Rect(0, 0, 20, 20));
	panel->place(inside, Rect(0, 0, 20, 20));
	root->place(panel, Rect(0, 100, 100, 100));
	// Placed last, so it is searched first with 280 * 280 = 78400. The frame inside the panel then
	// has to beat it with 16 + 7056 = 7072, which needs the distance to be carried into the nested
	// container.
	root->place(far, Rect(0, 300, 20, 20));
	s.window->set_root_frame(root);

	int best = 9999999;
	// inside sits at (4, 104): distance² 84² from (0, 20)
	EXPECT_EQ(root->find_focus_in_direction(Point(0, 20), GUI::DOWN, &best), inside);
	EXPECT_EQ(best, 4 * 4 + 84 * 84);
}

/* window and skin notices */

TEST(Container, SetWindowAndSkinChangedReachEveryChild) {
	std::vector<std::string> log;
	FixedContainer *root = new FixedContainer;
	FixedContainer *panel = new FixedContainer;
	Leaf *a = new Leaf("a", &log);
	Leaf *b = new Leaf("b", &log);
	Leaf *hidden = new Leaf("h", &log);
	panel->place(a, Rect());
	panel->place(b, Rect());
	root->place(panel, Rect());
	root->place(hidden, Rect());
	hidden->hide();

	Screen s;
	s.window->set_root_frame(root);
	EXPECT_EQ(a->get_window(), s.window);
	// Being hidden keeps a frame out of drawing and searches but not out of these notices; it
	// would otherwise lack its window when shown again.
	EXPECT_EQ(hidden->get_window(), s.window);
	EXPECT_EQ(a->windows_set, 1);

	// the same window again is not passed down
	root->set_window(s.window);
	EXPECT_EQ(a->windows_set, 1);

	// a frame added to a container in a window joins it at once
	Leaf *late = new Leaf("late", &log);
	panel->place(late, Rect());
	EXPECT_EQ(late->get_window(), s.window);

	log.clear();
	s.window->skin_changed();
	// The walk goes head first and finishes a nested container before the next sibling, hence the
	// panel's three leaves in one run after h.
	EXPECT_EQ(log, (std::vector<std::string>{ "skin h", "skin late", "skin b", "skin a" }));
}

/* ownership and destruction */

TEST(Container, DestructionDeletesEveryChildOnce) {
	std::vector<std::string> log;
	FixedContainer *root = new FixedContainer("root", &log);
	FixedContainer *panel = new FixedContainer("panel", &log);
	panel->place(new Leaf("a", &log), Rect());
	panel->place(new Leaf("b", &log), Rect());
	root->place(panel, Rect());
	root->place(new Leaf("c", &log), Rect());
	Leaf *gone = new Leaf("gone", &log);
	root->place(gone, Rect());

	delete gone; // a child deleted on its own leaves the list
	EXPECT_EQ(log, (std::vector<std::string>{ "delete gone" }));
	EXPECT_FALSE(root->has_child(gone));

	log.clear();
	delete root;
	// A container logs itself before its children, and the children go head first: c was placed
	// after panel, so it is deleted before it.
	EXPECT_EQ(log, (std::vector<std::string>{ "delete root", "delete c", "delete panel", "delete b", "delete a" }));
}

TEST(Container, ChildDeletingASiblingFromItsDestructor) {
	std::vector<std::string> log;
	FixedContainer *root = new FixedContainer("root", &log);
	Leaf *later = new Leaf("later", &log);
	Leaf *owner = new Leaf("owner", &log);
	root->place(later, Rect());
	root->place(owner, Rect()); // head: deleted first
	owner->on_destroy = [later] { delete later; };

	// The first child's destructor takes the second out of the list while the container is
	// emptying it. A next pointer saved before that deletion would be stale, and a second deletion
	// would show up as another log entry.
	delete root;
	EXPECT_EQ(log, (std::vector<std::string>{ "delete root", "delete owner", "delete later" }));
}

TEST(Container, ChildrenDeletedInsideWindowLeaveNoDanglingFocus) {
	Screen s;
	FixedContainer *root = new FixedContainer;
	FixedContainer *panel = new FixedContainer;
	Leaf *a = new Leaf("a", nullptr, 2);
	Leaf *b = new Leaf("b", nullptr, 2);
	panel->place(a, Rect(0, 0, 10, 10));
	panel->place(b, Rect(10, 0, 10, 10));
	root->place(panel, Rect(0, 0, 50, 50));
	s.window->set_root_frame(root);
	s.window->set_focus(b);
	ASSERT_EQ(s.window->get_focus(), b);

	// The window holds a plain pointer to the focused frame, two levels below the root, so the
	// destruction has to clear it there.
	delete panel; // the focus frame dies with its container
	EXPECT_EQ(s.window->get_focus(), nullptr);
	EXPECT_EQ(root->get_first_element(), nullptr);
	EXPECT_EQ(root->find_next_focus(nullptr), nullptr);
	s.window->process_updates();
}

TEST(Container, ChildDeletingItselfDuringSkinChange) {
	std::vector<std::string> log;
	FixedContainer root;
	Leaf *a = new Leaf("a", &log);
	Leaf *b = new Leaf("b", &log);
	Leaf *c = new Leaf("c", &log);
	root.place(a, Rect());
	root.place(b, Rect());
	root.place(c, Rect());
	b->on_skin_changed = [b] { delete b; };

	// Walks c, b, a. The element of b vanishes during its own notice, yet the walk still has to
	// reach a.
	root.skin_changed();
	EXPECT_EQ(log, (std::vector<std::string>{ "skin c", "skin b", "delete b", "skin a" }));
	EXPECT_EQ(root.get_first_element()->frame, c);
	EXPECT_EQ(root.get_first_element()->next->frame, a);
}

TEST(Container, ChildDeletingTheNextSiblingDuringSkinChange) {
	std::vector<std::string> log;
	FixedContainer root;
	Leaf *a = new Leaf("a", &log);
	Leaf *b = new Leaf("b", &log);
	root.place(a, Rect());
	root.place(b, Rect());
	b->on_skin_changed = [a] { delete a; };

	root.skin_changed();
	// There is no entry for a skin change of a: it died before its turn, and the walk must not
	// call it.
	EXPECT_EQ(log, (std::vector<std::string>{ "skin b", "delete a" }));
	EXPECT_EQ(root.get_first_element(), root.get_last_element());
}

TEST(Container, ChildDeletingItsContainerDuringSkinChange) {
	std::vector<std::string> log;
	FixedContainer *root = new FixedContainer("root", &log);
	FixedContainer *panel = new FixedContainer("panel", &log);
	Leaf *a = new Leaf("a", &log);
	Leaf *b = new Leaf("b", &log);
	panel->place(a, Rect());
	panel->place(b, Rect());
	root->place(panel, Rect());
	// Appended behind the panel, so it shows whether the walk in root goes on after the panel has
	// disappeared.
	root->place(new Leaf("c", &log), Rect(), true);
	// b (the head) closes the whole panel from its notice
	b->on_skin_changed = [panel] { delete panel; };

	// Two walks are active when the hook runs. The one in the panel has to stop, as its container
	// and a are gone, while the one in root carries on with c.
	root->skin_changed();
	EXPECT_EQ(log, (std::vector<std::string>{ "skin b", "delete panel", "delete b", "delete a", "skin c" }));
	EXPECT_EQ(root->get_first_element(), root->get_last_element());
	delete root;
}

TEST(Container, DrawingThroughATreeWhoseChildWasDeleted) {
	std::vector<std::string> log;
	Screen s;
	FixedContainer *root = new FixedContainer;
	Leaf *a = new Leaf("a", &log);
	Leaf *b = new Leaf("b", &log);
	root->place(a, Rect(0, 0, 10, 10));
	root->place(b, Rect(10, 0, 10, 10));
	s.window->set_root_frame(root);
	s.window->set_size(Point(100, 100));
	delete a;
	// Drops the entries from building the tree and deleting a, leaving only what the redraw adds.
	log.clear();
	// The empty rectangle still gets b painted, so here it does not mean that nothing is exposed.
	s.window->redraw(Rect());
	EXPECT_EQ(log, (std::vector<std::string>{ "draw b" }));
	EXPECT_EQ(root->find_frame_at(Point(5, 5), Point(100, 100), nullptr), nullptr);
}

TEST(Container, DeletingTheWindowDeletesTheTree) {
	std::vector<std::string> log;
	// On the heap, so the test can end the window's life itself and read the log afterwards.
	Screen *s = new Screen;
	FixedContainer *root = new FixedContainer("root", &log);
	FixedContainer *panel = new FixedContainer("panel", &log);
	panel->place(new Leaf("a", &log, 2), Rect(0, 0, 10, 10));
	root->place(panel, Rect(0, 0, 20, 20));
	s->window->set_root_frame(root);
	s->window->set_focus(panel->get_first_element()->frame);
	// The focus is still on a at this point, so the window goes down while it refers to a frame of
	// the tree it is deleting.
	delete s;
	EXPECT_EQ(log, (std::vector<std::string>{ "delete root", "delete panel", "delete a" }));
}

TEST(Container, DeletingAGrabbedSubtreeInTheMiddleOfADrag) {
	std::vector<std::string> log;
	Screen s;
	FixedContainer *root = new FixedContainer;
	FixedContainer *panel = new FixedContainer("panel", &log);
	Leaf *a = new Leaf("a", &log, 1);
	panel->place(a, Rect(0, 0, 20, 20));
	root->place(panel, Rect(10, 10, 40, 40));
	Leaf *other = new Leaf("other", &log);
	root->place(other, Rect(60, 10, 20, 20));
	s.window->set_root_frame(root);
	s.window->set_size(Point(200, 100));

	// The pointer moves over a first, then the press makes a the grab and focus frame; focus mode
	// 1 is enough for a click. The window now refers to a in several ways, and all of them have to
	// go with the panel.
	s.window->mouse_motion(Point(15, 15), Point(), 0);
	s.window->mouse_button(Point(15, 15), 1, true, 0);
	ASSERT_EQ(s.window->get_grab_frame(), a);
	ASSERT_EQ(s.window->get_focus(), a);

	delete panel; // a screen closing the panel under the pointer
	EXPECT_EQ(s.window->get_grab_frame(), nullptr);
	EXPECT_EQ(s.window->get_hover_frame(), nullptr);
	EXPECT_EQ(s.window->get_focus(), nullptr);

	// Motion with the button held and its release would go to the grab frame. Both come after its
	// deletion, so the window has to cope with a drag whose target is gone.
	s.window->mouse_motion(Point(65, 15), Point(50, 0), 1);
	s.window->mouse_button(Point(65, 15), 1, false, 0);
	s.window->process_updates();
	// The point (65,15) lies inside the rectangle of other, which becomes the hover frame once the
	// drag is over.
	EXPECT_EQ(s.window->get_hover_frame(), other);
}

TEST(Container, DeletingTheRootFrameWhileTheWindowLives) {
	Screen s;
	FixedContainer *root = new FixedContainer;
	Leaf *a = new Leaf("a", nullptr, 2);
	root->place(a, Rect(0, 0, 20, 20));
	s.window->set_root_frame(root);
	s.window->set_size(Point(100, 100));
	s.window->set_focus(a);

	delete root;
	EXPECT_EQ(s.window->get_root_frame(), nullptr);
	EXPECT_EQ(s.window->get_focus(), nullptr);
	// Clicks, keys and updates have to be accepted while the window has no root frame at all.
	s.window->mouse_button(Point(5, 5), 1, true, 0);
	s.window->key(0, 3, true, false, 0);
	s.window->process_updates();
}
