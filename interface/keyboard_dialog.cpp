/*
 * Lets the user give keys to the actions of KeyBindList and set the key repeat, and keeps both in
 * the configuration. The dialog has no copy of the bindings: it reads and writes the table itself,
 * so a change works from the next key press on. Change opens a capture window that gathers the
 * pressed key in pending_code, and Apply moves it to the table unless another action holds it.
 * When a configuration is loaded, read_config takes the entries one by one, with the binding count
 * ahead of the bindings it vouches for, and config_loaded ends the round.
 */
#include "interface/keyboard_dialog.h"

#include <cmath>

#include "editing/key_bindings.h"
#include "gui/base/keyboard.h"
#include "gui/base/painter.h"
#include "gui/containers/box_container.h"
#include "gui/containers/center_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/label.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/list.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/scroll_bar.h"
#include "gui/widgets/separator.h"
#include "gui/widgets/spin_box.h"
#include "gui/widgets/window_box.h"
#include "interface/config_api.h"
#include "interface/config_number.h"

namespace {

const char *const SECTION_NAME = "KeyBindings";
const char *const NO_KEY_BIND = "No KeyBind";
// This value also stands in the saved file for an action without a key, and read_config accepts it
// beside the real key codes.
const int UNBOUND_CODE = -1;
const double KEY_REPEAT_STEP = 1;

GUI::String bind_text(int p_code) {

	// Tested before the cast below, which would turn -1 into a huge unsigned number.
	if (p_code == UNBOUND_CODE)
		return NO_KEY_BIND;
	return get_key_name((unsigned int)p_code);
}

// whole milliseconds of a spin box, inside what the key repeat accepts
int repeat_ms(GUI::SpinBox *p_spin) {

	// The fraction is cut, not rounded: 45.9 gives 45. The test for the minimum is written negated
	// so that a value that is not a number also ends there, as no comparison with it holds and
	// casting it to int would be undefined.
	double ms = std::trunc(p_spin->get_range()->get_value());
	if (!(ms >= KeyboardDialog::KEY_REPEAT_MIN_MS))
		return KeyboardDialog::KEY_REPEAT_MIN_MS;
	if (ms > KeyboardDialog::KEY_REPEAT_MAX_MS)
		return KeyboardDialog::KEY_REPEAT_MAX_MS;
	return (int)ms;
}

const int KEY_MODIFIER_BITS = KEY_MASK_SHIFT | KEY_MASK_ALT | KEY_MASK_META | KEY_MASK_CTRL;

// a key of the table, with no bits beside the modifiers
bool is_key_code(int p_code) {
	// The code splits into a key part, which must lie strictly between KEY_UNKNOWN and KEY_COUNT,
	// and the modifiers. A bit outside both parts makes the whole code invalid.
	int key = p_code & KEY_CODE_MASK;
	return key > KEY_UNKNOWN && key < KEY_COUNT && (p_code & ~(KEY_CODE_MASK | KEY_MODIFIER_BITS)) == 0;
}

// the spin box rounds a value inside its range to its step
void read_repeat_setting(GUI::SpinBox *p_spin, int p_default, const GUI::String &p_section, const GUI::String &p_key, const GUI::String &p_value) {
	// A value outside the limits is not pulled to the nearest one: it is reported and the default
	// takes its place. An unreadable number goes the same way.
	double ms;
	if (!config_number_within(p_value, KeyboardDialog::KEY_REPEAT_MIN_MS, KeyboardDialog::KEY_REPEAT_MAX_MS, &ms)) {
		config_report_refused(p_section, p_key, p_value, p_default);
		ms = p_default;
	}
	p_spin->get_range()->set_value(ms);
}

} // namespace

// The list row serves as the index into the binding table, which holds because fill_action_list
// adds the names in table order. Sorting or filtering the list would bind the wrong action.
// Callers take -1 as "nothing selected" and do nothing.
int KeyboardDialog::get_selected_action() const {

	int action = action_list->get_selected();
	if (action < 0 || action >= KeyBindList::get_bind_count())
		return -1;
	return action;
}

