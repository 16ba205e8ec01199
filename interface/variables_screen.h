#ifndef VARIABLES_SCREEN_H
#define VARIABLES_SCREEN_H

#include "gui/containers/box_container.h"

namespace GUI {
class Button;
class CheckButton;
class ComboBox;
class Label;
class ScrollBar;
class LineEdit;
class SpinBox;
class TextEdit;
class Window;
} // namespace GUI

class TrackerCore;

// The "Variables" page: the song's name and message, initial tempo and
// speed, volumes, compatibility switches, reverb preset and chorus. Every
// change is written into the song at once; the instrument mode changes only
// after the user confirms it in a question window.
class VariablesScreen : public GUI::HBoxContainer {

public:
	enum {
		CHORUS_PRESET_COUNT = 9,
		REVERB_PRESET_COUNT = 9,
		NAME_MAX_LENGTH = 25,
		MESSAGE_MAX_LENGTH = 7999 // the song's message field without its terminator
	};

	enum ChorusColumn {
		CHORUS_RATE = 0, // Hz
		CHORUS_DELAY = 1, // ms
		CHORUS_DEPTH = 2, // ms
		CHORUS_STEREO = 3, // ms
		CHORUS_COLUMNS = 4
	};

	static const double CHORUS_PRESETS[CHORUS_PRESET_COUNT][CHORUS_COLUMNS];
	static const char *const CHORUS_PRESET_NAMES[CHORUS_PRESET_COUNT];
	static const char *const REVERB_PRESET_NAMES[REVERB_PRESET_COUNT];

private:
	TrackerCore *tracker; // not owned
	bool updating; // widget signals write nothing back while set

	GUI::LineEdit *name_edit;
	GUI::TextEdit *message_edit;
	GUI::ScrollBar *message_scroll;

	GUI::SpinBox *tempo_spin;
	GUI::SpinBox *speed_spin;
	GUI::SpinBox *global_volume_spin;
	GUI::SpinBox *mixing_volume_spin;
	GUI::SpinBox *separation_spin;

	GUI::CheckButton *instrument_mode_check;
	GUI::CheckButton *old_effects_check;
	GUI::CheckButton *compatible_gxx_check;
	GUI::CheckButton *stereo_check;
	GUI::CheckButton *linear_slides_check;

	GUI::ComboBox *reverb_combo;
	GUI::ComboBox *chorus_combo;

	GUI::Window *chorus_window;
	GUI::SpinBox *chorus_depth_spin;
	GUI::SpinBox *chorus_rate_spin;
	GUI::SpinBox *chorus_delay_spin;
	GUI::SpinBox *chorus_stereo_spin;

	GUI::Label *question_label;
	GUI::Window *question_window;

	GUI::VBoxContainer *left_column;

	void build_question_window(GUI::Window *p_parent);
	void build_chorus_window(GUI::Window *p_parent);
	// puts the song's text back into the editors when storing changed it,
	// keeping the cursor where it was
	void show_stored_name(const GUI::String &p_shown);
	void show_stored_message(const GUI::String &p_shown, int p_cursor);

public:
	GUI::Signal<GUI::Method> instrument_mode_changed;
	GUI::Signal<GUI::Method> song_name_changed;

	void set_in_window() override;

	void update_from_song();

	/* slots */
	void apply_to_song();
	void spin_value_changed(double p_value);
	void reverb_preset_selected(int p_index);
	void chorus_preset_selected(int p_index);
	void song_name_edited(GUI::String p_text);
	void message_changed();
	void instrument_mode_pressed();
	void mode_question_ok();
	void mode_question_cancelled();
	void open_chorus_window();

	/* inspection */
	GUI::LineEdit *get_name_edit() const { return name_edit; }
	GUI::TextEdit *get_message_edit() const { return message_edit; }
	GUI::SpinBox *get_tempo_spin() const { return tempo_spin; }
	GUI::SpinBox *get_speed_spin() const { return speed_spin; }
	GUI::SpinBox *get_global_volume_spin() const { return global_volume_spin; }
	GUI::SpinBox *get_mixing_volume_spin() const { return mixing_volume_spin; }
	GUI::SpinBox *get_separation_spin() const { return separation_spin; }
	GUI::CheckButton *get_instrument_mode_check() const { return instrument_mode_check; }
	GUI::CheckButton *get_old_effects_check() const { return old_effects_check; }
	GUI::CheckButton *get_compatible_gxx_check() const { return compatible_gxx_check; }
	GUI::CheckButton *get_stereo_check() const { return stereo_check; }
	GUI::CheckButton *get_linear_slides_check() const { return linear_slides_check; }
	GUI::ComboBox *get_reverb_combo() const { return reverb_combo; }
	GUI::ComboBox *get_chorus_combo() const { return chorus_combo; }
	GUI::SpinBox *get_chorus_rate_spin() const { return chorus_rate_spin; }
	GUI::SpinBox *get_chorus_delay_spin() const { return chorus_delay_spin; }
	GUI::SpinBox *get_chorus_depth_spin() const { return chorus_depth_spin; }
	GUI::SpinBox *get_chorus_stereo_spin() const { return chorus_stereo_spin; }
	GUI::Window *get_chorus_window() const { return chorus_window; }
	GUI::Window *get_question_window() const { return question_window; }
	GUI::Label *get_question_label() const { return question_label; }

	~VariablesScreen() override;
	explicit VariablesScreen(TrackerCore *p_tracker);
};

#endif
