#ifndef INTERFACE_H
#define INTERFACE_H

#include "editing/key_bindings.h"
#include "editing/tracker_core.h"
#include "interface/default_paths.h"
#include "interface/interface_base.h"

#include <cstdint>

namespace GUI {
class Window;
class Frame;
class MenuBox;
class Label;
class VBoxContainer;
class HBoxContainer;
class StackContainer;
class SpinBox;
class TabBar;
class MessageBox;
class FileDialog;
class QuestionBox;
}

class ConfigApi;
class Mixer;
class MainVU;

class PatternScreen;
class SampleScreen;
class InstrumentScreen;
class VariablesScreen;

class NewSongWindow;
class CleanupWindow;
class QuitWindow;

class SoundDriverDialog;
class MixerDialog;
class KeyboardDialog;
class InterfaceSettingsDialog;
class InterfaceHelp;
class WavSaverDialog;
class PathsDialog;

// The tracker's main window: top bar (song menu, transport, octave, level
// meter, settings and help menus), status row, tabs over the four screens,
// and every dialog of the application. Widgets and child windows belong to
// the root window's tree; the Interface deletes none of them.
class Interface : public InterfaceBase {
public:
	enum Tab {
		TAB_PATTERNS = 0,
		TAB_SAMPLES = 1,
		TAB_INSTRUMENTS = 2,
		TAB_VARIABLES = 3,
		TAB_COUNT = 4
	};

	enum SettingsItem {
		SETTINGS_AUDIO_DRIVER = 0,
		SETTINGS_SOFTWARE_MIXER = 1,
		SETTINGS_KEYBOARD = 2,
		SETTINGS_INTERFACE = 3,
		SETTINGS_DEFAULT_PATHS = 4
	};

	enum HelpItem {
		HELP_COMMAND_LIST = 0,
		HELP_SKINS = 1,
		HELP_ABOUT = 2
	};

	enum SongItem {
		SONG_NEW = 0,
		SONG_OPEN = 1,
		SONG_SAVE = 2,
		SONG_SAVE_AS = 3,
		SONG_EXPORT_WAV = 4,
		SONG_CLEAN_UP = 5,
		SONG_QUIT = 6
	};

	enum {
		VERSION_MAJOR = 1,
		VERSION_MINOR = 0,
		INDICATOR_INTERVAL_MS = 60,
		STATUS_MESSAGE_MS = 2500,
		OCTAVE_SPIN_WIDTH = 50,
		OCTAVE_MAX = 8,
		FIRST_INSTRUMENT = 0 // note entry starts with it (shown as 01)
	};

private:
	// what waits for the answer to "Save changes to the song?"
	enum PendingAction {
		PENDING_NONE,
		PENDING_OPEN,
		PENDING_NEW,
		PENDING_QUIT
	};

	TrackerCore tracker_core;
	DefaultPaths default_paths;

	GUI::MenuBox *song_menu;
	GUI::MenuBox *settings_menu;
	GUI::MenuBox *help_menu;
	int status_message_ms;
	GUI::Label *status_label;
	GUI::Label *memory_label;
	GUI::Window *window;
	GUI::VBoxContainer *top_box;
	GUI::StackContainer *screen_stack;
	GUI::SpinBox *octave_spin;
	MainVU *vu_meter;
	GUI::TabBar *tab_bar;
	GUI::MessageBox *message_box;
	GUI::MessageBox *about_box;
	GUI::HBoxContainer *top_bar;

	PatternScreen *pattern_screen;
	SampleScreen *sample_screen;
	InstrumentScreen *instrument_screen;
	VariablesScreen *variables_screen;
	// the page of each tab in the stack: the screen, or an empty page
	// while a screen is missing
	GUI::Frame *pages[TAB_COUNT];

	KeyBindList key_binds;
	GUI::Frame *saved_focus[TAB_COUNT];

	GUI::FileDialog *song_dialog;
	NewSongWindow *new_song_window;
	CleanupWindow *cleanup_window;
	QuitWindow *quit_window;
	bool exit_requested;
	GUI::String song_file_name;
	// the loaded file held more than the song keeps: a save asks first
	bool song_does_not_fit;
	GUI::QuestionBox *does_not_fit_question;
	GUI::String pending_save_path; // the save waiting for that answer
	bool pending_save_takes_name;
	// the song as it was last loaded, saved or made new
	uint64_t saved_fingerprint;
	uint64_t new_song_fingerprint; // an empty new song
	GUI::QuestionBox *save_changes_question;
	int pending_action; // PendingAction: runs once the changes are saved or discarded

