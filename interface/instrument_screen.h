#ifndef INTERFACE_INSTRUMENT_SCREEN_H
#define INTERFACE_INSTRUMENT_SCREEN_H

#include "gui/containers/box_container.h"
#include "gui/widgets/button_group.h"
#include "song/instrument.h"

class EnvelopeEditor;
class SampleInstrumentTable;
class TrackerCore;

namespace GUI {
class CheckButton;
class FileDialog;
class GridContainer;
class List;
class MenuBox;
class MessageBox;
class Slider;
class TabBox;
} // namespace GUI

// The "Instruments" page: the list of the song's 99 instruments with a
// "File.." menu of instrument commands, and four tabbed panels that edit the
// selected instrument ("General", "Volume", "Pan", "Pitch/Filter"). It keeps
// the panels, the note preview's instrument and, in instrument mode, the
// editing core's instrument in step with the selection, loads and saves
// instrument files and keeps one instrument on its own clipboard.
class InstrumentScreen : public GUI::HBoxContainer {

public:
	enum FileMenuItem {
		FILE_CLEAR = 0,
		FILE_CLEAR_WITH_SAMPLES = 1,
		FILE_LOAD = 2,
		FILE_SAVE = 3,
		FILE_COPY = 4,
		FILE_CUT = 5,
		FILE_PASTE = 6,
		FILE_REMAP = 7,
		FILE_REMAP_ALL = 8,
		FILE_ITEM_COUNT = 9
	};

	enum {
		NAME_MAX_LENGTH = 25,
		PREVIEW_VOLUME = 64,
		PANEL_GRID_COLUMNS = 6,
		// the default pan slider shows the stored pan (0..64) less its centre
		PAN_CENTER = 32
	};

private:
	int current_instrument;
	bool updating; // panel slots write nothing back while set

	GUI::MenuBox *file_menu;
	GUI::List *instrument_list;
	TrackerCore *core; // not owned
	GUI::TabBox *parameter_tabs;

	/* panels */
	GUI::ButtonGroup new_note_action_group;
	GUI::ButtonGroup duplicate_check_type_group;
	GUI::ButtonGroup duplicate_check_action_group;
	SampleInstrumentTable *sample_table;
	EnvelopeEditor *volume_envelope_editor;
	EnvelopeEditor *pan_envelope_editor;
	EnvelopeEditor *pitch_envelope_editor;
	GUI::Slider *global_volume_slider;
	GUI::Slider *volume_random_slider;
	GUI::Slider *fadeout_slider;
	GUI::CheckButton *default_pan_check;
	GUI::Slider *default_pan_slider;
	GUI::Slider *pitch_pan_separation_slider;
	GUI::Slider *pitch_pan_center_slider;
	GUI::Slider *pan_random_slider;
	GUI::CheckButton *use_as_filter_check;
	GUI::CheckButton *default_cutoff_check;
	GUI::Slider *cutoff_slider;
	GUI::CheckButton *default_resonance_check;
	GUI::Slider *resonance_slider;

	GUI::FileDialog *file_dialog; // a child window of the screen's window
	GUI::MessageBox *message_box; // likewise
	Instrument clipboard;
	int last_voice_count; // mixer voices at the previous envelope repaint

	/* building (instrument_screen_panels.cpp) */
	void build_panels();
	void build_general_tab();
	void build_volume_tab();
	void build_pan_tab();
	void build_pitch_tab();
	GUI::Slider *add_slider(GUI::GridContainer *p_grid, double p_min, double p_max);
	void refresh_panels(Instrument *p_instrument);

	/* files (instrument_screen_files.cpp) */
	void show_file_dialog(int p_mode);
	void load_files();
	// loads one file into a slot; a failed load puts back the instrument
	// and frees the samples it made; true when the song's samples changed
	bool load_file(const GUI::String &p_path, int p_slot);
	void save_file(const GUI::String &p_path);
	void replace_instrument(const Instrument &p_with);

public:
	GUI::Signal<GUI::Method> sample_list_changed;

	void set_in_window() override;

	void select_instrument(int p_index);
	void update_instrument_list();
	void set_current_instrument(int p_index);
	void set_instrument_path(const GUI::String &p_path);
	void update_playback_position();
	void piano_key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers);

	/* slots */
	void instrument_renamed(int p_index, GUI::String p_text);
	void file_menu_item(int p_id);
	void file_chosen(GUI::String p_path);
	void files_chosen();
	void apply_parameters();
	void choice_changed(int p_index);
	void value_changed(double p_value);

	/* inspection */
	int get_current_instrument() const { return current_instrument; }
	GUI::MenuBox *get_file_menu() const { return file_menu; }
	GUI::List *get_instrument_list() const { return instrument_list; }
	GUI::TabBox *get_parameter_tabs() const { return parameter_tabs; }
	GUI::FileDialog *get_file_dialog() const { return file_dialog; }
	GUI::MessageBox *get_message_box() const { return message_box; }
	const Instrument &get_clipboard() const { return clipboard; }
	GUI::ButtonGroup *get_new_note_action_group() { return &new_note_action_group; }
	GUI::ButtonGroup *get_duplicate_check_type_group() { return &duplicate_check_type_group; }
	GUI::ButtonGroup *get_duplicate_check_action_group() { return &duplicate_check_action_group; }
	SampleInstrumentTable *get_sample_table() const { return sample_table; }
	EnvelopeEditor *get_volume_envelope_editor() const { return volume_envelope_editor; }
	EnvelopeEditor *get_pan_envelope_editor() const { return pan_envelope_editor; }
	EnvelopeEditor *get_pitch_envelope_editor() const { return pitch_envelope_editor; }
	GUI::Slider *get_global_volume_slider() const { return global_volume_slider; }
	GUI::Slider *get_volume_random_slider() const { return volume_random_slider; }
	GUI::Slider *get_fadeout_slider() const { return fadeout_slider; }
	GUI::CheckButton *get_default_pan_check() const { return default_pan_check; }
	GUI::Slider *get_default_pan_slider() const { return default_pan_slider; }
	GUI::Slider *get_pitch_pan_separation_slider() const { return pitch_pan_separation_slider; }
	GUI::Slider *get_pitch_pan_center_slider() const { return pitch_pan_center_slider; }
	GUI::Slider *get_pan_random_slider() const { return pan_random_slider; }
	GUI::CheckButton *get_use_as_filter_check() const { return use_as_filter_check; }
	GUI::CheckButton *get_default_cutoff_check() const { return default_cutoff_check; }
	GUI::Slider *get_cutoff_slider() const { return cutoff_slider; }
	GUI::CheckButton *get_default_resonance_check() const { return default_resonance_check; }
	GUI::Slider *get_resonance_slider() const { return resonance_slider; }

	~InstrumentScreen() override;
	explicit InstrumentScreen(TrackerCore *p_core);
};

#endif
