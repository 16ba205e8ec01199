/*
 * Tests the instrument page on its own, inside a headless widget harness with a silent mixer. A
 * test sets up instruments and samples in the song, acts through sliders, clicks, menu commands or
 * dialog signals, and compares the song's records before and after. whole_record() flattens an
 * instrument into a list of numbers, so a copy, a failed load or an unwanted write shows as a
 * plain difference. The panels hold their own shown values and write them back together, so it
 * matters whether a test changes a field before or after selecting its instrument.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/audio_lock.h"
#include "core/sample_manager.h"
#include "core/sound_driver_manager.h"
#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "editing/editor_core.h"
#include "editing/key_bindings.h"
#include "editing/note_preview.h"
#include "editing/tracker_core.h"
#include "gui/base/container.h"
#include "gui/base/file_system.h"
#include "gui/base/keyboard.h"
#include "gui/drivers/file_system_posix.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/label.h"
#include "gui/widgets/list.h"
#include "gui/widgets/menu_box.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/popup_menu.h"
#include "gui/widgets/range.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/tab_bar.h"
#include "gui/widgets/tab_box.h"
#include "interface/default_key_binds.h"
#include "interface/envelope_editor.h"
#include "interface/envelope_point_editor.h"
#include "interface/instrument_screen.h"
#include "interface/pl_skin.h"
#include "interface/sample_instrument_table.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/song.h"
#include "tests/editing/editor_core_fixture.h"
#include "tests/gui/widget_harness.h"
#include "tests/interface/config_recorder.h"
#include "tests/interface/lock_probe.h"
#include "tests/temp_dir.h"

using GUI::Point;

namespace {

// a mixer whose count of voices mixed the test sets
class VoiceCountMixer : public SilentMixer {
public:
	int active = 0;
	int get_active_voice_count() override { return active; }
};

// Counts the page's announcements that the song's samples changed. Tests use it to tell commands
// that touch samples (1) from those that must not (0).
struct SampleListSeen : public GUI::SignalTarget {
	int count = 0;
	void changed() { count++; }
};

// every frame below p_root that is a T, in the order of adding
template <class T>
std::vector<T *> frames_of(GUI::Frame *p_root) {
	std::vector<T *> out;
	if (T *t = dynamic_cast<T *>(p_root))
		out.push_back(t);
	if (GUI::Container *c = dynamic_cast<GUI::Container *>(p_root)) {
		// Starting at get_last_element() and following prev gives the order of adding. The radio
		// button indices used in the tests depend on that order.
		for (GUI::Container::Element *e = c->get_last_element(); e; e = e->prev) {
			std::vector<T *> below = frames_of<T>(e->frame);
			out.insert(out.end(), below.begin(), below.end());
		}
	}
	return out;
}

// the plain radio buttons of a page (no check buttons, no menus)
std::vector<GUI::Button *> radio_buttons(GUI::Frame *p_page) {
	std::vector<GUI::Button *> out;
	for (GUI::Button *b : frames_of<GUI::Button>(p_page)) {
		// Check buttons and menu boxes are buttons too, so the cast to Button lets them through
		// and they have to be filtered out here.
		if (!dynamic_cast<GUI::CheckButton *>(b) && !dynamic_cast<GUI::MenuBox *>(b))
			out.push_back(b);
	}
	return out;
}

std::vector<std::string> texts_of(const std::vector<GUI::Button *> &p_buttons) {
	std::vector<std::string> out;
	for (GUI::Button *b : p_buttons)
		out.push_back(utf8_of(b->get_text()));
	return out;
}

// A small XI file: one 8-bit sample of p_frames frames, every note mapped to it.
std::string xi_file(const char *p_name, const char *p_sample_name, int p_frames, int p_fadeout) {
	std::string b;
	auto u8 = [&](int v) { b.push_back((char)(v & 0xFF)); };
	// Numbers are written low byte first: 0x0102 becomes the bytes 02 01.
	auto u16 = [&](int v) { u8(v); u8(v >> 8); };
	auto u32 = [&](uint32_t v) { u16((int)(v & 0xFFFF)); u16((int)(v >> 16)); };
	auto text = [&](const char *t, size_t w) {
		std::string s(t);
		// Text fields have a fixed width: a short text is padded with zero bytes and a long one is
		// cut, so the fields after it keep their offsets.
		s.resize(w, '\0');
		b += s;
	};
	text("Extended Instrument: ", 21);
	text(p_name, 22);
	u8(0x1A);
	text("FastTracker v2.00   ", 20);
	u16(0x0102);
	for (int i = 0; i < 96; i++)
		u8(0); // every note plays file sample 0
	const int envelope_points[2][2] = { { 0, 64 }, { 10, 32 } };
	// The same points are written twice, first for volume and then for pan. Each table takes 12
	// points of 4 bytes, 48 bytes in all, with the unused ones zero.
	for (int pass = 0; pass < 2; pass++) {
		for (int i = 0; i < 12; i++) {
			u16(i < 2 ? envelope_points[i][0] : 0);
			u16(i < 2 ? envelope_points[i][1] : 0);
		}
	}
	u8(2); // volume points
	u8(2); // pan points
	for (int i = 0; i < 6; i++)
		u8(0); // sustain and loop points
	u8(1); // volume envelope on
	u8(0);
	for (int i = 0; i < 4; i++)
		u8(0); // vibrato
	u16(p_fadeout);
	u16(0);
	for (int i = 0; i < 20; i++)
		u8(0);
	u16(1); // one sample
	// The length is in bytes; with 8-bit samples it equals the number of frames.
	u32((uint32_t)p_frames);
	u32(0);
	u32(0);
	u8(48); // volume
	u8(0); // finetune
	u8(0); // no loop, 8 bits
	u8(128); // pan
	u8(0); // relative note
	u8(0);
	text(p_sample_name, 22);
	// The data is stored as differences from the previous value. The wave -40, 40, -40 is written
	// as -40, 80, -80, and the reader adds them up again.
	int last = 0;
	for (int i = 0; i < p_frames; i++) {
		int v = (i % 2) ? 40 : -40;
		u8(v - last);
		last = v;
	}
	return b;
}

class InstrumentScreenTest : public ::testing::Test {
protected:
	// Runs make_default() from a constructor, so that file access is set up before the members
	// declared after it are built.
	struct FileAccessDefault {
		FileAccessDefault() { FileAccess::make_default(); }
	} file_access;
	// The order of the members from here on matters: the core is built last because it takes the
	// mixer, and it is destroyed before the pool, the sample store and the mixer.
	MemPool_Malloc pool;
	SampleManager_MemPool samples;
	KeyBindList bindings;
	VoiceCountMixer mixer;
	TrackerCore core{ &mixer };
	// Binds to the core's song, so it has to come after core.
	Song &song = *core.song;
	TempDir dir;
	GUI::FileSystem *(*saved_fs)() = nullptr;
	WidgetHarness *h = nullptr;
	InstrumentScreen *screen = nullptr;
	SampleListSeen seen;

	void SetUp() override {
		// The tests look keys up by action, so the bindings must exist before the first
		// action_key().
		set_default_key_binds();
		// The factory is a static pointer shared by the whole process. It is saved here and put
		// back in TearDown(), so later tests do not inherit this one.
		saved_fs = GUI::FileSystem::instance_func;
		GUI::FileSystem::instance_func = GUI::FileSystemPosix::create_filesystem;
		song.set_use_instruments(true);
		h = new WidgetHarness(WidgetHarness::PAINTER_SURFACE, Point(800, 600), new PLSkin);
		screen = new InstrumentScreen(&core);
		// Connected before the screen becomes the root, so an announcement made while it is being
		// set up is counted too.
		screen->sample_list_changed.connect(&seen, &SampleListSeen::changed);
		h->set_root(screen);
	}
	void TearDown() override {
		// TearDown() runs before the fixture's members are destroyed, so the screen goes while the
		// core it points to still exists.
		delete h; // the screen and its windows go with the root window
		GUI::FileSystem::instance_func = saved_fs;
	}

	GUI::Point screen_center(GUI::Frame *p_frame) {
		GUI::Window *w = p_frame->get_window();
		// The centre is relative to the frame's window, so the window's own position is added. A
		// frame without a window counts from the origin.
		return (w ? w->get_global_pos() : GUI::Point()) + h->center_of(p_frame);
	}
	void click(GUI::Frame *p_frame) { h->click(screen_center(p_frame)); }
	// A control on a hidden page cannot be clicked, so tests switch to its tab first; settle()
	// lets the layout catch up.
	void show_tab(int p_tab) {
		screen->get_parameter_tabs()->get_tab_bar()->set_tab(p_tab);
		h->settle();
	}
	GUI::Frame *page(int p_tab) {
		GUI::TabBoxContainer *stack = screen->get_parameter_tabs()->get_page_stack();
		std::vector<GUI::Frame *> pages;
		for (GUI::Container::Element *e = stack->get_last_element(); e; e = e->prev)
			pages.push_back(e->frame);
		// An index past the last page gives null instead of reading beyond the vector.
		return p_tab < (int)pages.size() ? pages[p_tab] : nullptr;
	}
	// Changes the value through the slider's range, so the page reacts as it does to a change by
	// the user.
	void set(GUI::Slider *p_slider, double p_value) { p_slider->get_range()->set_value(p_value); }
	double value(GUI::Slider *p_slider) { return p_slider->get_range()->get_value(); }
	std::string message() {
		GUI::MessageBox *box = screen->get_message_box();
		// A missing or hidden box counts as no message, so an empty string means that no error is
		// on show.
		return box && box->is_visible() ? utf8_of(box->label->get_text()) : std::string();
	}
	void close_message() { screen->get_message_box()->hide(); }
	std::string row(int p_index) { return utf8_of(screen->get_instrument_list()->get_string(p_index)); }
	// presses the key bound to the action, with its binding's modifiers
	void action_key(int p_action, bool p_pressed) {
		int code = KeyBindList::get_bind_code(p_action);
		// The bind code carries key and modifiers together, and piano_key() takes them apart. The
		// call goes straight to the screen, past any focused widget.
		screen->piano_key(0, code & KEY_CODE_MASK, p_pressed, false, code & ~KEY_CODE_MASK);
	}

	// a sample with data in the slot
	void make_sample(int p_slot, const char *p_name, int p_frames) {
		Sample_ID id = SampleManager::get_singleton()->create(false, false, p_frames);
		// The assertion leaves only this helper, and the test that called it carries on.
		ASSERT_FALSE(id.is_null());
		for (int i = 0; i < p_frames; i++)
			SampleManager::get_singleton()->set_data(id, i, (int16_t)((i % 7) * 1000));
		song.get_sample(p_slot)->set_sample_id(id);
		song.get_sample(p_slot)->set_name(p_name);
	}
	void map_all_notes(int p_instrument, int p_sample) {
		for (int n = 0; n < 120; n++)
			song.get_instrument(p_instrument)->set_sample_number(n, p_sample);
	}
	// Counts the slots that hold data, so a test can tell whether samples were added, emptied or
	// left behind anywhere in the song.
	int samples_with_data() {
		int n = 0;
		for (int i = 0; i < Song::MAX_SAMPLES; i++)
			n += !song.get_sample(i)->get_sample_id().is_null();
		return n;
	}
	// Goes through the page's real load dialog: opens it by the menu, selects the named files in
	// its list and raises the signal of the finished choice. The slot that is filled first is the
	// current instrument, so callers select it beforehand.
	void load(const std::vector<std::string> &p_names) {
		screen->file_menu_item(InstrumentScreen::FILE_LOAD);
		GUI::FileDialog *d = screen->get_file_dialog();
		ASSERT_TRUE(d->is_visible());
		ASSERT_EQ(d->get_mode(), GUI::FileDialog::MODE_LOAD_MULTIPLE);
		d->set_dir(text_of(dir.get_path()));
		// The dialog's first list is taken to be the one with the files; at() throws if there is
		// none.
		GUI::List *list = frames_of<GUI::List>(d->get_root_frame()).at(0);
		for (const std::string &name : p_names) {
			int at = list->find_string(text_of(name));
			ASSERT_GE(at, 0) << name;
			list->select(at, false);
		}
		// The count also proves that selecting a further row added to the selection instead of
		// replacing it.
		ASSERT_EQ(d->get_selected_file_count(), (int)p_names.size());
		d->files_chosen_signal.call();
		EXPECT_FALSE(d->is_visible());
	}
	// The path goes straight into the dialog's signal, so tests can pass bad extensions and
	// folders that do not exist.
	void save(const std::string &p_path) {
		screen->file_menu_item(InstrumentScreen::FILE_SAVE);
		GUI::FileDialog *d = screen->get_file_dialog();
		ASSERT_TRUE(d->is_visible());
		ASSERT_EQ(d->get_mode(), GUI::FileDialog::MODE_SAVE);
		d->file_chosen_signal.call(text_of(p_path));
		EXPECT_FALSE(d->is_visible());
	}
};

// the fields a panel shows, read from an instrument
std::vector<int> panel_fields(const Instrument *p_ins) {
	// The order carries no meaning, but it is the same for each instrument, so two lists can be
	// compared directly.
	return {
		p_ins->get_new_note_action(), p_ins->get_duplicate_check_type(), p_ins->get_duplicate_check_action(),
		p_ins->get_volume_global_amount(), p_ins->get_volume_random_variation(), p_ins->get_volume_fadeout(),
		p_ins->get_pan_default_enabled(), p_ins->get_pan_default_amount(), p_ins->get_pan_pitch_separation(),
		p_ins->get_pan_pitch_center(), p_ins->get_pan_random_variation(), p_ins->get_pitch_use_as_filter(),
		p_ins->get_filter_use_default_cutoff(), p_ins->get_filter_default_cutoff(),
		p_ins->get_filter_use_default_resonance(), p_ins->get_filter_default_resonance()
	};
}

// everything a copy or a load carries, as one comparable list
std::vector<int> whole_record(const Instrument *p_ins) {
	std::vector<int> out = panel_fields(p_ins);
	for (int n = 0; n < 120; n++) {
		out.push_back(p_ins->get_sample_number(n));
		out.push_back(p_ins->get_note_number(n));
	}
	const Envelope *envelopes[] = { p_ins->get_volume_envelope(), p_ins->get_pan_envelope(), p_ins->get_pitch_filter_envelope() };
	for (const Envelope *e : envelopes) {
		// The node count goes in ahead of the nodes, so envelopes of different length cannot pass
		// for equal by accident.
		out.push_back(e->get_node_count());
		for (int i = 0; i < e->get_node_count(); i++) {
			out.push_back(e->get_node(i)->tick);
			out.push_back(e->get_node(i)->value);
		}
		out.push_back(e->is_enabled());
		out.push_back(e->is_loop_enabled());
		out.push_back(e->get_loop_begin());
		out.push_back(e->get_loop_end());
	}
	for (const char *c = p_ins->get_name(); *c; c++)
		out.push_back(*c);
	return out;
}

} // namespace

TEST_F(InstrumentScreenTest, BuildsTheListTheFileMenuAndTheFourPanels) {

	GUI::List *list = screen->get_instrument_list();
	EXPECT_EQ(list->get_string_count(), 99);
	EXPECT_TRUE(list->is_editable());
	EXPECT_EQ(list->get_editor_max_length(), 25);
	EXPECT_EQ(list->get_number_digits(), 2);

	GUI::PopUpMenu *menu = screen->get_file_menu()->get_popup_menu();
	ASSERT_NE(menu, nullptr);
	// The item ids run from 0 in this order, so the index doubles as the id. The check for id 9
	// afterwards shows that the menu ends here.
	const char *const items[] = { "Clear", "Clear (With Samples)", "Load", "Save", "Copy", "Cut", "Paste", "Remap (separate samples)", "Remap All" };
	for (int id = 0; id < 9; id++)
		EXPECT_EQ(utf8_of(menu->get_item_text(id)), items[id]) << id;
	EXPECT_FALSE(menu->has_item(9));

	EXPECT_EQ(screen->get_parameter_tabs()->get_tab_bar()->get_tab_count(), 4);
	// Three groups follow one another: new note action at 0 to 3, duplicate check type at 4 to 7
	// and duplicate check action at 8 to 10. The next test clicks by these indices.
	EXPECT_EQ(texts_of(radio_buttons(page(0))), (std::vector<std::string>{ "Note Cut", "Note Continue", "Note Off", "Note Fade", "Disabled", "Note", "Sample", "Instrument", "Note Cut", "Note Off", "Note Fade" }));
	EXPECT_EQ(frames_of<SampleInstrumentTable>(page(0)), (std::vector<SampleInstrumentTable *>{ screen->get_sample_table() }));
	// "Use as Filter" sits in the pitch envelope's control row
	GUI::HBoxContainer *controls = screen->get_pitch_envelope_editor()->get_control_hbox();
	EXPECT_EQ(frames_of<GUI::CheckButton>(controls).back(), screen->get_use_as_filter_check());

	// instrument 0 with the defaults
	const struct {
		GUI::Slider *slider;
		double shown;
	} shown[] = {
		{ screen->get_global_volume_slider(), 128 }, { screen->get_fadeout_slider(), 0 },
		{ screen->get_volume_random_slider(), 0 }, { screen->get_default_pan_slider(), 0 },
		{ screen->get_pitch_pan_separation_slider(), 0 }, { screen->get_pitch_pan_center_slider(), 48 },
		{ screen->get_pan_random_slider(), 0 }, { screen->get_cutoff_slider(), 0 }, { screen->get_resonance_slider(), 0 },
	};
	for (const auto &s : shown)
		EXPECT_EQ(value(s.slider), s.shown);
	EXPECT_EQ(screen->get_new_note_action_group()->get_current(), 0);
	// Pointers are compared: the editor must work on the song's own envelope and not on a copy.
	EXPECT_EQ(screen->get_volume_envelope_editor()->get_envelope(), song.get_instrument(0)->get_volume_envelope());
	EXPECT_EQ(screen->get_sample_table()->get_instrument(), song.get_instrument(0));
	EXPECT_NE(screen->get_file_dialog(), nullptr);
	EXPECT_NE(screen->get_message_box(), nullptr);
}

// Each case acts on one control and reads back one field of the same instrument, starting from a
// reset record, so the cases do not depend on each other.
TEST_F(InstrumentScreenTest, EachPanelControlWritesItsInstrumentField) {

	std::vector<GUI::Button *> radios = radio_buttons(page(0));
	// The cases index this vector up to 9, so a wrong count has to stop the test here.
	ASSERT_EQ(radios.size(), 11u);
	struct Case {
		const char *what;
		int tab; // the tab the control is on
		std::function<void()> act;
		std::function<int(const Instrument *)> field;
		int expected;
	};
	InstrumentScreen *s = screen;
	// Radio cases expect the position inside the group: button 7 is the fourth of its group and
	// gives 3, button 9 is the second of its group and gives 1. The pan cases add 32, so -32 is
	// stored as 0 and 10 as 42.
	const Case cases[] = {
		{ "new note action", 0, [&] { click(radios[3]); }, [](const Instrument *i) { return i->get_new_note_action(); }, 3 },
		{ "duplicate check type", 0, [&] { click(radios[7]); }, [](const Instrument *i) { return i->get_duplicate_check_type(); }, 3 },
		{ "duplicate check action", 0, [&] { click(radios[9]); }, [](const Instrument *i) { return i->get_duplicate_check_action(); }, 1 },
		{ "global volume", 1, [&] { set(s->get_global_volume_slider(), 77); }, [](const Instrument *i) { return (int)i->get_volume_global_amount(); }, 77 },
		{ "volume random", 1, [&] { set(s->get_volume_random_slider(), 55); }, [](const Instrument *i) { return (int)i->get_volume_random_variation(); }, 55 },
		{ "fadeout", 1, [&] { set(s->get_fadeout_slider(), 256); }, [](const Instrument *i) { return (int)i->get_volume_fadeout(); }, 256 },
		{ "default pan on", 2, [&] { click(s->get_default_pan_check()); }, [](const Instrument *i) { return (int)i->get_pan_default_enabled(); }, 1 },
		{ "default pan left", 2, [&] { set(s->get_default_pan_slider(), -32); }, [](const Instrument *i) { return (int)i->get_pan_default_amount(); }, 0 },
		{ "default pan right", 2, [&] { set(s->get_default_pan_slider(), 10); }, [](const Instrument *i) { return (int)i->get_pan_default_amount(); }, 42 },
		{ "pitch-pan separation", 2, [&] { set(s->get_pitch_pan_separation_slider(), -32); }, [](const Instrument *i) { return i->get_pan_pitch_separation(); }, -32 },
		{ "pitch-pan centre", 2, [&] { set(s->get_pitch_pan_center_slider(), 119); }, [](const Instrument *i) { return (int)i->get_pan_pitch_center(); }, 119 },
		{ "pan random", 2, [&] { set(s->get_pan_random_slider(), 64); }, [](const Instrument *i) { return (int)i->get_pan_random_variation(); }, 64 },
		{ "use as filter", 3, [&] { click(s->get_use_as_filter_check()); }, [](const Instrument *i) { return (int)i->get_pitch_use_as_filter(); }, 1 },
		{ "default cutoff on", 3, [&] { click(s->get_default_cutoff_check()); }, [](const Instrument *i) { return (int)i->get_filter_use_default_cutoff(); }, 1 },
		{ "cutoff", 3, [&] { set(s->get_cutoff_slider(), 127); }, [](const Instrument *i) { return (int)i->get_filter_default_cutoff(); }, 127 },
		{ "default resonance on", 3, [&] { click(s->get_default_resonance_check()); }, [](const Instrument *i) { return (int)i->get_filter_use_default_resonance(); }, 1 },
		{ "resonance", 3, [&] { set(s->get_resonance_slider(), 90); }, [](const Instrument *i) { return (int)i->get_filter_default_resonance(); }, 90 },
	};
	Instrument defaults;
	defaults.reset();
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		Instrument *ins = song.get_instrument(2);
		// The reset comes before the selection, so the panels take over the defaults. Check
		// buttons therefore start off, and one click has to give 1.
		ins->reset();
		screen->set_current_instrument(2);
		// Needed for the cases that click, as their control must be on the visible page.
		show_tab(c.tab);
		c.act();
		EXPECT_EQ(c.field(ins), c.expected);
		// the other instruments are untouched
		EXPECT_EQ(panel_fields(song.get_instrument(1)), panel_fields(&defaults));
	}
}

TEST_F(InstrumentScreenTest, EveryChangeWritesAllPanelValues) {

	Instrument *ins = song.get_instrument(0);
	// changed behind the panels' back: the next panel write puts the shown values back
	ins->set_volume_fadeout(99);
	// Instrument 0 is already on show and is not selected again, so the panels still hold 48 for
	// this field and 0 for the fadeout.
	ins->set_pan_pitch_center(7);
	show_tab(3);
	// One click on an unrelated control is enough to write the whole set, which overwrites the 99
	// and the 7.
	click(screen->get_use_as_filter_check());
	EXPECT_TRUE(ins->get_pitch_use_as_filter());
	EXPECT_EQ(ins->get_volume_fadeout(), 0);
	EXPECT_EQ(ins->get_pan_pitch_center(), 48);
}

// an XM fadeout past the slider's end survives a change of another control;
// moving the fadeout slider writes what it shows
TEST_F(InstrumentScreenTest, FadeoutBeyondTheSliderSurvivesOtherChanges) {

	Instrument *ins = song.get_instrument(2);
	// Set before the instrument is selected, so the page gets to see the 1000 even though the
	// slider cannot show it. In the test above the field changes after the page was filled, and
	// there it is overwritten.
	ins->set_volume_fadeout(1000);
	screen->set_current_instrument(2);
	show_tab(1);
	set(screen->get_global_volume_slider(), 70);
	EXPECT_EQ(ins->get_volume_global_amount(), 70);
	// Writing back the slider's own clipped value here would shorten the fade of a loaded song by
	// merely touching the volume.
	EXPECT_EQ(ins->get_volume_fadeout(), 1000);
	set(screen->get_fadeout_slider(), 100);
	EXPECT_EQ(ins->get_volume_fadeout(), 100);
}

// an XM fade finer than the slider's steps shows as the step above it and
// stays exact through a change of another control
TEST_F(InstrumentScreenTest, FineFadeoutSurvivesOtherChanges) {

	Instrument *ins = song.get_instrument(2);
	ins->set_volume_fadeout_fine(174);
	screen->set_current_instrument(2);
	show_tab(1);
	// 174 lies between five and six whole slider steps of FADEOUT_FINE_STEPS each, and it is
	// rounded up to 6.
	EXPECT_EQ(value(screen->get_fadeout_slider()), 6);
	set(screen->get_global_volume_slider(), 70);
	EXPECT_EQ(ins->get_volume_fadeout_fine(), 174);
	set(screen->get_fadeout_slider(), 7);
	// Once the slider itself moves, the fine remainder is gone and the field is an exact multiple
	// of a slider step.
	EXPECT_EQ(ins->get_volume_fadeout_fine(), 7 * Instrument::FADEOUT_FINE_STEPS);
}

TEST_F(InstrumentScreenTest, SelectingShowsTheInstrumentAndWritesNothing) {

	Instrument *ins = song.get_instrument(5);
	// The fields are set while instrument 0 is on show, so no panel write can touch them before
	// the selection below.
	ins->set_pan_default_amount(0);
	ins->set_pan_default_enabled(true);
	ins->set_pan_pitch_separation(-32);
	ins->set_volume_fadeout(200);
	ins->set_new_note_action(2);
	ins->set_duplicate_check_type(1);
	ins->set_duplicate_check_action(2);
	ins->set_filter_default_resonance(33);
	ins->set_pitch_use_as_filter(true);
	// Both records are taken before any selecting, since filling the sliders could itself set off
	// a write into either instrument.
	std::vector<int> five = whole_record(ins);
	std::vector<int> zero = whole_record(song.get_instrument(0));

	GUI::List *list = screen->get_instrument_list();
	list->select(5, true); // as a click on row 6 does
	EXPECT_EQ(screen->get_current_instrument(), 5);
	// The stored 0 minus 32 gives the shown -32.
	EXPECT_EQ(value(screen->get_default_pan_slider()), -32);
	EXPECT_EQ(value(screen->get_pitch_pan_separation_slider()), -32);
	EXPECT_EQ(value(screen->get_fadeout_slider()), 200);
	EXPECT_EQ(value(screen->get_resonance_slider()), 33);
	EXPECT_TRUE(screen->get_default_pan_check()->is_checked());
	EXPECT_TRUE(screen->get_use_as_filter_check()->is_checked());
	EXPECT_EQ(screen->get_new_note_action_group()->get_current(), 2);
	EXPECT_EQ(screen->get_duplicate_check_type_group()->get_current(), 1);
	EXPECT_EQ(screen->get_duplicate_check_action_group()->get_current(), 2);
	EXPECT_EQ(screen->get_sample_table()->get_instrument(), ins);
	EXPECT_EQ(screen->get_pan_envelope_editor()->get_envelope(), ins->get_pan_envelope());
	EXPECT_EQ(screen->get_pitch_envelope_editor()->get_envelope(), ins->get_pitch_filter_envelope());

	// Going away and back fills the panels twice more, with different values in between. A write
	// during the filling would carry one instrument's values into the other.
	list->select(0, true);
	list->select(5, true);
	EXPECT_EQ(whole_record(ins), five);
	EXPECT_EQ(whole_record(song.get_instrument(0)), zero);

	// the stored pan 0 is shown as -32; the centre of the slider stores 32
	show_tab(2);
	set(screen->get_default_pan_slider(), 0);
	EXPECT_EQ(ins->get_pan_default_amount(), 32);
	// The pan change writes the other panel values along with it, so this field has to come
	// through with its shown value.
	EXPECT_EQ(ins->get_pan_pitch_separation(), -32);
}

TEST_F(InstrumentScreenTest, SelectionKeepsPreviewAndEditingInstrumentInStep) {

	make_sample(0, "beep", 64);
	// With the same sample on each note of each instrument, the instrument index is the one thing
	// that can differ between previews.
	for (int i = 0; i < Song::MAX_INSTRUMENTS; i++)
		map_all_notes(i, 0);
	GUI::List *list = screen->get_instrument_list();

	// a piano key sounds the selected instrument on the top preview channel
	auto preview_instrument = [&]() {
		action_key(KB_VIRTUAL_PIANO_C0, true);
		int ch = core.note_preview->get_note_channel(48);
		// A note that is not held has channel -1, which must not be used as an index; the result
		// is then -1 and matches no instrument.
		int played = ch >= 0 ? core.player->get_channel(ch).instrument_index : -1;
		// The release lets the next call start the note afresh; a held key would count as a
		// repeat.
		action_key(KB_VIRTUAL_PIANO_C0, false);
		return played;
	};

	// instrument mode: both follow
	list->select(4, true);
	EXPECT_EQ(core.editor->instrument_memory, 4);
	EXPECT_EQ(preview_instrument(), 4);

	// sample mode: only the preview follows
	song.set_use_instruments(false);
	list->select(7, true);
	// The editor keeps the 4 from before, because in sample mode its memory does not follow the
	// instrument list.
	EXPECT_EQ(core.editor->instrument_memory, 4);
	EXPECT_EQ(preview_instrument(), 7);

	// a list refresh shows the current instrument again
	song.set_use_instruments(true);
	// Set off course on purpose, so the 7 below can only come from the list refresh.
	core.editor->instrument_memory = 0;
	screen->update_instrument_list();
	EXPECT_EQ(core.editor->instrument_memory, 7);

	// the shell's choice moves the list too
	screen->set_current_instrument(9);
	EXPECT_EQ(list->get_selected(), 9);
	EXPECT_EQ(screen->get_current_instrument(), 9);
	EXPECT_EQ(screen->get_sample_table()->get_instrument(), song.get_instrument(9));
}

TEST_F(InstrumentScreenTest, PianoKeysPreviewAndPageKeysStepTheInstrument) {

	action_key(KB_VIRTUAL_PIANO_C0 + 2, true); // D at octave 4
	// The first piano key is note 48, so an offset of 2 gives note 50.
	EXPECT_TRUE(core.note_preview->is_held(50));
	int ch = core.note_preview->get_note_channel(50);
	action_key(KB_VIRTUAL_PIANO_C0 + 2, true); // repeat: held already
	EXPECT_EQ(core.note_preview->get_note_channel(50), ch);
	// Preview channels are handed out from the top down. The next free one is just below ch, so
	// the repeated key did not take a second channel.
	EXPECT_EQ(core.note_preview->get_free_channel(), ch - 1);
	action_key(KB_VIRTUAL_PIANO_C0 + 2, false);
	EXPECT_FALSE(core.note_preview->is_held(50));
	// A released note has no channel any more, which is reported as -1.
	EXPECT_EQ(core.note_preview->get_note_channel(50), -1);

	GUI::List *list = screen->get_instrument_list();
	screen->set_current_instrument(0);
	// The step must stop at the first instrument and not wrap round to the last; the other end is
	// checked at 98 below.
	action_key(KB_CURSOR_PAGE_UP, true); // nothing above the first
	EXPECT_EQ(screen->get_current_instrument(), 0);
	EXPECT_EQ(list->get_selected(), 0);
	action_key(KB_CURSOR_PAGE_DOWN, false); // releases do nothing
	EXPECT_EQ(screen->get_current_instrument(), 0);
	action_key(KB_CURSOR_PAGE_DOWN, true);
	EXPECT_EQ(screen->get_current_instrument(), 1);
	EXPECT_EQ(list->get_selected(), 1);
	screen->set_current_instrument(98);
	action_key(KB_CURSOR_PAGE_DOWN, true); // nothing below the last
	EXPECT_EQ(screen->get_current_instrument(), 98);
	EXPECT_EQ(list->get_selected(), 98);
	action_key(KB_CURSOR_PAGE_UP, true);
	EXPECT_EQ(screen->get_current_instrument(), 97);
}

TEST_F(InstrumentScreenTest, EnvelopeGraphsRepaintWhileVoicesSoundAndOnceAfter) {

	// The graph has to be on the visible page, or it would not be drawn at all.
	show_tab(1);
	GUI::Frame *graph = screen->get_volume_envelope_editor()->point_editor;
	GUI::Rect area = h->frame_rect(graph);
	// With an empty area the pixel comparison below could never come out true.
	ASSERT_GT(area.w * area.h, 0);
	const GUI::Color mark(255, 0, 255);
	// true when the graph was drawn over the mark
	auto repainted = [&]() {
		// The surface is flooded with the mark colour first. If the graph is drawn during
		// settle(), fewer marked pixels remain than the area holds; if not, the counts are equal.
		h->clear_surface(mark);
		screen->update_playback_position();
		h->settle();
		return h->count_pixels(area, mark) < area.w * area.h;
	};
	// the screen counts the voices of the player's last snapshot
	auto set_active = [&](int p_count) {
		mixer.active = p_count;
		// Changing the mixer's count is not enough, as the screen reads the player's snapshot; it
		// has to be published anew.
		core.player->publish_snapshot();
	};
	EXPECT_FALSE(repainted()); // nothing sounded yet
	set_active(3);
	EXPECT_TRUE(repainted());
	EXPECT_TRUE(repainted());
	set_active(0);
	EXPECT_TRUE(repainted()); // once after the last voice
	// The one extra repaint must not turn into a repaint on each update while nothing sounds.
	EXPECT_FALSE(repainted());
}

TEST_F(InstrumentScreenTest, ClipboardCommandsCopyTheWholeRecord) {

	make_sample(3, "kick", 32);
	Instrument *one = song.get_instrument(1);
	one->set_name("Bass");
	map_all_notes(1, 3);
	one->set_volume_fadeout(64);
	// Name, note map, panel field, envelope node and loop flag are all changed, so a copy that
	// forgets one of these parts shows up in the comparison.
	one->get_volume_envelope()->add_node(15, 20, true);
	one->get_volume_envelope()->set_loop_enabled(true);
	std::vector<int> bass = whole_record(one);
	Instrument defaults;
	defaults.reset();

	// paste before any copy: the defaults
	screen->set_current_instrument(6);
	song.get_instrument(6)->set_name("Gone");
	screen->file_menu_item(InstrumentScreen::FILE_PASTE);
	// The clipboard starts out as a default instrument, so an early paste acts like a clear and
	// removes the name too.
	EXPECT_EQ(whole_record(song.get_instrument(6)), whole_record(&defaults));
	EXPECT_EQ(row(6), "");

	// copy keeps the source
	screen->set_current_instrument(1);
	screen->file_menu_item(InstrumentScreen::FILE_COPY);
	EXPECT_EQ(whole_record(one), bass);
	EXPECT_EQ(whole_record(&screen->get_clipboard()), bass);

	// cut moves it, name included; the samples stay where they were
	screen->file_menu_item(InstrumentScreen::FILE_CUT);
	// Cutting resets the source at once. The record lives on in the clipboard until it is pasted.
	EXPECT_EQ(whole_record(one), whole_record(&defaults));
	EXPECT_EQ(row(1), "");
	screen->set_current_instrument(4);
	screen->file_menu_item(InstrumentScreen::FILE_PASTE);
	EXPECT_EQ(whole_record(song.get_instrument(4)), bass);
	EXPECT_EQ(row(4), "Bass");
	// The pasted record has to be on show at once; a stale slider value would be written back with
	// the next panel change.
	EXPECT_EQ(value(screen->get_fadeout_slider()), 64);
	EXPECT_FALSE(song.get_sample(3)->get_sample_id().is_null());
	// The copied note map still points to slot 3, whose data nobody moved, so the samples list has
	// nothing new to show.
	EXPECT_EQ(seen.count, 0);
}

TEST_F(InstrumentScreenTest, ClearKeepsTheSamplesAndClearWithSamplesEmptiesThem) {

	make_sample(2, "snare", 16);
	make_sample(5, "hat", 16);
	Instrument *ins = song.get_instrument(3);
	ins->set_name("Kit");
	map_all_notes(3, 2);
	// The instrument now uses two samples, 2 for most notes and 5 for note 100, so emptying just
	// the first note's sample would be noticed.
	ins->set_sample_number(100, 5);
	// The name was set directly in the song, so the list needs a refresh before it shows.
	screen->update_instrument_list();
	screen->set_current_instrument(3);
	EXPECT_EQ(row(3), "Kit");

	screen->file_menu_item(InstrumentScreen::FILE_CLEAR);
	EXPECT_EQ(row(3), "");
	// 255 in the note map means that no sample is assigned.
	EXPECT_EQ(ins->get_sample_number(0), 255);
	EXPECT_EQ(samples_with_data(), 2);
	EXPECT_EQ(seen.count, 0);

	// The plain clear wiped the note map, and without it the second command would find no samples
	// to empty.
	map_all_notes(3, 2);
	ins->set_sample_number(100, 5);
	screen->file_menu_item(InstrumentScreen::FILE_CLEAR_WITH_SAMPLES);
	EXPECT_EQ(samples_with_data(), 0);
	EXPECT_EQ(ins->get_sample_number(0), 255);
	// Two samples were emptied, but the page announces the change once per command.
	EXPECT_EQ(seen.count, 1);
}

// Shows that each command changes the song only while it holds the audio lock. The watch takes a
// snapshot through read at the points where the lock is taken and given back, and the snapshots
// are compared in pairs.
TEST_F(InstrumentScreenTest, RecordRewritesHoldTheAudioLock) {

	LockWatch watch;
	// The snapshot spans four instruments and the number of filled samples, because remapping also
	// writes to instruments after the current one.
	watch.read = [&]() {
		std::vector<int> out;
		for (int i = 0; i < 4; i++) {
			std::vector<int> r = whole_record(song.get_instrument(i));
			out.insert(out.end(), r.begin(), r.end());
		}
		out.push_back(samples_with_data());
		return out;
	};
	auto fill = [&]() {
		for (int i = 0; i < 4; i++)
			song.get_instrument(i)->reset();
		// Clearing with samples empties these slots, so they are filled again for the cases that
		// follow.
		for (int s = 0; s < 2; s++)
			if (song.get_sample(s)->get_sample_id().is_null())
				make_sample(s, "part", 8);
		Instrument *ins = song.get_instrument(0);
		ins->set_name("Split");
		ins->set_volume_fadeout(40);
		// The split at note 60 gives the remap commands two samples to separate.
		for (int n = 0; n < 120; n++)
			ins->set_sample_number(n, n < 60 ? 0 : 1);
		screen->set_current_instrument(0);
	};
	InstrumentScreen *s = screen;
	const struct {
		const char *what;
		std::function<void()> act;
	} cases[] = {
		{ "clear", [&] { s->file_menu_item(InstrumentScreen::FILE_CLEAR); } },
		{ "clear with samples", [&] { s->file_menu_item(InstrumentScreen::FILE_CLEAR_WITH_SAMPLES); } },
		{ "cut", [&] { s->file_menu_item(InstrumentScreen::FILE_CUT); } },
		{ "paste", [&] {
			s->set_current_instrument(2); // the clipboard holds the cut one
			s->file_menu_item(InstrumentScreen::FILE_PASTE);
		} },
		{ "remap", [&] { s->file_menu_item(InstrumentScreen::FILE_REMAP); } },
		{ "remap all", [&] { s->file_menu_item(InstrumentScreen::FILE_REMAP_ALL); } },
		{ "panel write", [&] { s->get_fadeout_slider()->get_range()->set_value(200); } },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		fill();
		// Filling the song may have taken the lock as well, so those snapshots are dropped before
		// the command runs.
		watch.seen.clear();
		std::vector<int> before = watch.read();
		c.act();
		std::vector<int> after = watch.read();
		// A command that changed nothing would pass the checks below without proving anything.
		ASSERT_NE(after, before);
		ASSERT_FALSE(watch.seen.empty());
		// The state at the first lock equals the state before the command, so nothing was written
		// ahead of it.
		EXPECT_EQ(watch.seen.front(), before);
		// Even positions are taken on locking and odd ones on unlocking. With four snapshots, 1 is
		// compared with 2: what one hold left must be what the next one finds.
		for (size_t i = 1; i + 1 < watch.seen.size(); i += 2)
			EXPECT_EQ(watch.seen[i], watch.seen[i + 1]) << "between lock " << i / 2 << " and the next";
		EXPECT_EQ(watch.seen.back(), after);
		// Each lock was given back; a level above 0 would keep the audio side waiting.
		EXPECT_EQ(watch.level, 0);
	}
}

TEST_F(InstrumentScreenTest, RenamingStoresEightBitText) {

	GUI::List *list = screen->get_instrument_list();
	// The two accented letters take two UTF-8 bytes each but become one question mark each, so the
	// replacement works on characters and not on bytes.
	GUI::String typed = text_of("Pad \xC3\xA9t\xC3\xA9");
	list->item_edited_signal.call(8, typed);
	EXPECT_EQ(std::string(song.get_instrument(8)->get_name()), "Pad ?t?");
	list->item_edited_signal.call(120, typed); // no such instrument: nothing
}

TEST_F(InstrumentScreenTest, SavedInstrumentLoadsBackWithItsSample) {

	make_sample(0, "lead wave", 100);
	Instrument *ins = song.get_instrument(0);
	ins->set_name("Lead");
	map_all_notes(0, 0);
	ins->set_volume_fadeout(128);
	ins->set_volume_global_amount(90);
	screen->set_current_instrument(0);
	save(dir.file("lead.iti"));
	EXPECT_EQ(message(), "");
	ASSERT_TRUE(dir.exists("lead.iti"));
	EXPECT_EQ(dir.read("lead.iti").substr(0, 4), "IMPI");
	EXPECT_EQ(seen.count, 0);

	// loaded into slot 5: a new sample slot, and the page shows it at once
	screen->set_current_instrument(5);
	load({ "lead.iti" });
	EXPECT_EQ(message(), "");
	Instrument *loaded = song.get_instrument(5);
	EXPECT_EQ(std::string(loaded->get_name()), "Lead");
	// Sample slot 0 is still taken, so the loaded sample goes to slot 1 and the note map is
	// changed to match.
	EXPECT_EQ(loaded->get_sample_number(60), 1);
	EXPECT_EQ(loaded->get_volume_fadeout(), 128);
	EXPECT_EQ(SampleManager::get_singleton()->get_size(song.get_sample(1)->get_sample_id()), 100);
	EXPECT_EQ(seen.count, 1);
	EXPECT_EQ(row(5), "Lead");
	// The page was showing slot 5 before the load, so its sliders have to be filled again from the
	// new record.
	EXPECT_EQ(value(screen->get_fadeout_slider()), 128);
	EXPECT_EQ(value(screen->get_global_volume_slider()), 90);
	EXPECT_EQ(screen->get_current_instrument(), 5);
}

TEST_F(InstrumentScreenTest, XiFileLoadsIntoTheCurrentSlot) {

	dir.write("organ.xi", xi_file("Organ", "organ wave", 50, 300));
	screen->set_current_instrument(2);
	load({ "organ.xi" });
	EXPECT_EQ(message(), "");
	Instrument *ins = song.get_instrument(2);
	EXPECT_EQ(std::string(ins->get_name()), "Organ");
	// The song has no samples yet, so the file's sample lands in the first slot, and the map
	// happens to keep its 0.
	EXPECT_EQ(ins->get_sample_number(60), 0);
	EXPECT_EQ(std::string(song.get_sample(0)->get_name()), "organ wave");
	EXPECT_EQ(SampleManager::get_singleton()->get_size(song.get_sample(0)->get_sample_id()), 50);
	EXPECT_EQ(seen.count, 1);
	EXPECT_EQ(row(2), "Organ");
}

TEST_F(InstrumentScreenTest, SeveralFilesFillConsecutiveSlotsUpToTheLast) {

	dir.write("a.xi", xi_file("A", "a", 10, 0));
	// recognised by its tag and name, then cut short
	dir.write("b.xi", std::string("Extended Instrument: ") + std::string(22, 'b') + "\x1a cut");
	dir.write("c.xi", xi_file("C", "c", 10, 0));
	dir.write("d.xi", xi_file("D", "d", 10, 0));
	// The broken second file falls on this slot; the name shows whether a failed load touched it.
	song.get_instrument(97)->set_name("Keep");
	screen->set_current_instrument(96);
	// Three slots are left for four files. a goes to 96, b fails on 97 but still uses up that
	// slot, c goes to 98, and d has nowhere to go.
	load({ "a.xi", "b.xi", "c.xi", "d.xi" });
	EXPECT_EQ(std::string(song.get_instrument(96)->get_name()), "A");
	EXPECT_EQ(std::string(song.get_instrument(97)->get_name()), "Keep");
	EXPECT_EQ(std::string(song.get_instrument(98)->get_name()), "C");
	EXPECT_EQ(message(), "File Corrupted");
	// d found no slot; two files made samples, one announcement
	EXPECT_EQ(samples_with_data(), 2);
	// The announcement comes once after the whole batch, not once per file.
	EXPECT_EQ(seen.count, 1);
	EXPECT_EQ(screen->get_current_instrument(), 96);
}

// An instrument file with a long sample is read apart and taken into the
// song in one short hold of the audio lock: the song playing goes on. A
// hold is measured by the frames the store moves in it, which no load on
// the machine changes.
TEST_F(InstrumentScreenTest, LongInstrumentFileLoadsWithAShortHoldOfTheAudioLock) {

	const int FRAMES = 1 << 24;
	const int MOST_FRAMES = SampleManager::WRITE_STEP_FRAMES; // one step of a write
	std::vector<int16_t> wave(FRAMES);
	// The product goes up to about 1.3e11, so it is formed in 64 bits. The result stays between
	// -25000 and 25000, which fits 16 bits.
	for (int i = 0; i < FRAMES; i++)
		wave[i] = (int16_t)(((int64_t)i * 7919) % 50001 - 25000);
	{
		Song source;
		Sample_ID id = samples.create(true, false, FRAMES);
		samples.write_frames(id, 0, FRAMES, wave.data());
		source.get_sample(0)->set_sample_id(id);
		source.get_sample(0)->set_name("long wave");
		source.get_instrument(0)->set_name("Long");
		for (int n = 0; n < 120; n++)
			source.get_instrument(0)->set_sample_number(n, 0);
		// Saved straight through the formats object, before the probe is enabled, so this work
		// does not enter the measurement.
		ASSERT_EQ(core.formats.save_instrument(dir.file("long.iti").c_str(), &source, 0), Saver::SAVE_OK);
	}
	// Occupies slot 0, so the load has to find another slot and renumber the note map to 1.
	make_sample(0, "taken", 40);
	song.set_order(0, 0);
	core.player->play_song();
	screen->set_current_instrument(3);

	// Enabled just around the load, so neither the setup before it nor the read-back after it
	// counts as a hold.
	AudioLockProbe::set_enabled(true);
	load({ "long.iti" });
	// Copying the 16777216 frames in a single hold would exceed the limit, so the data has to be
	// moved outside the lock or step by step.
	EXPECT_LE(AudioLockProbe::get_most_frames_in_a_hold(), MOST_FRAMES);
	AudioLockProbe::set_enabled(false);
	EXPECT_EQ(message(), "");
	EXPECT_EQ(row(3), "Long");
	EXPECT_EQ(song.get_instrument(3)->get_sample_number(60), 1);
	Sample_ID loaded = song.get_sample(1)->get_sample_id();
	ASSERT_EQ(samples.get_size(loaded), FRAMES);
	std::vector<int16_t> read(FRAMES);
	samples.read_frames(loaded, 0, FRAMES, read.data());
	EXPECT_TRUE(read == wave);
	EXPECT_EQ(core.player->get_play_mode(), Player::PLAY_SONG);
}

TEST_F(InstrumentScreenTest, FailedLoadLeavesInstrumentAndSamplesAsTheyWere) {

	// a good instrument file of two samples whose second sample header is
	// broken: the loader has read the first sample when it finds that
	make_sample(0, "low", 40);
	make_sample(1, "high", 40);
	for (int n = 0; n < 120; n++)
		song.get_instrument(0)->set_sample_number(n, n < 60 ? 0 : 1);
	song.get_instrument(0)->set_name("Two");
	screen->set_current_instrument(0);
	save(dir.file("two.iti"));
	std::string broken = dir.read("two.iti");
	size_t first = broken.find("IMPS");
	size_t second = broken.find("IMPS", first + 1);
	// Stops before replace() if there is no second tag. With no tag at all, first + 1 wraps to 0
	// and the second search finds nothing either.
	ASSERT_NE(second, std::string::npos);
	// The replacement has the same length, so the offsets in the file stay valid and the tag is
	// the only damage.
	broken.replace(second, 4, "XXXX");
	dir.write("broken.iti", broken);
	dir.write("junk.iti", "nothing an instrument starts with");
	// Leaves exactly one filled slot, so a sample kept from the broken file would raise the count
	// to 2.
	song.get_sample(1)->reset();

	Instrument *ins = song.get_instrument(4);
	ins->set_name("Mine");
	ins->set_volume_fadeout(12);
	map_all_notes(4, 0);
	std::vector<int> mine = whole_record(ins);
	// Selecting after the fields are set puts the fadeout 12 on the slider, which is checked again
	// after each failure.
	screen->set_current_instrument(4);

	const struct {
		const char *file;
		const char *message;
	} cases[] = {
		{ "broken.iti", "File Corrupted" },
		{ "junk.iti", "Unknown File Type" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.file);
		load({ c.file });
		EXPECT_EQ(message(), c.message);
		// Closed so that the next case cannot pass on the message of this one.
		close_message();
		EXPECT_EQ(whole_record(ins), mine);
		// The first sample of the broken file was already read when the error came up; it must not
		// stay behind in the song.
		EXPECT_EQ(samples_with_data(), 1);
		EXPECT_EQ(seen.count, 0);
		EXPECT_EQ(row(4), "Mine");
		EXPECT_EQ(value(screen->get_fadeout_slider()), 12);
	}
}

TEST_F(InstrumentScreenTest, FailedSavesSayWhyAndWriteNothing) {

	Instrument *ins = song.get_instrument(0);
	ins->set_name("Solo");
	std::vector<int> solo = whole_record(ins);
	// The first two cases fail on the extension: .xi can be loaded but not saved, and the other
	// name has none. The third has a good extension but a folder that does not exist.
	const struct {
		std::string path;
		const char *message;
	} cases[] = {
		{ dir.file("solo.xi"), "Unknown File Extension" },
		{ dir.file("solo"), "Unknown File Extension" },
		{ dir.file("missing/solo.iti"), "Error Saving (Can't Create file)" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.path);
		save(c.path);
		EXPECT_EQ(message(), c.message);
		close_message();
		// The record is compared as well, since a failed save must not alter the instrument it
		// tried to write.
		EXPECT_EQ(whole_record(ins), solo);
	}
	EXPECT_FALSE(dir.exists("solo.xi"));
	EXPECT_FALSE(dir.exists("solo"));
	// an upper-case extension is an instrument file too
	save(dir.file("SOLO.ITI"));
	EXPECT_EQ(message(), "");
	EXPECT_TRUE(dir.exists("SOLO.ITI"));
}

TEST_F(InstrumentScreenTest, RemapOutsideInstrumentModeChangesNothing) {

	make_sample(0, "a", 8);
	make_sample(1, "b", 8);
	Instrument *ins = song.get_instrument(0);
	// Notes below 60 use sample 0 and the rest sample 1, so a remap has something to separate.
	for (int n = 0; n < 120; n++)
		ins->set_sample_number(n, n < 60 ? 0 : 1);
	std::vector<int> before = whole_record(ins);
	song.set_use_instruments(false);
	screen->file_menu_item(InstrumentScreen::FILE_REMAP);
	screen->file_menu_item(InstrumentScreen::FILE_REMAP_ALL);
	EXPECT_EQ(whole_record(ins), before);
	// Instrument 1 would be the first to receive a sample, so it is checked along with the source.
	EXPECT_EQ(std::string(song.get_instrument(1)->get_name()), "");

	// in instrument mode the two samples go to instruments of their own
	song.set_use_instruments(true);
	screen->file_menu_item(InstrumentScreen::FILE_REMAP);
	// Note 10 belonged to sample 0 and note 100 to sample 1. They now sit in instruments 1 and 2,
	// the next ones after the source.
	EXPECT_EQ(song.get_instrument(1)->get_sample_number(10), 0);
	EXPECT_EQ(song.get_instrument(2)->get_sample_number(100), 1);
	// The source gives its notes away: the moved mapping is replaced by 255, no sample.
	EXPECT_EQ(ins->get_sample_number(10), 255);
}