	SoundDriverDialog *sound_driver_dialog;
	MixerDialog *mixer_dialog;
	KeyboardDialog *keyboard_dialog;
	InterfaceSettingsDialog *interface_settings_dialog;
	InterfaceHelp *command_list_help;
	InterfaceHelp *skins_help;
	WavSaverDialog *wav_saver_dialog;
	PathsDialog *paths_dialog;

	int indicator_timer_id;
	ConfigApi *config;

	void build_top_bar();
	void build_about_box();

	/* screens (interface_screens.cpp) */
	void create_screens();
	void add_page(int p_tab, GUI::Frame *p_page);
	void refresh_screens();
	void screen_update_instrument_list();
	void screen_handle_key(int p_tab, unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers);
	void screen_follow_playback(int p_tab);
	GUI::Frame *screen_first_field(int p_tab);
	void screen_focus_pattern_editor();
	void screen_focus_order_list();
	void screen_set_current_instrument(int p_index);
	void screen_set_current_sample(int p_index);
	void screens_default_paths_changed();

	/* dialogs (interface_dialogs.cpp) */
	void create_dialogs();
	void show_settings_dialog(int p_item);
	void show_help_window(int p_item);
	void dialogs_indicator_tick();

	/* song commands (interface_song.cpp) */
	void build_song_windows();
	void song_file_chosen(GUI::String p_path);
	void new_song_proceed();
	void cleanup_remove();
	void quit_exit_pressed();
	// p_takes_name: a saved file's path becomes the song's file name
	void save_song_as(const GUI::String &p_path, bool p_takes_name);
	void save_confirmed();
	void show_save_as_dialog();
	// the song holds pattern 0 in order 0, note entry starts at the first
	// instrument, no block is marked
	void prepare_new_song();
	// a changed song asks "Save changes to the song?" first
	void ask_to_save_then(int p_action);
	// unchanged song: the command as it is (a quit asks "Really Quit?")
	void start_action(int p_action);
	// after the changes were saved or discarded
	void continue_action(int p_action);
	void save_changes_pressed();
	void discard_changes_pressed();
	void drop_pending_action();

	/* transport and global keys (interface_transport.cpp) */
	void switch_to_tab(int p_tab);
	GUI::String make_status_text() const;

public:
	static GUI::String make_memory_text(int p_bytes);
	static GUI::String make_title(const char *p_song_name);

	/* InterfaceBase */
	void open_song(GUI::String p_path) override;
	MixerDialog *get_mixer_dialog() override;
	InterfaceSettingsDialog *get_interface_settings_dialog() override;
	bool is_exit_requested() override;
	void show_quit_window() override;
	TrackerCore *get_tracker_core() override;
	void set_default_key_binds() override;
	void refresh_all() override;
	void show_first_release_notice() override;
	void show_status_message(GUI::String p_text) override;

	/* changes since the song was loaded, saved or made new */
	bool is_song_changed() const;
	void mark_song_saved();

	/* main window */
	void update_title();
	void update_instrument_tab();
	void song_menu_selected(int p_id);
	void settings_menu_selected(int p_id);
	void help_menu_selected(int p_id);
	void tab_leaving(int p_index);
	void tab_entered(int p_index);
	void apply_skin_styles();
	void default_paths_changed();

	/* transport, keys, indicators */
	void on_previous_order();
	void on_play_song();
	void on_stop();
	void on_next_order();
	void on_play_pattern();
	void on_play_from_current_order();
	void on_play_from_cursor();
	void say_if_nothing_plays(); // after a song play that found no order to start from
	void octave_changed(double p_value);
	void global_key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers);
	void update_indicators();
	void edit_mask_changed(int p_index);
	void set_indicator_interval(int p_ms);

	/* inspection */
	GUI::TabBar *get_tab_bar() const { return tab_bar; }
	int get_indicator_timer_id() const { return indicator_timer_id; }
	SoundDriverDialog *get_sound_driver_dialog() const { return sound_driver_dialog; }
	InterfaceHelp *get_skins_help() const { return skins_help; }

	Interface(GUI::Window *p_window, Mixer *p_mixer, ConfigApi *p_config);
	~Interface() override;
};

#endif
