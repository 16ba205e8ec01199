#ifndef INTERFACE_SETTINGS_DIALOG_H
#define INTERFACE_SETTINGS_DIALOG_H

#include "gui/base/geometry.h"
#include "gui/base/window.h"
#include "gui/string/rstring.h"

namespace GUI {
class ComboBox;
class CheckButton;
class SpinBox;
class Button;
class MessageBox;
}
class ConfigApi;
class ConfigFile;
class FileAccessWrapper;
class SkinLoader;

// "UI Settings": fullscreen mode and switch, the indicators' repaint
// interval and the theme. Owns the theme list (the themes of the user's
// folder, of the local folder and of the folder installed with the
// program, looked in in that order), theme loading, the
// "Interface" section of the configuration and the key that toggles
// fullscreen wherever the focus is.
class InterfaceSettingsDialog : public GUI::Window {

	GUI::ComboBox *mode_combo;
	GUI::CheckButton *enabled_check;
	ConfigApi *config;
	GUI::ComboBox *theme_combo;
	GUI::SpinBox *interval_spin;
	int fullscreen_width;
	int fullscreen_height;
	FileAccessWrapper *theme_file; // owned
	ConfigFile *theme_reader; // owned
	SkinLoader *skin_loader; // owned
	GUI::String theme_name;
	GUI::String theme_base; // the folder theme_name was loaded from
	GUI::String refused_theme; // the last theme refused, empty for none
	GUI::String local_theme_dir;
	GUI::String user_theme_dir;
	GUI::String installed_theme_dir;
	GUI::Button *load_button;
	GUI::MessageBox *refusal_box;

	// adds the folder's subfolders to the theme list; false when the folder
	// cannot be entered
	bool scan_theme_dir(const GUI::String &p_dir);
	// the whole screen drawn again at the painter's size
	void redraw_screen();
	// the room the main window needs in the skin as it is now; (0, 0)
	// before it is built
	GUI::Point get_needed_size();

	void set_fullscreen(bool p_on);
	void mode_selected(int p_index);
	void key_pressed(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers);
	void interval_changed(double p_value);
	void load_pressed();
	void read_config(GUI::String p_section, GUI::String p_key, GUI::String p_value);
	void config_loaded();
	void save_config();

public:
	enum {
		INTERVAL_MIN = 20,
		INTERVAL_START = 60,
		INTERVAL_MAX = 500,
		FULLSCREEN_SIDE_MAX = 65535, // a display mode's sides are 16 bits
		// the tracker's window: a theme must leave its controls room in it
		USABLE_WIDTH = 750,
		USABLE_HEIGHT = 550
	};

	// the theme that comes with the tracker
	static const char *const OWN_THEME;

	GUI::Signal<GUI::Method1<int> > indicator_interval_changed; // ms

	void add_user_theme_dir(const GUI::String &p_dir);
	void add_local_theme_dir(const GUI::String &p_dir);
	// the themes installed with the program, looked in after the other two
	void add_installed_theme_dir(const GUI::String &p_dir);
	// a theme whose main window does not fit USABLE_WIDTH x USABLE_HEIGHT
	// is refused with a message; the theme before stays
	void load_theme(const GUI::String &p_name);

	// index of the fullscreen mode nearest to the size; -1 without modes
	int find_nearest_mode(const GUI::Point &p_size);

	const GUI::String &get_theme_name() const { return theme_name; }
	const GUI::String &get_user_theme_dir() const { return user_theme_dir; }
	const GUI::String &get_local_theme_dir() const { return local_theme_dir; }
	const GUI::String &get_installed_theme_dir() const { return installed_theme_dir; }
	GUI::ComboBox *get_mode_combo() const { return mode_combo; }
	GUI::CheckButton *get_enabled_check() const { return enabled_check; }
	GUI::ComboBox *get_theme_combo() const { return theme_combo; }
	GUI::SpinBox *get_interval_spin() const { return interval_spin; }
	GUI::Button *get_load_button() const { return load_button; }
	GUI::MessageBox *get_refusal_box() const { return refusal_box; }

	InterfaceSettingsDialog(GUI::Window *p_parent, ConfigApi *p_config);
	~InterfaceSettingsDialog() override;
};

#endif
