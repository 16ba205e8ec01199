// Everything the main window does with its four screens. A tab whose
// screen is not there shows an empty page.
#include "interface/interface.h"

#include "editing/editor_core.h"
#include "gui/containers/box_container.h"
#include "gui/containers/stack_container.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/list.h"
#include "interface/instrument_screen.h"
#include "interface/pattern_editor.h"
#include "interface/pattern_screen.h"
#include "interface/sample_editor.h"
#include "interface/sample_screen.h"
#include "interface/variables_screen.h"

// p_tab is the index under which the page is found again and must be valid for pages; the stack
// itself gets the pages in the order of the calls.
void Interface::add_page(int p_tab, GUI::Frame *p_page) {

	pages[p_tab] = p_page;
	screen_stack->add_frame(p_page);
}

// Has to run before the methods below that use the pattern, sample and variables screens, as they
// do so without a null check; the instrument screen is the one tested for.
void Interface::create_screens() {

	pattern_screen = new PatternScreen(&tracker_core);
	add_page(TAB_PATTERNS, pattern_screen);
	sample_screen = new SampleScreen(&tracker_core);
	add_page(TAB_SAMPLES, sample_screen);
	instrument_screen = new InstrumentScreen(&tracker_core);
	add_page(TAB_INSTRUMENTS, instrument_screen);
	variables_screen = new VariablesScreen(&tracker_core);
	add_page(TAB_VARIABLES, variables_screen);

	// Signals are connected after all four screens exist, as the last two connections join the
	// sample and the instrument screen in both directions.
	variables_screen->song_name_changed.connect(this, &Interface::update_title);
	variables_screen->instrument_mode_changed.connect(this, &Interface::update_instrument_tab);
	pattern_screen->get_pattern_editor()->instrument_changed.connect(this, &Interface::edit_mask_changed);
	sample_screen->instrument_changed.connect(this, &Interface::edit_mask_changed);
	sample_screen->get_sample_editor()->status_message.connect(this, &Interface::show_status_message);
	// the two pages keep each other's lists current
	sample_screen->samples_changed.connect(instrument_screen, &InstrumentScreen::update_instrument_list);
	instrument_screen->sample_list_changed.connect(sample_screen, &SampleScreen::update_sample_list);
}

void Interface::refresh_screens() {

	// the undo entries belong to the song before
	tracker_core.editor->clear_undo();
	// After clear_undo, so that the list is filled from the emptied history.
	pattern_screen->update_undo_list();
	pattern_screen->update_from_song();
	variables_screen->update_from_song();
	sample_screen->update_sample_list();
}

void Interface::screen_update_instrument_list() {
	if (instrument_screen)
		instrument_screen->update_instrument_list();
}

// The tests exclude each other, so at most one screen gets the key. The pattern screen takes it
// through handle_key, the sample and instrument screens through piano_key, and on the variables
// tab it goes nowhere.
void Interface::screen_handle_key(int p_tab, unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) {

	if (p_tab == TAB_PATTERNS)
		pattern_screen->handle_key(p_unicode, p_keycode, p_pressed, p_repeat, p_modifiers);
	if (p_tab == TAB_SAMPLES)
		sample_screen->piano_key(p_unicode, p_keycode, p_pressed, p_repeat, p_modifiers);
	if (p_tab == TAB_INSTRUMENTS && instrument_screen)
		instrument_screen->piano_key(p_unicode, p_keycode, p_pressed, p_repeat, p_modifiers);
}

void Interface::screen_follow_playback(int p_tab) {

	if (p_tab == TAB_PATTERNS)
		pattern_screen->update_playback_position();
	if (p_tab == TAB_SAMPLES)
		sample_screen->update_playback_position();
	if (p_tab == TAB_INSTRUMENTS && instrument_screen)
		instrument_screen->update_playback_position();
}

// Null for a tab not listed here and for the instrument tab without its screen, so the caller has
// to check the result.
GUI::Frame *Interface::screen_first_field(int p_tab) {

	if (p_tab == TAB_PATTERNS)
		return pattern_screen->get_pattern_editor();
	if (p_tab == TAB_SAMPLES)
		return sample_screen->get_sample_list();
	if (p_tab == TAB_INSTRUMENTS && instrument_screen)
		return instrument_screen->get_instrument_list();
	if (p_tab == TAB_VARIABLES)
		return variables_screen->get_name_edit();
	return nullptr;
}

void Interface::screen_focus_pattern_editor() {
	pattern_screen->focus_pattern_editor();
}

void Interface::screen_focus_order_list() {
	pattern_screen->focus_order_list();
}

void Interface::screen_set_current_instrument(int p_index) {
	if (instrument_screen)
		instrument_screen->set_current_instrument(p_index);
}

void Interface::screen_set_current_sample(int p_index) {
	sample_screen->set_current_sample(p_index);
}

// Passes on what default_paths holds at this moment, so new paths have to be stored there before
// the call.
void Interface::screens_default_paths_changed() {
	sample_screen->set_sample_path(default_paths.sample_path);
	if (instrument_screen)
		instrument_screen->set_instrument_path(default_paths.instrument_path);
}
