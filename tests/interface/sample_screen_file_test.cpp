/*
 * Drives the File menu of the Samples page: copy, cut, paste, clear, make instrument, save and
 * load. Commands enter through file_menu_item(), and their results are read back from the song's
 * slots, the clipboard, the list rows, the message box and files in a temporary folder. Dialog
 * choices are made by sending the dialog's signal or pressing its button from code. The
 * samples_changed count separates the commands that announce a change from those that do not. The
 * last test runs the same commands on very long samples and measures how much work is done under
 * the audio lock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/audio_lock.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/label.h"
#include "gui/widgets/list.h"
#include "gui/widgets/message_box.h"
#include "interface/sample_file_dialog.h"
#include "song/instrument.h"
#include "tests/gui/frame_find.h"
#include "tests/interface/sample_screen_bench.h"
#include "tests/temp_dir.h"

namespace {

std::string text_of(const GUI::String &p_text) {
	return p_text.utf8().get_data();
}

struct Seen : public GUI::SignalTarget {
	int samples_changed = 0;
	void samples() { samples_changed++; }
};

class SampleScreenFile : public ::testing::Test {
protected:
	SampleScreenBench b;
	SampleScreen *screen = nullptr;
	Seen seen;
	TempDir dir;

	// The bench has already built and settled the page, so signals sent during that setup are not
	// counted.
	void SetUp() override {
		screen = b.screen;
		screen->samples_changed.connect(&seen, &Seen::samples);
	}
	// the frames of a sample's data, channel 0
	std::vector<int> frames(const Sample *p_sample) {
		// Values are copied out of the store, so the result stays usable after the slot is
		// cleared, and comparing two results checks length and content together.
		std::vector<int> out;
		Sample_ID id = p_sample->get_sample_id();
		for (int i = 0; i < b.store.get_size(id); i++)
			out.push_back(b.store.get_data(id, i));
		return out;
	}
	void file(int p_id) { screen->file_menu_item(p_id); }
	// Needs the box to be open as well as the text to match, since a hidden box can still hold an
	// old message.
	bool message_shown(const char *p_text) {
		GUI::MessageBox *box = screen->get_message_box();
		return box && box->is_visible() && text_of(box->label->get_text()) == p_text;
	}
	// the save dialog as the user confirms a name in it
	void save_as(const std::string &p_path) {
		file(SampleScreen::FILE_SAVE);
		// A failed assertion returns from this helper only: the signal is then not sent, but the
		// calling test carries on.
		ASSERT_TRUE(screen->get_file_dialog()->is_visible());
		screen->get_file_dialog()->hide();
		screen->get_file_dialog()->file_chosen_signal.call(GUI::String(p_path.c_str()));
	}
};

TEST_F(SampleScreenFile, ClearCopyCutAndPasteMoveWholeSamples) {

	b.give_data(2, 50, "Bass");
	b.song->get_sample(2)->set_default_volume(33);
	const std::vector<int> bass = frames(b.song->get_sample(2));
	screen->update_sample_list();
	screen->set_current_sample(2);

	file(SampleScreen::FILE_COPY);
	file(SampleScreen::FILE_CLEAR); // the copy keeps its own data
	EXPECT_TRUE(b.song->get_sample(2)->get_sample_id().is_null());
	EXPECT_EQ(text_of(screen->get_sample_list()->get_string(2)), "");
	EXPECT_EQ(frames(&screen->get_clipboard()), bass);

	screen->set_current_sample(5);
	file(SampleScreen::FILE_PASTE);
	const Sample *pasted = b.song->get_sample(5);
	EXPECT_STREQ(pasted->get_name(), "Bass");
	EXPECT_EQ(pasted->get_default_volume(), 33);
	EXPECT_EQ(frames(pasted), bass);
	// Equal frames under a different id: the paste made its own data, so a later edit of the slot
	// cannot reach the clipboard.
	EXPECT_NE(pasted->get_sample_id(), screen->get_clipboard().get_sample_id());
	EXPECT_EQ(text_of(screen->get_sample_list()->get_string(5)), "Bass");

	file(SampleScreen::FILE_CUT);
	EXPECT_TRUE(b.song->get_sample(5)->get_sample_id().is_null());
	EXPECT_STREQ(b.song->get_sample(5)->get_name(), "");
	EXPECT_EQ(frames(&screen->get_clipboard()), bass);
	// Slot 5 is empty by now, so this paste can only be served by the clipboard.
	screen->set_current_sample(6);
	file(SampleScreen::FILE_PASTE);
	EXPECT_EQ(frames(b.song->get_sample(6)), bass);
	// Copy, clear, paste and cut update the list themselves and send no samples_changed.
	EXPECT_EQ(seen.samples_changed, 0);
}

TEST_F(SampleScreenFile, PasteBeforeAnyCopyKeepsTheSlot) {

	b.give_data(3, 20, "Keep");
	screen->set_current_sample(3);
	const std::vector<int> before = frames(b.song->get_sample(3));
	// The clipboard is still empty here; pasting it must not wipe the name or the data of the
	// slot.
	file(SampleScreen::FILE_PASTE);
	EXPECT_STREQ(b.song->get_sample(3)->get_name(), "Keep");
	EXPECT_EQ(frames(b.song->get_sample(3)), before);
}

TEST_F(SampleScreenFile, MakeInstrumentMapsTheSelectedSampleInInstrumentMode) {

	b.give_data(4, 20, "Pad");
	screen->update_sample_list();
	screen->set_current_sample(4);

	b.song->set_use_instruments(false); // sample mode: nothing at all
	file(SampleScreen::FILE_MAKE_INSTRUMENT);
	// 255 is what an instrument that has not been mapped returns for a note.
	EXPECT_EQ(b.song->get_instrument(0)->get_sample_number(60), 255);
	EXPECT_EQ(seen.samples_changed, 0);

	b.song->set_use_instruments(true);
	file(SampleScreen::FILE_MAKE_INSTRUMENT);
	const Instrument *made = b.song->get_instrument(0);
	// Notes 0 and 119 are the two ends of the note map, so the sample is expected over the whole
	// range.
	EXPECT_EQ(made->get_sample_number(0), 4);
	EXPECT_EQ(made->get_sample_number(119), 4);
	EXPECT_STREQ(made->get_name(), "Pad");
	EXPECT_EQ(seen.samples_changed, 1);

	// no row selected: nothing
	screen->get_sample_list()->unselect(4);
	file(SampleScreen::FILE_MAKE_INSTRUMENT);
	// Instrument 0 already holds Pad, so the check looks at the next one, and the signal count
	// must stay at 1.
	EXPECT_EQ(b.song->get_instrument(1)->get_sample_number(60), 255);
	EXPECT_EQ(seen.samples_changed, 1);
}

TEST_F(SampleScreenFile, SavesAsItsAndWavAndTheEngineReadsThemBack) {

	// With 300 frames the ramp passes the 16-bit limit and wraps: frame 160 would be 32960 and is
	// stored as -32576. The files therefore have to keep both signs.
	b.give_data(1, 300, "Lead");
	screen->set_current_sample(1);
	const std::vector<int> lead = frames(b.song->get_sample(1));

	file(SampleScreen::FILE_SAVE);
	GUI::FileDialog *dialog = screen->get_file_dialog();
	ASSERT_TRUE(dialog->is_visible());
	EXPECT_EQ(dialog->get_mode(), GUI::FileDialog::MODE_SAVE);

	// The extension picks the format, and the upper-case WAV shows that its case does not matter.
	for (const char *name : { "lead.its", "lead.WAV" }) {
		SCOPED_TRACE(name);
		save_as(dir.file(name));
		ASSERT_TRUE(dir.exists(name));
		Sample back;
		ASSERT_EQ(b.core->formats.load_sample(dir.file(name).c_str(), &back), Loader::FILE_OK);
		EXPECT_EQ(frames(&back), lead);
		EXPECT_EQ(b.store.get_c5_freq(back.get_sample_id()), 22050);
		EXPECT_FALSE(screen->get_message_box()->is_visible());
	}
}

TEST_F(SampleScreenFile, FailedSavesSayWhyAndWriteNothing) {

	b.give_data(1, 30, "Lead");
	screen->set_current_sample(1);

	save_as(dir.file("lead.txt"));
	EXPECT_TRUE(message_shown("Unknown File Extension"));
	EXPECT_FALSE(dir.exists("lead.txt"));
	// Closed so that the next check can only be met by a box that the second save opens.
	screen->get_message_box()->hide();

	// The folder does not exist. The save has to report the system's error and must not create the
	// folder.
	save_as(dir.file("missing/lead.wav"));
	EXPECT_TRUE(message_shown("Error Saving: No such file or directory"));
	EXPECT_FALSE(dir.exists("missing"));
	EXPECT_EQ(b.song->get_sample(1)->get_sample_id().is_null(), false);
}

TEST_F(SampleScreenFile, SaveNeedsDataAndTheSaveDialog) {

	// A name alone is not enough to save: without data the dialog does not even open.
	b.song->get_sample(7)->set_name("Empty");
	screen->set_current_sample(7);
	file(SampleScreen::FILE_SAVE);
	EXPECT_FALSE(screen->get_file_dialog()->is_visible());

	// a path chosen while the dialog is not saving is not written
	b.give_data(7, 30);
	// The same signal arrives here with the dialog in load mode, so the handler has to check the
	// mode before it writes.
	screen->get_file_dialog()->show(GUI::FileDialog::MODE_LOAD);
	screen->get_file_dialog()->file_chosen_signal.call(GUI::String(dir.file("x.wav").c_str()));
	EXPECT_FALSE(dir.exists("x.wav"));
}

TEST_F(SampleScreenFile, LoadFillsSlotsFromTheCurrentOneAndRefreshesTheList) {

	// two files on disk, written by the engine
	b.give_data(0, 40, "one");
	// Both ramps start with the same values, so the lengths 40 and 80 are what tell the two files
	// apart after loading.
	b.give_data(1, 80, "two");
	ASSERT_EQ(b.core->formats.save_sample(dir.file("a.wav").c_str(), b.song->get_sample(0)), Saver::SAVE_OK);
	ASSERT_EQ(b.core->formats.save_sample(dir.file("b.wav").c_str(), b.song->get_sample(1)), Saver::SAVE_OK);
	const std::vector<int> a = frames(b.song->get_sample(0));
	const std::vector<int> bb = frames(b.song->get_sample(1));

	screen->set_current_sample(5);
	// Set before the dialog opens, so that its list shows the temporary folder.
	screen->set_sample_path(dir.get_path().c_str());
	file(SampleScreen::FILE_LOAD);
	SampleFileDialog *dialog = screen->get_sample_file_dialog();
	ASSERT_TRUE(dialog->is_visible());
	EXPECT_EQ(dialog->get_mode(), GUI::FileDialog::MODE_LOAD_MULTIPLE);
	EXPECT_EQ(dialog->get_target_sample(), 5);

	GUI::List *files = find_frame<GUI::List>(dialog->get_root_frame());
	ASSERT_TRUE(files);
	for (int i = 0; i < files->get_string_count(); i++) {
		std::string row = text_of(files->get_string(i));
		// The checks below need both rows selected together, and a.wav ahead of b.wav, because the
		// files fill slots 5 and 6 in that order.
		if (row == "a.wav" || row == "b.wav")
			files->select(i, row == "a.wav");
	}
	dialog->open_pressed();
	b.h.settle();

	EXPECT_FALSE(dialog->is_visible());
	EXPECT_EQ(frames(b.song->get_sample(5)), a);
	EXPECT_EQ(frames(b.song->get_sample(6)), bb);
	// Two files were loaded, but the change is announced once for the whole batch.
	EXPECT_EQ(seen.samples_changed, 1);
	// the list shows what the loader named them
	EXPECT_EQ(text_of(screen->get_sample_list()->get_string(5)), b.song->get_sample(5)->get_name());
}

TEST_F(SampleScreenFile, LoadedSamplesRefreshTheListAndAnnounceIt) {

	// The name is changed behind the page's back, so the row can only show it if samples_loaded()
	// reads the song again.
	b.song->get_sample(8)->set_name("New one");
	screen->samples_loaded();
	EXPECT_EQ(text_of(screen->get_sample_list()->get_string(8)), "New one");
	EXPECT_EQ(seen.samples_changed, 1);
}

// Whatever the sample's length, copying, cutting, pasting, clearing and
// saving it hold the audio lock only briefly: the data is copied, freed and
// written out while the mixer plays on. A hold is measured by the frames
// the store moves in it, which no load on the machine changes.
TEST_F(SampleScreenFile, FileCommandsOnALongSampleHoldTheAudioLockBriefly) {

	// 16,777,216 frames, or 32 MiB of 16-bit mono data.
	const int FRAMES = 1 << 24;
	const int MOST_FRAMES = SampleManager::WRITE_STEP_FRAMES; // one step of a write
	auto give_long = [&](int p_slot) {
		Sample *s = b.song->get_sample(p_slot);
		s->reset();
		Sample_ID id = b.store.create(true, false, FRAMES);
		std::vector<int16_t> run(FRAMES);
		for (int i = 0; i < FRAMES; i++)
			run[i] = (int16_t)(i * 37);
		// Written in one call from a prepared buffer, rather than frame by frame as the bench's
		// give_data() does.
		b.store.write_frames(id, 0, FRAMES, run.data());
		s->set_sample_id(id);
		s->set_name("Long");
	};
	auto most_frames_held = [&](const std::function<void()> &p_action) {
		// Both slots are filled again for each measurement, because cut and clear leave them
		// empty. This happens before the probe is switched on, so the setup is not measured.
		give_long(2);
		give_long(5);
		screen->update_sample_list();
		AudioLockProbe::set_enabled(true);
		p_action();
		int most = AudioLockProbe::get_most_frames_in_a_hold();
		AudioLockProbe::set_enabled(false);
		return most;
	};

	// The paste replaces long data, so letting go of the old frames is measured along with copying
	// the new ones.
	EXPECT_LE(most_frames_held([&] {
		screen->set_current_sample(2);
		file(SampleScreen::FILE_COPY);
		screen->set_current_sample(5);
		file(SampleScreen::FILE_PASTE); // over the long data there
	}), MOST_FRAMES);
	// Size and content are checked too, since a paste that did nothing would also hold the lock
	// briefly. Frame 1000 is 1000 * 37 = 37000, which wraps to -28536 in 16 bits.
	EXPECT_EQ(b.store.get_size(b.song->get_sample(5)->get_sample_id()), FRAMES);
	EXPECT_EQ(b.store.get_data(b.song->get_sample(5)->get_sample_id(), 1000), (int16_t)37000);

	EXPECT_LE(most_frames_held([&] {
		screen->set_current_sample(2);
		file(SampleScreen::FILE_CUT);
		screen->set_current_sample(5);
		file(SampleScreen::FILE_CLEAR);
	}), MOST_FRAMES);
	EXPECT_TRUE(b.song->get_sample(2)->get_sample_id().is_null());
	EXPECT_TRUE(b.song->get_sample(5)->get_sample_id().is_null());

	for (const char *name : { "long.its", "long.wav" }) {
		SCOPED_TRACE(name);
		EXPECT_LE(most_frames_held([&] {
			screen->set_current_sample(2);
			save_as(dir.file(name));
		}), MOST_FRAMES);
		// Shows that the save really ran, as a skipped one would pass the limit as well.
		EXPECT_TRUE(dir.exists(name));
	}
}

} // namespace
