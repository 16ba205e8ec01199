/*
 * Builds the list and the tabbed panels, then keeps them in step with one selected slot,
 * current_instrument. A selection from the list, from a paging key or from a refresh ends in
 * select_instrument, which fills the panels and passes the slot on to the note preview and the
 * editor. The list rows are copies of the song's names, so code that changes instruments calls
 * update_instrument_list afterwards. The dialogs come later than the rest, in set_in_window, and
 * stay null until then.
 */
#include "interface/instrument_screen.h"

#include "editing/editor_core.h"
#include "editing/key_bindings.h"
#include "editing/note_preview.h"
#include "editing/tracker_core.h"
#include "gui/base/window.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/list.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/menu_box.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/scroll_bar.h"
#include "gui/widgets/tab_box.h"
#include "interface/envelope_editor.h"
#include "interface/envelope_point_editor.h"
#include "player/player.h"
#include "song/song.h"

namespace {

const int LIST_STRETCH = 3;
const int PARAMETERS_STRETCH = 5;
const int LIST_NUMBER_BASE = 1;
const int LIST_NUMBER_DIGITS = 2;

// the "File.." items in menu order; a null text is a separator
const struct {
	const char *text;
	int id;
} FILE_MENU[] = {
	{ "Clear", InstrumentScreen::FILE_CLEAR },
	{ "Clear (With Samples)", InstrumentScreen::FILE_CLEAR_WITH_SAMPLES },
	{ nullptr, -1 },
	{ "Load", InstrumentScreen::FILE_LOAD },
	{ "Save", InstrumentScreen::FILE_SAVE },
	{ nullptr, -1 },
	{ "Copy", InstrumentScreen::FILE_COPY },
	{ "Cut", InstrumentScreen::FILE_CUT },
	{ "Paste", InstrumentScreen::FILE_PASTE },
	{ nullptr, -1 },
	{ "Remap (separate samples)", InstrumentScreen::FILE_REMAP },
	{ "Remap All", InstrumentScreen::FILE_REMAP_ALL },
};

} // namespace

// Needs a core whose song, note preview and editor already exist, because the closing
// select_instrument(0) uses them. The panels must be built before that call, which fills them.
InstrumentScreen::InstrumentScreen(TrackerCore *p_core) {

	core = p_core;
	current_instrument = 0;
	updating = false;
	file_dialog = nullptr;
	message_box = nullptr;
	last_voice_count = 0;
	sample_table = nullptr;
	volume_envelope_editor = nullptr;
	pan_envelope_editor = nullptr;
	pitch_envelope_editor = nullptr;

	GUI::MarginGroup *list_group = new GUI::MarginGroup("Instrument List");
	add_frame(list_group, LIST_STRETCH);
	GUI::HBoxContainer *title_row = list_group->get_label_hbox();
	// The empty widget takes the spare width of the title row, which pushes the menu button to the
	// right end.
	title_row->add_frame(new GUI::Widget, 1);
	file_menu = new GUI::MenuBox("File..");
	title_row->add_frame(file_menu, 0);
	for (const auto &item : FILE_MENU) {
		if (item.text)
			file_menu->add_item(item.text); // automatic ids count as the enum does
		else
			file_menu->add_separator();
	}
	file_menu->item_selected_signal.connect(this, &InstrumentScreen::file_menu_item);

	GUI::HBoxContainer *list_row = new GUI::HBoxContainer;
	list_group->add_frame(list_row, 1);
	instrument_list = new GUI::List;
	list_row->add_frame(instrument_list, 1);
	GUI::VScrollBar *list_bar = new GUI::VScrollBar;
	list_row->add_frame(list_bar, 0);
	list_bar->set_range(instrument_list->get_range(), false);
	// One row per slot is made here, so a row index is also a slot index and later updates only
	// replace the text. The rows stay blank until update_instrument_list fills in the names.
	for (int i = 0; i < Song::MAX_INSTRUMENTS; i++)
		instrument_list->insert_string("");
	instrument_list->set_number_base(LIST_NUMBER_BASE);
	instrument_list->set_number_digits(LIST_NUMBER_DIGITS);
	instrument_list->set_editable(true);
	instrument_list->set_editor_max_length(NAME_MAX_LENGTH);
	instrument_list->set_incremental_search(false);

	GUI::MarginGroup *parameter_group = new GUI::MarginGroup("Parameters:");
	add_frame(parameter_group, PARAMETERS_STRETCH);
	parameter_tabs = new GUI::TabBox;
	parameter_group->add_frame(parameter_tabs, 1);
	build_panels();

	instrument_list->item_selected_signal.connect(this, &InstrumentScreen::select_instrument);
	instrument_list->item_edited_signal.connect(this, &InstrumentScreen::instrument_renamed);

	select_instrument(0);
}

