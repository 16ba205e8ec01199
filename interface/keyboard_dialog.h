#ifndef KEYBOARD_DIALOG_H
#define KEYBOARD_DIALOG_H

#include "gui/base/window.h"
#include "gui/string/rstring.h"

namespace GUI {
class List;
class LineEdit;
class MessageBox;
class Label;
class SpinBox;
} // namespace GUI

class ConfigApi;

// "Keyboard Configuration": the key of every bindable action, changed by
// capturing a key press, and the key repeat delay and rate of the program.
// It edits the process-wide binding table in place and owns the
// "KeyBindings" section of the configuration.
class KeyboardDialog : public GUI::Window {

	GUI::List *action_list;
	GUI::LineEdit *selected_bind_edit; // what is typed into it is never read
	GUI::MessageBox *conflict_box;
	GUI::Window *capture_window;
	GUI::Label *captured_key_label;
	int pending_code; // what "Apply" binds
	GUI::SpinBox *repeat_rate_spin;
	GUI::SpinBox *repeat_delay_spin;
	int repeat_rate_default; // the painter's at start, for a value refused
	int repeat_delay_default;
	ConfigApi *config;
	bool bindings_accepted; // the file's binding count matched the table

	int get_selected_action() const; // -1 when none
	void fill_action_list();
	void update_selected_bind();

	void bind_selected(int p_index);
	void change_pressed();
	void clear_pressed();
	void apply_pressed();
	void key_captured(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers);
	void key_repeat_changed(double p_value);
	void read_config(GUI::String p_section, GUI::String p_key, GUI::String p_value);
	void config_loaded();
	void save_config();

public:
	enum {
		KEY_REPEAT_MIN_MS = 1,
		KEY_REPEAT_MAX_MS = 1000
	};

	// inspection
	GUI::List *get_action_list() const { return action_list; }
	GUI::LineEdit *get_selected_bind_edit() const { return selected_bind_edit; }
	GUI::MessageBox *get_conflict_box() const { return conflict_box; }
	GUI::Window *get_capture_window() const { return capture_window; }
	GUI::Label *get_captured_key_label() const { return captured_key_label; }
	GUI::SpinBox *get_repeat_rate_spin() const { return repeat_rate_spin; }
	GUI::SpinBox *get_repeat_delay_spin() const { return repeat_delay_spin; }

	~KeyboardDialog() override;
	KeyboardDialog(GUI::Window *p_parent, ConfigApi *p_config);
};

#endif
