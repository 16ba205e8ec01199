/*
 * Checks how a button group keeps one of its toggle buttons current and what it signals when that
 * changes. A fixture places three buttons in a harness window, adds them to a group and connects a
 * listener; a test then calls the group or clicks a button and compares the checked flags, the
 * current index and the emitted indices. The listener can also call back into the group, or delete
 * it, from inside the signal.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui/widgets/button.h"
#include "gui/widgets/button_group.h"
#include "tests/gui/widget_harness.h"

using namespace GUI;

namespace {

class GroupListener : public SignalTarget {
public:
	std::vector<int> emitted;
	ButtonGroup *group = nullptr;
	int reenter_with = -1;
	bool delete_group = false;

	void on_current(int p_index) {
		emitted.push_back(p_index);
		if (reenter_with >= 0)
			group->set_current(reenter_with);
		if (delete_group) {
			delete group;
			group = nullptr;
		}
	}
};

struct GroupFixture {
	WidgetHarness h;
	ButtonGroup *group = new ButtonGroup;
	GroupListener l;
	Button *b[3];

	GroupFixture() {
		for (int i = 0; i < 3; i++) {
			b[i] = h.place(new Button("Option"), Rect(10, 10 + 30 * i, 80, 24));
			group->add_button(b[i]);
		}
		l.group = group;
		// Connected after the buttons are added, so nothing from the setup lands in emitted.
		group->current_changed_signal.connect(&l, &GroupListener::on_current);
	}
	// Goes through the listener's pointer, which on_current nulls after deleting the group;
	// deleting null does nothing, so the group is freed once.
	~GroupFixture() { delete l.group; }

	std::vector<bool> checked() const {
		return { b[0]->is_checked(), b[1]->is_checked(), b[2]->is_checked() };
	}
	void press(int p_index) { h.click(h.center_of(b[p_index])); }
};

} // namespace

TEST(ButtonGroup, FirstButtonStartsChecked) {
	GroupFixture f;
	EXPECT_EQ(f.checked(), std::vector<bool>({ true, false, false }));
	EXPECT_EQ(f.group->get_current(), 0);
	EXPECT_TRUE(f.l.emitted.empty());
	for (Button *b : f.b)
		EXPECT_TRUE(b->is_toggle_mode());
}

TEST(ButtonGroup, SetCurrent) {
	GroupFixture f;
	f.group->set_current(2);
	EXPECT_EQ(f.checked(), std::vector<bool>({ false, false, true }));
	f.group->set_current(2);
	EXPECT_EQ(f.l.emitted, std::vector<int>({ 2, 2 }));

	// With indices 0 to 2, 5 unchecks the three buttons. The signal carries the 5 as given, while
	// get_current() gives -1.
	f.group->set_current(5);
	EXPECT_EQ(f.checked(), std::vector<bool>({ false, false, false }));
	EXPECT_EQ(f.l.emitted.back(), 5);
	EXPECT_EQ(f.group->get_current(), -1);
}

TEST(ButtonGroup, PressesActAsRadioButtons) {
	GroupFixture f;
	f.press(1);
	EXPECT_EQ(f.checked(), std::vector<bool>({ false, true, false }));
	EXPECT_EQ(f.l.emitted, std::vector<int>({ 1 }));
	// the current button stays checked: its own flip is undone
	f.press(1);
	EXPECT_EQ(f.checked(), std::vector<bool>({ false, true, false }));
	EXPECT_EQ(f.l.emitted, std::vector<int>({ 1, 1 }));
	f.press(2);
	EXPECT_EQ(f.group->get_current(), 2);
}

TEST(ButtonGroup, ReceiverCannotReenter) {
	GroupFixture f;
	f.l.reenter_with = 0;
	// The slot calls set_current(0) while 1 is being emitted; that call must neither move the
	// group nor emit again.
	f.press(1);
	EXPECT_EQ(f.group->get_current(), 1);
	EXPECT_EQ(f.l.emitted, std::vector<int>({ 1 }));
}

TEST(ButtonGroup, RemoveButtonRenumbers) {
	GroupFixture f;
	f.group->set_current(2);
	f.group->remove_button(f.b[0]);
	EXPECT_EQ(f.group->get_current(), 1);
	EXPECT_TRUE(f.b[0]->is_toggle_mode()); // keeps its state
	f.l.emitted.clear();
	f.press(0); // no longer in the group: it only toggles itself
	EXPECT_TRUE(f.l.emitted.empty());
	EXPECT_EQ(f.checked(), std::vector<bool>({ true, false, true }));
	// Removing b[0] shifted b[1] from index 1 to 0, so this press emits 0.
	f.press(1);
	EXPECT_EQ(f.l.emitted, std::vector<int>({ 0 }));
	f.group->remove_button(f.b[0]); // not in the group: nothing happens
	EXPECT_EQ(f.group->get_current(), 0);
}

TEST(ButtonGroup, DestroyedGroupLeavesItsButtonsWorking) {
	GroupFixture f;
	f.l.delete_group = true; // the receiver deletes the group while it emits
	f.press(2);
	EXPECT_EQ(f.l.group, nullptr);
	EXPECT_EQ(f.l.emitted, std::vector<int>({ 2 }));
	f.press(1); // the button's connection to its node ended
	EXPECT_EQ(f.l.emitted.size(), 1u);
	EXPECT_TRUE(f.b[1]->is_checked());
}