// the button groups are members: they go before the base container
// deletes the buttons they hold
InstrumentScreen::~InstrumentScreen() {
}

// The dialogs need the window as their parent, which the constructor does not have yet. The test
// on file_dialog keeps a second call from creating them again.
void InstrumentScreen::set_in_window() {

	GUI::Window *w = get_window();
	if (!w || file_dialog)
		return;
	file_dialog = new GUI::FileDialog(w);
	file_dialog->add_filter("IT Instrument", ".iti");
	file_dialog->add_filter("FT2 Instrument", ".xi");
	file_dialog->file_chosen_signal.connect(this, &InstrumentScreen::file_chosen);
	file_dialog->files_chosen_signal.connect(this, &InstrumentScreen::files_chosen);
	message_box = new GUI::MessageBox(w, GUI::Window::PLACEMENT_CENTER);
}

/* selection */

void InstrumentScreen::select_instrument(int p_index) {

	if (p_index < 0 || p_index >= Song::MAX_INSTRUMENTS)
		return;
	current_instrument = p_index;
	Instrument *instrument = core->song->get_instrument(p_index);

	// Filling the panels moves their sliders and checks, and the flag stops the panel slots from
	// writing those half-updated values back into the instrument.
	updating = true;
	refresh_panels(instrument);
	updating = false;

	// The preview follows the selection in both modes, while the editor's instrument memory is
	// left alone when the song does not use instruments.
	core->note_preview->set_instrument(p_index);
	if (core->song->get_use_instruments())
		core->editor->instrument_memory = p_index;
}

void InstrumentScreen::update_instrument_list() {

	for (int i = 0; i < Song::MAX_INSTRUMENTS; i++)
		instrument_list->set_string(core->song->get_instrument(i)->get_name(), i);
	// Selecting the same slot again is not redundant: its record may have been replaced, and this
	// reloads the panels from it.
	select_instrument(current_instrument);
}

void InstrumentScreen::set_current_instrument(int p_index) {

	// a number outside the list would only clear its selection
	if (p_index < 0 || p_index >= Song::MAX_INSTRUMENTS)
		return;
	// select_instrument does not touch the list, so the highlighted row is moved here first.
	instrument_list->select(p_index, true);
	select_instrument(p_index);
}

void InstrumentScreen::set_instrument_path(const GUI::String &p_path) {

	if (file_dialog)
		file_dialog->set_dir(p_path);
}

void InstrumentScreen::instrument_renamed(int p_index, GUI::String p_text) {

	if (p_index < 0 || p_index >= Song::MAX_INSTRUMENTS)
		return;
	// the song's names are 8-bit text: above 127 becomes "?"
	core->song->get_instrument(p_index)->set_name(p_text.ascii(false).get_data());
}

/* keys and playback */

void InstrumentScreen::piano_key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) {

	(void)p_unicode;
	(void)p_repeat;
	// The modifiers are part of the binding, so the same key with another modifier can be a
	// different action or none, which comes back as KB_MAX.
	int action = KeyBindList::find_action((int)p_keycode | p_modifiers);
	if (action == KB_MAX)
		return;
	// Piano notes are tried first and need both press and release, the release ending the note.
	// The paging actions below act on the press alone.
	int note = core->editor->get_piano_note(action);
	if (note >= 0) {
		if (p_pressed)
			core->note_preview->note_on(note, PREVIEW_VOLUME);
		else
			core->note_preview->note_off(note);
		return;
	}
	if (!p_pressed)
		return;
	// No range check is needed at either end: page up on slot 0 asks for -1, which
	// set_current_instrument ignores.
	if (action == KB_CURSOR_PAGE_UP)
		set_current_instrument(current_instrument - 1);
	else if (action == KB_CURSOR_PAGE_DOWN)
		set_current_instrument(current_instrument + 1);
}

void InstrumentScreen::update_playback_position() {

	// A missing player counts as no voices. With counts of 2, 0 and 0 on successive calls, the
	// first two repaint and the third returns early; the second repaint is the one that removes
	// the old voice marks.
	int count = core->player ? core->player->get_snapshot().active_voices : 0;
	if (count == 0 && last_voice_count == 0)
		return;
	last_voice_count = count;
	// the graphs follow the voices, and are drawn once more after the last one
	EnvelopeEditor *editors[] = { volume_envelope_editor, pan_envelope_editor, pitch_envelope_editor };
	for (EnvelopeEditor *e : editors) {
		if (e && e->point_editor)
			e->point_editor->update();
	}
}
