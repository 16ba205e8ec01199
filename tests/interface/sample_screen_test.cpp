/*
 * Drives a SampleScreen from a shared bench the way a user would, by list selections, slider
 * values, clicks, key presses and menu signals, and checks what reaches the song's Sample records,
 * the editor core, the mixer voices and the sample editor. Records and controls are both turned
 * into one text line of the same layout, so a single comparison covers all eight parameters and
 * shows a change to the wrong one. The fixture binds the default keys and connects a signal
 * recorder before each test body runs. Slots and instruments are counted from 0, while the list
 * paints slot numbers from 1.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editing/editor_core.h"
#include "gui/base/keyboard.h"
#include "editing/key_bindings.h"
#include "editing/note_preview.h"
#include "editing/sample_edit_ops.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/list.h"
#include "gui/widgets/menu_box.h"
#include "gui/widgets/menu_button.h"
#include "gui/widgets/popup_menu.h"
#include "gui/widgets/range.h"
#include "gui/widgets/slider.h"
#include "interface/default_key_binds.h"
#include "interface/sample_editor.h"
#include "song/instrument.h"
#include "tests/interface/sample_screen_bench.h"

using GUI::Point;

namespace {

// The returned std::string is a copy, made while the temporary UTF-8 buffer still exists, so
// callers may keep it.
std::string text_of(const GUI::String &p_text) {
	return p_text.utf8().get_data();
}

// Keeps each reported instrument number in order of arrival, so a test can tell one report from a
// repeated one, or from none at all.
struct Seen : public GUI::SignalTarget {
	std::vector<int> instruments;
	int samples_changed = 0;
	void instrument(int p_index) { instruments.push_back(p_index); }
	void samples() { samples_changed++; }
};

// the sample's eight parameters as text, to compare whole records
std::string parameters(const Sample *p_s) {
	// The order is global volume, default volume, pan, pan switch, wave, speed, depth, rate, as in
	// "10 20 5 on 3 40 30 50". shown() must keep the same order and spacing, since the two strings
	// are compared directly.
	return std::to_string(p_s->get_global_volume()) + " " + std::to_string(p_s->get_default_volume()) + " " + std::to_string(p_s->get_pan()) + (p_s->get_pan_enabled() ? " on " : " off ") + std::to_string(p_s->get_vibrato_type()) + " " + std::to_string(p_s->get_vibrato_speed()) + " " + std::to_string(p_s->get_vibrato_depth()) + " " + std::to_string(p_s->get_vibrato_rate());
}

// Writes straight to the sample, past the screen, so the controls show the values only after the
// sample is selected or the list updated. Arguments cast to uint8_t must stay within 0 to 255 or
// they wrap.
void set_parameters(Sample *p_s, int p_global, int p_default, int p_pan, bool p_pan_on, int p_wave, int p_speed, int p_depth, int p_rate) {
	p_s->set_global_volume((uint8_t)p_global);
	p_s->set_default_volume((uint8_t)p_default);
	p_s->set_pan((uint8_t)p_pan);
	p_s->set_pan_enabled(p_pan_on);
	p_s->set_vibrato_type(p_wave);
	p_s->set_vibrato_speed((uint8_t)p_speed);
	p_s->set_vibrato_depth((uint8_t)p_depth);
	p_s->set_vibrato_rate((uint8_t)p_rate);
}

class SampleScreenTest : public ::testing::Test {
protected:
	// Declared before the bench, so it is constructed earlier and destroyed later than everything
	// the bench holds.
	KeyBindList binds;
	SampleScreenBench b;
	SampleScreen *screen = nullptr;
	Seen seen;

	void SetUp() override {
		// press_key() looks its codes up by action, so the binds have to be in place before a test
		// presses anything.
		set_default_key_binds();
		screen = b.screen;
		screen->instrument_changed.connect(&seen, &Seen::instrument);
		screen->samples_changed.connect(&seen, &Seen::samples);
	}
	double value(GUI::HSlider *p_slider) { return p_slider->get_range()->get_value(); }
	// what the eight controls show, in the order of parameters()
	std::string shown() {
		// The pan slider is centred on 0 while the sample stores pan from 0, hence the 32 added: a
		// stored pan of 5 stands at -27 on the slider and reads as 5 again here.
		return std::to_string((int)value(screen->get_global_volume_slider())) + " " + std::to_string((int)value(screen->get_default_volume_slider())) + " " + std::to_string((int)value(screen->get_pan_slider()) + 32) + (screen->get_pan_check()->is_checked() ? " on " : " off ") + std::to_string(screen->get_vibrato_wave_combo()->get_selected()) + " " + std::to_string((int)value(screen->get_vibrato_speed_slider())) + " " + std::to_string((int)value(screen->get_vibrato_depth_slider())) + " " + std::to_string((int)value(screen->get_vibrato_rate_slider()));
	}
	// Looks up the key bound to an action and splits its code into the bare key and the modifier
	// bits, which piano_key() takes as separate arguments. Tests therefore name actions and don't
	// depend on which keys the defaults use.
	void press_key(int p_action, bool p_pressed = true) {
		const int modifiers = KEY_MASK_SHIFT | KEY_MASK_ALT | KEY_MASK_META | KEY_MASK_CTRL;
		int code = KeyBindList::get_bind_code(p_action);
		screen->piano_key(0, (unsigned long)(code & ~modifiers), p_pressed, false, code & modifiers);
	}
};

TEST_F(SampleScreenTest, ListHoldsTheNinetyNineSlotsAndTheControlsFollowTheCurrentSample) {

	GUI::List *list = screen->get_sample_list();
	ASSERT_EQ(list->get_string_count(), 99);
	b.song->get_sample(0)->set_name("Kick");
	b.song->get_sample(98)->set_name("Last");
	set_parameters(b.song->get_sample(0), 10, 20, 5, true, 3, 40, 30, 50);
	set_parameters(b.song->get_sample(2), 64, 0, 64, false, 1, 64, 32, 64);
	// The name and parameters were set behind the screen's back, and this call brings both list
	// and controls up to date.
	screen->update_sample_list();

	EXPECT_EQ(text_of(list->get_string(0)), "Kick");
	EXPECT_EQ(text_of(list->get_string(98)), "Last");
	EXPECT_EQ(list->get_selected(0), 0);
	EXPECT_EQ(shown(), parameters(b.song->get_sample(0)));

	list->select(2, true); // as a click on the row does
	EXPECT_EQ(screen->get_current_sample(), 2);
	EXPECT_EQ(shown(), "64 0 64 off 1 64 32 64");
	// showing wrote nothing back
	EXPECT_EQ(parameters(b.song->get_sample(2)), "64 0 64 off 1 64 32 64");
	// Moving these same ranges by hand writes to the sample, so showing slot 2 could have
	// overwritten slot 0 or slot 2 if those writes were not held back.
	EXPECT_EQ(parameters(b.song->get_sample(0)), "10 20 5 on 3 40 30 50");

	// the row number prefix
	b.rec()->clear_screen_records();
	// The records were emptied just before, so the glyphs read below come from this one redraw.
	b.h.redraw_all();
	GUI::Rect first = b.h.frame_rect(list);
	// Cuts the area down to about one row, as the full frame would also return the text of the
	// rows below.
	first.h = list->get_row_height() + 2;
	EXPECT_EQ(b.rec()->glyph_text(first), "01 Kick");
}

TEST_F(SampleScreenTest, EachControlWritesItsSampleField) {

	Sample *s = b.song->get_sample(4);
	// The numbers all differ, so a control wired to the wrong field gives a visibly different
	// record.
	set_parameters(s, 1, 2, 3, false, 0, 4, 5, 6);
	screen->set_current_sample(4);

	struct Case {
		const char *control;
		std::function<void()> change;
		const char *after;
	};
	// The cases build on each other: each expected record includes the changes of the rows above,
	// so reordering or inserting a case means rewriting the strings after it. Pan shows the offset
	// of 32 at both ends, -32 being stored as 0 and 32 as 64.
	const Case cases[] = {
		{ "Global", [&] { screen->get_global_volume_slider()->get_range()->set_value(40); }, "40 2 3 off 0 4 5 6" },
		{ "Default", [&] { screen->get_default_volume_slider()->get_range()->set_value(64); }, "40 64 3 off 0 4 5 6" },
		{ "Pan slider", [&] { screen->get_pan_slider()->get_range()->set_value(-32); }, "40 64 0 off 0 4 5 6" },
		{ "Pan slider right", [&] { screen->get_pan_slider()->get_range()->set_value(32); }, "40 64 64 off 0 4 5 6" },
		{ "Pan check", [&] { b.h.click(b.h.center_of(screen->get_pan_check())); }, "40 64 64 on 0 4 5 6" },
		{ "Wave", [&] { screen->get_vibrato_wave_combo()->select(3); }, "40 64 64 on 3 4 5 6" },
		{ "Speed", [&] { screen->get_vibrato_speed_slider()->get_range()->set_value(64); }, "40 64 64 on 3 64 5 6" },
		{ "Depth", [&] { screen->get_vibrato_depth_slider()->get_range()->set_value(50); }, "40 64 64 on 3 64 32 6" }, // clamped to 32
		{ "Rate", [&] { screen->get_vibrato_rate_slider()->get_range()->set_value(7); }, "40 64 64 on 3 64 32 7" },
	};
	for (const Case &c : cases) {
		c.change();
		EXPECT_EQ(parameters(s), c.after) << c.control;
	}
	// Neither slot is set in this test, so they should still hold equal starting values.
	EXPECT_EQ(parameters(b.song->get_sample(0)), parameters(b.song->get_sample(1))); // others untouched
}

// XM and IT files hold vibrato values past the sliders' ends: another change
// keeps them, moving that slider writes what it shows
TEST_F(SampleScreenTest, VibratoValuesBeyondTheSlidersSurviveOtherChanges) {

	Sample *s = b.song->get_sample(4);
	set_parameters(s, 1, 2, 3, false, 0, 200, 150, 120);
	screen->set_current_sample(4);
	// If one change wrote all the controls back, the depth of 150 would come out as 32, the end of
	// its slider.
	screen->get_default_volume_slider()->get_range()->set_value(30);
	EXPECT_EQ(parameters(s), "1 30 3 off 0 200 150 120");
	screen->get_vibrato_depth_slider()->get_range()->set_value(10);
	EXPECT_EQ(parameters(s), "1 30 3 off 0 200 10 120");
}

TEST_F(SampleScreenTest, ChoosingASampleSetsTheEditingInstrument) {

	EditorCore *editor = b.core->editor;
	// sample mode: the instrument number is the sample's, with no signal
	b.song->set_use_instruments(false);
	screen->get_sample_list()->select(5, true);
	EXPECT_EQ(editor->instrument_memory, 5);
	EXPECT_TRUE(seen.instruments.empty());

	// instrument mode: the lowest instrument that maps the sample
	b.song->set_use_instruments(true);
	// Instrument 7 is mapped first and on the lowest note, so a search going by note or by order
	// of assignment would give 7 instead of 3.
	b.song->get_instrument(7)->set_sample_number(0, 4);
	b.song->get_instrument(3)->set_sample_number(119, 4);
	screen->get_sample_list()->select(4, true);
	EXPECT_EQ(editor->instrument_memory, 3);
	EXPECT_EQ(seen.instruments, std::vector<int>({ 3 }));

	screen->get_sample_list()->select(9, true); // mapped by none: unchanged
	EXPECT_EQ(editor->instrument_memory, 3);
	EXPECT_EQ(seen.instruments.size(), 1u);

	seen.instruments.clear();
	screen->set_current_sample(4); // from the main window: no change
	// A value no sample here leads to, so any write by the next call would show.
	editor->instrument_memory = 20;
	screen->set_current_sample(4);
	EXPECT_EQ(editor->instrument_memory, 20);
	EXPECT_TRUE(seen.instruments.empty());
	EXPECT_EQ(screen->get_sample_list()->get_selected(0), 4);

	// Unlike set_current_sample(), a refresh does report the instrument, once per showing. The
	// recorder was emptied above, so both 3s come from this call.
	screen->update_sample_list(); // shows the current sample twice
	EXPECT_EQ(seen.instruments, std::vector<int>({ 3, 3 }));
}

TEST_F(SampleScreenTest, RenamingStoresEightBitTextOfAtMostTwentyFiveCharacters) {

	GUI::List *list = screen->get_sample_list();
	EXPECT_EQ(list->get_editor_max_length(), 25);
	// 0xE4 lies outside ASCII and is stored as a single "?", which keeps the name's length. The
	// closing 0 ends the string.
	const char16_t snare[] = { 'S', 'n', 0xE4, 'r', 'e', 0 };
	list->item_edited_signal.call(2, GUI::String(snare));
	EXPECT_STREQ(b.song->get_sample(2)->get_name(), "Sn?re");
	// Calling the signal directly bypasses the list editor's limit, so the handler itself has to
	// cut these 30 characters down to 25, ending at "y".
	list->item_edited_signal.call(3, GUI::String("abcdefghijklmnopqrstuvwxyz0123"));
	EXPECT_STREQ(b.song->get_sample(3)->get_name(), "abcdefghijklmnopqrstuvwxy");
}

TEST_F(SampleScreenTest, PianoKeysPlayTheShownSampleOnTheLastVoice) {

	Sample_ID id = b.give_data(6, 4000);
	screen->set_current_sample(6);
	NotePreview *preview = b.core->note_preview;
	const int last_voice = b.mixer.get_max_voices() - 1;
	int note = b.core->editor->get_piano_note(KB_VIRTUAL_PIANO_C0);
	// A negative note would mean the key is no piano key, and the checks below would have nothing
	// to look at.
	ASSERT_GE(note, 0);

	press_key(KB_VIRTUAL_PIANO_C0);
	EXPECT_TRUE(preview->is_held(note));
	EXPECT_TRUE(b.mixer.is_voice_active(last_voice));
	EXPECT_EQ(b.mixer.get_voice_sample_id(last_voice), id);

	press_key(KB_VIRTUAL_PIANO_C0, false); // released: the sound goes on
	EXPECT_FALSE(preview->is_held(note));
	EXPECT_TRUE(b.mixer.is_voice_active(last_voice));

	press_key(KB_VIRTUAL_PIANO_C0); // pressed again: starts again
	EXPECT_TRUE(preview->is_held(note));
	EXPECT_TRUE(preview->is_sample_preview_playing());

	// another slot becomes the preview sample, which stops the sound
	screen->set_current_sample(7);
	// Only the slot changed and no key was released, so it is the change of preview sample that
	// silences the voice.
	EXPECT_FALSE(b.mixer.is_voice_active(last_voice));
	press_key(KB_VIRTUAL_PIANO_C0);
	EXPECT_FALSE(b.mixer.is_voice_active(last_voice)); // slot 7 holds nothing
}

TEST_F(SampleScreenTest, PageKeysMoveThroughTheSlotsAndStopAtTheEnds) {

	screen->set_current_sample(1);
	press_key(KB_CURSOR_PAGE_UP);
	EXPECT_EQ(screen->get_current_sample(), 0);
	press_key(KB_CURSOR_PAGE_UP);
	EXPECT_EQ(screen->get_current_sample(), 0);
	// The list's selection has to move along with the current sample, not just the number the
	// screen keeps.
	EXPECT_EQ(screen->get_sample_list()->get_selected(0), 0);
	press_key(KB_CURSOR_PAGE_DOWN, false); // releases do nothing
	EXPECT_EQ(screen->get_current_sample(), 0);

	// Starts one short of the last slot: the first press reaches 98 and the second has nowhere to
	// go.
	screen->set_current_sample(97);
	press_key(KB_CURSOR_PAGE_DOWN);
	press_key(KB_CURSOR_PAGE_DOWN);
	EXPECT_EQ(screen->get_current_sample(), 98);
	EXPECT_EQ(screen->get_sample_list()->get_selected(0), 98);

	screen->select_sample(99); // no such slot: the current one stays
	screen->select_sample(-1);
	EXPECT_EQ(screen->get_current_sample(), 98);
}

TEST_F(SampleScreenTest, TheShownSampleIsTheEditorsAndItsMenusRunTheEditorsCommands) {

	Sample_ID id = b.give_data(3, 8);
	screen->get_sample_list()->select(3, true);
	SampleEditor *editor = screen->get_sample_editor();
	ASSERT_NE(editor, nullptr);
	EXPECT_EQ(editor->get_sample(), id);

	// "Reverse" from the FX menu, as the popup reports a choice
	std::vector<int> before;
	// Reversing changes the data in place, so the old frames are copied first. Of 8 frames, new
	// frame 0 must equal old frame 7.
	for (int i = 0; i < 8; i++)
		before.push_back(b.store.get_data(id, i));
	screen->get_fx_menu()->item_selected_signal.call((int)SAMPLE_EDIT_REVERSE);
	for (int i = 0; i < 8; i++)
		EXPECT_EQ(b.store.get_data(id, i), before[7 - i]) << i;

	// a command that asks a value opens the editor's window
	screen->get_edit_menu()->item_selected_signal.call((int)SAMPLE_EDIT_ALIGN_ALL);
	// The command has not run yet: the editor keeps it as pending while its window waits for the
	// value.
	EXPECT_TRUE(editor->get_value_window()->is_visible());
	EXPECT_EQ(editor->get_pending_command(), (int)SAMPLE_EDIT_ALIGN_ALL);

	screen->get_sample_list()->select(4, true); // an empty slot
	EXPECT_TRUE(editor->get_sample().is_null());
}

// a menu's entries in order: "text=id", "-" for a separator
std::vector<std::string> entries(GUI::MenuBox *p_menu) {
	// A menu without a popup gives an empty list, which then fails the comparison instead of
	// crashing.
	std::vector<std::string> out;
	GUI::PopUpMenu *popup = p_menu->get_popup_menu();
	if (!popup)
		return out;
	GUI::Container *root_box = dynamic_cast<GUI::Container *>(popup->get_root_frame());
	// The entries sit one level down, in a container held by the root container's last element.
	GUI::Container *item_box = dynamic_cast<GUI::Container *>(root_box->get_last_element()->frame);
	// Following prev from the last element gives the entries in the order the menu shows them,
	// which the expected lists rely on.
	for (GUI::Container::Element *e = item_box->get_last_element(); e; e = e->prev) {
		GUI::MenuButton *b = dynamic_cast<GUI::MenuButton *>(e->frame);
		// Anything that is not a MenuButton counts as a separator.
		out.push_back(b ? text_of(b->get_text()) + "=" + std::to_string(b->get_id()) : "-");
	}
	return out;
}

TEST_F(SampleScreenTest, MenusCarryTheirCommandIds) {

	typedef std::vector<std::string> Entries;
	// The file menu has its own numbering from 0, so the same id means different things in
	// different menus: Copy is 3 here and 0 in the edit menu. The parentheses around each list
	// keep its commas from splitting the macro's arguments.
	EXPECT_EQ(entries(screen->get_file_menu()), (Entries{ "Clear=0", "-", "Load=1", "Save=2", "-", "Copy=3", "Cut=4", "Paste=5", "-", "Make Instrument=6" }));
	// The edit and FX menus share one numbering, the SAMPLE_EDIT_ commands, and between them use 0
	// to 25 once each. An entry moved from one menu to the other therefore keeps its id.
	EXPECT_EQ(entries(screen->get_edit_menu()), (Entries{ "Copy=0", "Cut=1", "Paste=2", "Trim=3", "-", "PreLoop Cut=4", "PostLoop Cut=5", "-", "Selection->Loop=6", "Align Loop by Resizing=7", "-", "Unroll Loop=8", "-", "Insert Silence at End=22", "-", "Align Loop (ALL SAMPLES)=24", "Unroll Loop (ALL SAMPLES)=25" }));
	// Position and id are independent: Resample (Frames) with 20 stands above Resample (hz) with
	// 19.
	EXPECT_EQ(entries(screen->get_fx_menu()), (Entries{ "Toggle Sign=9", "Toggle Depth=10", "Toggle Stereo=11", "Swap Stereo Chans=12", "-", "Amplify=13", "Fade In=14", "Fade Out=15", "-", "Center=16", "Reverse=17", "-", "Fix Looping=18", "Resample (Frames)=20", "Resample (hz)=19", "Delay Left Channel=21", "-", "Reverb=23" }));
}

} // namespace