void KeyboardDialog::fill_action_list() {

	selected_bind_edit->clear();
	action_list->clear();
	for (int i = 0; i < KeyBindList::get_bind_count(); i++)
		action_list->insert_string(KeyBindList::get_bind_name(i));
}

// Has to follow each change to the table, since the text field does not watch it. Without a
// selection the field keeps its text.
void KeyboardDialog::update_selected_bind() {

	int action = get_selected_action();
	if (action < 0)
		return;
	selected_bind_edit->set_text(bind_text(KeyBindList::get_bind_code(action)));
}

// The row passed by the signal is not needed: the selection is read from the list itself.
void KeyboardDialog::bind_selected(int) {

	update_selected_bind();
}

void KeyboardDialog::change_pressed() {

	int action = get_selected_action();
	if (action < 0)
		return;
	// Starting from the present binding keeps a key captured for some other action from being
	// applied here when no new key is pressed.
	pending_code = KeyBindList::get_bind_code(action);
	captured_key_label->set_text(bind_text(pending_code));
	capture_window->show();
}

// Nothing is bound yet: the last key pressed before Apply counts, and each press replaces the one
// before. Releases are skipped, or letting go of a key would overwrite the combination just
// caught. Key and modifiers are joined as Interface::global_key joins them for its lookup, so the
// two must stay alike.
void KeyboardDialog::key_captured(unsigned long, unsigned long p_keycode, bool p_pressed, bool, int p_modifiers) {

	if (!p_pressed)
		return;
	pending_code = (int)p_keycode | p_modifiers;
	captured_key_label->set_text(get_key_name((unsigned int)pending_code));
}

void KeyboardDialog::apply_pressed() {

	int action = get_selected_action();
	if (action < 0)
		return;
	// The capture window closes whether or not the key is accepted; after a conflict the user
	// starts again with Change.
	capture_window->hide();

	// An answer equal to the number of bindings means the key is free. Finding the action itself
	// is no conflict either: its own key may be given to it again.
	int holder = KeyBindList::find_action(pending_code);
	if (holder == KeyBindList::get_bind_count() || holder == action) {
		KeyBindList::set_bind_code(action, pending_code);
		update_selected_bind();
		return;
	}
	// The other action keeps its key and the table stays untouched; the key has to be cleared
	// there first.
	conflict_box->show(get_key_name((unsigned int)pending_code) + " Already assigned to: " + KeyBindList::get_bind_name(holder));
}

void KeyboardDialog::clear_pressed() {

	int action = get_selected_action();
	if (action < 0)
		return;
	// No search for a holder here: any number of actions may be without a key.
	KeyBindList::set_bind_code(action, UNBOUND_CODE);
	update_selected_bind();
}

void KeyboardDialog::key_repeat_changed(double) {

	// Both spin boxes share this handler and the painter takes the two times together, so both are
	// read again and the value from the signal is ignored.
	get_painter()->set_key_repeat(repeat_ms(repeat_delay_spin), repeat_ms(repeat_rate_spin));
}

