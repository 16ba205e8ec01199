#ifndef INTERFACE_SAMPLE_SCREEN_H
#define INTERFACE_SAMPLE_SCREEN_H

#include "gui/containers/box_container.h"
#include "song/sample.h"

class SampleEditor;
class SampleFileDialog;
class SampleStatusList;
class TrackerCore;

namespace GUI {
class CheckButton;
class ComboBox;
class FileDialog;
class HSlider;
class List;
class MenuBox;
class MessageBox;
class VScrollBar;
} // namespace GUI

// The "Samples" page: the 99 sample slots with their playing marks, the
// shown sample in the sample editor, its volumes, pan and auto-vibrato, the
// "File.." menu (clear, load, save, copy, cut, paste, make an instrument),
// the "Edit" and "FX" menus of the editor, and the piano keys that play the
// shown sample.
class SampleScreen : public GUI::HBoxContainer {

public:
	enum {
		NAME_MAX_LENGTH = 25,
		VOLUME_MAX = 64,
		PAN_CENTER = 32, // the sample's pan; the slider shows it centred on 0
		VIBRATO_SPEED_MAX = 64,
		VIBRATO_DEPTH_MAX = 32,
		VIBRATO_RATE_MAX = 64
	};

	enum FileItem {
		FILE_CLEAR = 0,
		FILE_LOAD = 1,
		FILE_SAVE = 2,
		FILE_COPY = 3,
		FILE_CUT = 4,
		FILE_PASTE = 5,
		FILE_MAKE_INSTRUMENT = 6
	};

private:
	TrackerCore *tracker; // not owned
	int current_sample;
	bool selecting; // set_current_sample runs: the pattern editor's instrument stays
	bool updating; // the widgets are being filled: nothing is written back

	SampleEditor *sample_editor;
	GUI::List *sample_list;
	SampleStatusList *status_list;
	GUI::VScrollBar *list_scroll;

	GUI::HSlider *global_volume_slider;
	GUI::HSlider *default_volume_slider;
	GUI::CheckButton *pan_check;
	GUI::HSlider *pan_slider;
	GUI::ComboBox *vibrato_wave_combo;
	GUI::HSlider *vibrato_speed_slider;
	GUI::HSlider *vibrato_depth_slider;
	GUI::HSlider *vibrato_rate_slider;

	GUI::MenuBox *file_menu;
	GUI::MenuBox *edit_menu;
	GUI::MenuBox *fx_menu;

	// child windows of the screen's window, which deletes them
	GUI::FileDialog *file_dialog; // the save dialog
	SampleFileDialog *sample_file_dialog; // the load dialog
	GUI::MessageBox *message_box;

	Sample clipboard;
	bool clipboard_filled; // a Copy or Cut has put a sample there

	void build_list_group();
	void build_parameters_group();
	void build_menus();
	Sample *get_current() const;
	void show_message(const GUI::String &p_text);

public:
	GUI::Signal<GUI::Method1<int> > instrument_changed;
	GUI::Signal<GUI::Method> samples_changed;

	void set_in_window() override;

	void update_playback_position();
	void set_sample_path(const GUI::String &p_directory);
	void select_sample(int p_index);
	void update_sample_list();
	void set_current_sample(int p_index);
	void piano_key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers);

	/* slots */
	void apply_parameters();
	void value_changed(double p_value);
	void choice_changed(int p_index);
	void file_menu_item(int p_id);
	void edit_menu_item(int p_id);
	void file_chosen(GUI::String p_path);
	void sample_renamed(int p_row, GUI::String p_text);
	void samples_loaded();

	/* inspection */
	int get_current_sample() const { return current_sample; }
	SampleEditor *get_sample_editor() const { return sample_editor; }
	GUI::List *get_sample_list() const { return sample_list; }
	SampleStatusList *get_status_list() const { return status_list; }
	GUI::VScrollBar *get_list_scroll() const { return list_scroll; }
	GUI::HSlider *get_global_volume_slider() const { return global_volume_slider; }
	GUI::HSlider *get_default_volume_slider() const { return default_volume_slider; }
	GUI::CheckButton *get_pan_check() const { return pan_check; }
	GUI::HSlider *get_pan_slider() const { return pan_slider; }
	GUI::ComboBox *get_vibrato_wave_combo() const { return vibrato_wave_combo; }
	GUI::HSlider *get_vibrato_speed_slider() const { return vibrato_speed_slider; }
	GUI::HSlider *get_vibrato_depth_slider() const { return vibrato_depth_slider; }
	GUI::HSlider *get_vibrato_rate_slider() const { return vibrato_rate_slider; }
	GUI::MenuBox *get_file_menu() const { return file_menu; }
	GUI::MenuBox *get_edit_menu() const { return edit_menu; }
	GUI::MenuBox *get_fx_menu() const { return fx_menu; }
	GUI::FileDialog *get_file_dialog() const { return file_dialog; }
	SampleFileDialog *get_sample_file_dialog() const { return sample_file_dialog; }
	GUI::MessageBox *get_message_box() const { return message_box; }
	const Sample &get_clipboard() const { return clipboard; }

	~SampleScreen() override;
	explicit SampleScreen(TrackerCore *p_tracker);
};

#endif
