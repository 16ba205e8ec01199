#ifndef SOUND_DRIVER_DIALOG_H
#define SOUND_DRIVER_DIALOG_H

#include "gui/base/window.h"
#include "gui/string/rstring.h"

namespace GUI {
class ComboBox;
class Button;
class CheckButton;
class LineEdit;
class MessageBox;
}
class ConfigApi;

// "Sound Driver": picks, stops and restarts the output driver and edits the
// one shared parameter record of the sound driver manager, which it shows
// and changes in place. Owns the "SoundDriver" section of the configuration.
// A start that fails is shown in the status line and in a message; when the
// device refuses new values the last settings that started are put back.
// With sound off ("Disable", or "enabled" false in the file) and after a
// start that failed the driver runs silently, holding no device, so that
// the song still plays; the status says "Disabled" or "Start failed".
class SoundDriverDialog : public GUI::Window {

	// the parameters of the last start that succeeded
	struct WorkingParams {
		bool known = false;
		int mix_freq = 0;
		int bits = 0;
		int buffer_size = 0;
		bool stereo = false;
	};

	bool refreshing_list;
	bool refreshing_parameters;
	GUI::ComboBox *driver_combo;
	GUI::ComboBox *frequency_combo;
	GUI::ComboBox *format_combo;
	GUI::CheckButton *stereo_check;
	GUI::ComboBox *buffer_combo;
	GUI::LineEdit *status_edit;
	bool status_dirty;
	ConfigApi *config;
	bool config_enabled; // the file's "enabled"
	int config_driver; // the driver the file named, -1 for none

	// the user's choice, saved as "enabled": set by the file and by
	// "Disable", "Reset" and choosing a driver, never by a start's result
	bool enabled_choice;
	bool start_failed; // the last start failed and nothing started since
	WorkingParams working;
	GUI::MessageBox *message;
	GUI::Button *disable_button;
	GUI::Button *reset_button;

	static bool has_drivers();
	void remember_working();
	bool record_is_working() const;
	void restore_working();
	// starts a driver (-1 = current); on failure tries the working settings
	// again and tells the user; true when the requested start failed
	bool start_driver(int p_index);
	// the current driver runs its silent output, so that the song still
	// plays without sound
	void start_sound_off();
	// the user's choice to hear sound again; stops the silent output
	void choose_sound_on();

	void update_parameters();
	void update_status();

	void driver_selected(int p_index);
	void disable_pressed();
	void reset_pressed();
	void parameter_selected(int p_index);
	void apply_parameters();
	void read_config(GUI::String p_section, GUI::String p_key, GUI::String p_value);
	void config_loaded();
	void save_config();

public:
	enum {
		BITS_8 = 0,
		BITS_16 = 1,
		BITS_32 = 2
	};

	// refills the driver list, shows the current values, shows the window
	void show();
	// refreshes status and parameters after a change; the main window
	// calls it on every indicator tick
	void check_for_update();

	bool is_enabled_choice() const { return enabled_choice; }
	GUI::ComboBox *get_driver_combo() const { return driver_combo; }
	GUI::ComboBox *get_frequency_combo() const { return frequency_combo; }
	GUI::ComboBox *get_format_combo() const { return format_combo; }
	GUI::ComboBox *get_buffer_combo() const { return buffer_combo; }
	GUI::CheckButton *get_stereo_check() const { return stereo_check; }
	GUI::LineEdit *get_status_edit() const { return status_edit; }
	GUI::MessageBox *get_message() const { return message; }
	GUI::Button *get_disable_button() const { return disable_button; }
	GUI::Button *get_reset_button() const { return reset_button; }

	SoundDriverDialog(GUI::Window *p_parent, ConfigApi *p_config);
	~SoundDriverDialog() override;
};

#endif