void KeyboardDialog::read_config(GUI::String p_section, GUI::String p_key, GUI::String p_value) {

	if (p_section != SECTION_NAME)
		return;

	if (p_key == "keybind_count") {
		// Bindings are stored by position in the table, so a file written for a table of another
		// length could put keys on the wrong actions. If the table had 100 actions and the file
		// said 98, its bindings would be passed over while the repeat times were still read.
		bindings_accepted = std::trunc(p_value.to_double()) == KeyBindList::get_bind_count();
	} else if (p_key == "keyrepeat_rate") {
		read_repeat_setting(repeat_rate_spin, repeat_rate_default, p_section, p_key, p_value);
	} else if (p_key == "keyrepeat_delay") {
		read_repeat_setting(repeat_delay_spin, repeat_delay_default, p_section, p_key, p_value);
	} else if (bindings_accepted) {
		// a code that is no key leaves the binding as it is: the default key,
		// as the table holds it before the file is read
		double n = std::trunc(p_key.to_double());
		// Entry names count from 1: "1" is action 0. A number outside the table is passed over
		// without a report.
		if (n >= 1 && n <= KeyBindList::get_bind_count()) {
			int action = (int)n - 1;
			int code = config_whole_number(p_value);
			if (config_is_number(p_value) && (code == UNBOUND_CODE || is_key_code(code)))
				KeyBindList::set_bind_code(action, code);
			else
				config_report_refused(p_section, p_key, p_value, KeyBindList::get_bind_code(action));
		}
	}
}

void KeyboardDialog::config_loaded() {

	// a count read applies to the bindings of its own file only
	bindings_accepted = false;
	// read_config changes the table only, so the field may still show the selected action's former
	// key.
	update_selected_bind();
}

void KeyboardDialog::save_config() {

	config->write_section(SECTION_NAME);
	// The count must be written ahead of the bindings, because read_config ignores them until it
	// has seen a matching one.
	config->write_entry("keybind_count", GUI::String::num(KeyBindList::get_bind_count()), "Please use UI to edit");
	config->write_entry("keyrepeat_rate", GUI::String::num(repeat_rate_spin->get_range()->get_value()), "ms");
	config->write_entry("keyrepeat_delay", GUI::String::num(repeat_delay_spin->get_range()->get_value()), "ms");
	// Position i is saved under i + 1, which read_config takes back off. The action and key names
	// go into the comment for people to read; only the code is used on loading.
	for (int i = 0; i < KeyBindList::get_bind_count(); i++) {
		int code = KeyBindList::get_bind_code(i);
		GUI::String comment = GUI::String(KeyBindList::get_bind_name(i)) + " - code is: " + get_key_name((unsigned int)code);
		config->write_entry(GUI::String::num(i + 1), GUI::String::num(code), comment);
	}
}

KeyboardDialog::~KeyboardDialog() {
}

KeyboardDialog::KeyboardDialog(GUI::Window *p_parent, ConfigApi *p_config) :
		GUI::Window(p_parent, MODE_POPUP, PLACEMENT_THREE_QUARTERS),
		pending_code(UNBOUND_CODE),
		repeat_rate_default(0),
		repeat_delay_default(0),
		config(p_config),
		bindings_accepted(false) {

	GUI::WindowBox *window_box = new GUI::WindowBox("Keyboard Configuration", true);
	set_root_frame(window_box);

	GUI::MarginGroup *list_group = new GUI::MarginGroup("Key Binding List:");
	window_box->add_frame(list_group, 1);
	GUI::HBoxContainer *list_hbox = new GUI::HBoxContainer;
	list_group->add_frame(list_hbox, 1);
	action_list = new GUI::List;
	list_hbox->add_frame(action_list, 1);
	GUI::VScrollBar *list_scroll = new GUI::VScrollBar;
	list_hbox->add_frame(list_scroll, 0);
	// The scroll bar works on the list's own range, so scrolling one moves the other.
	list_scroll->set_range(action_list->get_range(), false);
	action_list->item_selected_signal.connect(this, &KeyboardDialog::bind_selected);

	GUI::MarginGroup *selected_group = new GUI::MarginGroup("Selected Bind:");
	window_box->add_frame(selected_group, 0);
	selected_bind_edit = new GUI::LineEdit(GUI::String());
	selected_group->add_frame(selected_bind_edit, 0);
	GUI::CenterContainer *button_center = new GUI::CenterContainer;
	selected_group->add_frame(button_center, 0);
	GUI::HBoxContainer *button_hbox = new GUI::HBoxContainer;
	button_center->set_frame(button_hbox);
	GUI::Button *change_button = new GUI::Button("Change");
	button_hbox->add_frame(change_button, 0);
	GUI::Button *clear_button = new GUI::Button("Clear");
	button_hbox->add_frame(clear_button, 0);
	change_button->pressed_signal.connect(this, &KeyboardDialog::change_pressed);
	clear_button->pressed_signal.connect(this, &KeyboardDialog::clear_pressed);

	// Possible only now: filling clears the text field as well as the list, so both must exist.
	fill_action_list();

	capture_window = new GUI::Window(this, MODE_POPUP, PLACEMENT_CENTER);
	GUI::MarginGroup *capture_group = new GUI::MarginGroup("Press New KeyBind:        ");
	capture_window->set_root_frame(capture_group);
	captured_key_label = new GUI::Label(GUI::String());
	capture_group->add_frame(captured_key_label, 0);
	captured_key_label->set_align(GUI::Label::ALIGN_CENTER);
	GUI::CenterContainer *apply_center = new GUI::CenterContainer;
	capture_group->add_frame(apply_center, 0);
	GUI::Button *apply_button = new GUI::Button("Apply");
	apply_center->set_frame(apply_button);
	apply_button->set_focus_mode(0);
	apply_button->pressed_signal.connect(this, &KeyboardDialog::apply_pressed);
	capture_window->key_signal.connect(this, &KeyboardDialog::key_captured);

	window_box->add_frame(new GUI::HSeparator, 0);

	GUI::HBoxContainer *repeat_hbox = new GUI::HBoxContainer;
	window_box->add_frame(repeat_hbox, 0);
	GUI::MarginGroup *delay_group = new GUI::MarginGroup("Key Repeat Delay (ms):");
	repeat_hbox->add_frame(delay_group, 1);
	repeat_delay_spin = new GUI::SpinBox;
	delay_group->add_frame(repeat_delay_spin, 0);
	GUI::MarginGroup *rate_group = new GUI::MarginGroup("Key Repeat Rate (ms):");
	repeat_hbox->add_frame(rate_group, 1);
	repeat_rate_spin = new GUI::SpinBox;
	rate_group->add_frame(repeat_rate_spin, 0);

	GUI::Painter *painter = get_painter();
	// The painter's times at start-up become the defaults that stand in for a refused entry of the
	// configuration.
	repeat_delay_default = painter->get_key_repeat_delay();
	repeat_rate_default = painter->get_key_repeat_interval();
	repeat_delay_spin->get_range()->setup(KEY_REPEAT_MIN_MS, KEY_REPEAT_MAX_MS, repeat_delay_default, KEY_REPEAT_STEP);
	repeat_rate_spin->get_range()->setup(KEY_REPEAT_MIN_MS, KEY_REPEAT_MAX_MS, repeat_rate_default, KEY_REPEAT_STEP);
	// Connected after both ranges are set up. Earlier, the handler could run while one spin box
	// had no proper value and send that to the painter.
	repeat_delay_spin->get_range()->value_changed_signal.connect(this, &KeyboardDialog::key_repeat_changed);
	repeat_rate_spin->get_range()->value_changed_signal.connect(this, &KeyboardDialog::key_repeat_changed);

	GUI::MarginGroup *test_group = new GUI::MarginGroup("Test:");
	window_box->add_frame(test_group, 0);
	// A place to try the repeat times by holding a key; nothing reads its text.
	test_group->add_frame(new GUI::LineEdit(GUI::String()), 0);

	conflict_box = new GUI::MessageBox(this, PLACEMENT_CENTER);

	// Connected at the end, since these handlers use the list, the text field and the spin boxes
	// built above.
	config->save_requested_signal.connect(this, &KeyboardDialog::save_config);
	config->entry_signal.connect(this, &KeyboardDialog::read_config);
	config->load_finished_signal.connect(this, &KeyboardDialog::config_loaded);
	bindings_accepted = false;
}
