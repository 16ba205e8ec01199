/*
 * Drives the sample file dialog over real files in a directory of its own, the way a user would:
 * write files, set the target slot, open the dialog, select rows and press Load. The results are
 * read from the song's slots, the sample store, the error box and the count of samples_loaded
 * signals. Choosing a song file enters it like a folder, and a second choice copies its samples.
 * The cursor row is also loaded for preview, and later tests follow that copy's memory, its sound
 * and the audio lock holds. The test data is numeric, so a value such as 207 tells both the source
 * file and the frame.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/audio_lock.h"
#include "core/mempool_wrapper.h"
#include "editing/editor_core.h"
#include "editing/key_bindings.h"
#include "editing/note_preview.h"
#include "gui/base/keyboard.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/label.h"
#include "gui/widgets/list.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/message_box.h"
#include "interface/default_key_binds.h"
#include "interface/sample_file_dialog.h"
#include "player/player.h"
#include "song/instrument.h"
#include "song/sample.h"
#include "song/song.h"
#include "tests/gui/frame_find.h"
#include "tests/interface/dialog_bench.h"
#include "tests/interface/config_recorder.h"
#include "tests/interface/sample_library_fixture.h"

namespace {

// Recognises the filter list by one of its entries, as a search by type alone would take whichever
// combo box comes first. find() gives a negative index when there is no match.
bool is_filter_combo(GUI::ComboBox *p_combo) {
	for (int i = 0; i < p_combo->get_string_count(); i++)
		if (p_combo->get_string(i).find("IT Sample", 0) >= 0)
			return true;
	return false;
}

// a group whose content holds a check button
bool holds_the_check(GUI::MarginGroup *p_group) {
	return find_frame<GUI::CheckButton>(p_group->get_content()) != nullptr;
}

// counts the signal and what the root window's key signal receives
struct Listener : public GUI::SignalTarget {
	int loaded = 0;
	std::vector<unsigned long> root_keys;
	void samples_loaded() { loaded++; }
	void root_key(unsigned long, unsigned long p_keycode, bool p_pressed, bool, int) {
		// Releases are skipped, so a key that is pressed and released counts once.
		if (p_pressed)
			root_keys.push_back(p_keycode);
	}
};

struct SampleFileDialogTest : public ::testing::Test {
	// Members are destroyed in reverse order: the bench's window, which deletes the dialog, goes
	// before lib, whose core the dialog was given.
	SampleLibraryBench lib;
	KeyBindList binds;
	DialogBench bench{ GUI::Point(800, 600) };
	SampleFileDialog *dialog = nullptr;
	Listener listener;

	void SetUp() override {
		// Needed before press(), which looks up the key code bound to an action.
		set_default_key_binds();
		dialog = new SampleFileDialog(&bench.window, &lib.core); // the window deletes it
		dialog->samples_loaded.connect(&listener, &Listener::samples_loaded);
		bench.window.key_signal.connect(&listener, &Listener::root_key);
		dialog->set_dir(text_of(lib.dir.get_path()));
	}

	Song *song() { return lib.core.song; }
	GUI::List *list() { return find_frame<GUI::List>(dialog->get_root_frame()); }
	std::vector<std::string> rows() {
		std::vector<std::string> out;
		for (int i = 0; i < list()->get_string_count(); i++)
			out.push_back(utf8_of(list()->get_string(i)));
		return out;
	}
	// Reports a missing entry as a failure and returns -1, so callers must check the result before
	// using it as an index. ADD_FAILURE is used because the ASSERT macros work only in functions
	// that return void.
	int row_of(const std::string &p_entry) {
		std::vector<std::string> r = rows();
		for (size_t i = 0; i < r.size(); i++)
			if (r[i] == p_entry)
				return (int)i;
		ADD_FAILURE() << "no row " << p_entry;
		return -1;
	}
	// selects the entries in this order, as a user's clicks would
	void select(const std::vector<std::string> &p_entries) {
		// Stays true until a row is really selected: that one starts a new selection and the later
		// ones add to it, even when the first name was not found.
		bool first = true;
		for (const std::string &e : p_entries) {
			int row = row_of(e);
			if (row < 0)
				continue;
			list()->select(row, first);
			first = false;
		}
		bench.settle();
	}
	// the list cursor onto the entry, by the arrow key a user presses
	void cursor_to(const std::string &p_entry) {
		int row = row_of(p_entry);
		// Row 0 can't be reached this way, because the cursor is put one row above and then moved
		// down. For an entry in row 2 it starts at row 1.
		ASSERT_GT(row, 0);
		list()->set_cursor(row - 1);
		bench.key_tap(KEY_DOWN);
	}
	void choose(const std::vector<std::string> &p_entries) {
		select(p_entries);
		// Selecting alone loads nothing; this is the Load step, and settle() lets its effects
		// finish before the caller checks them.
		dialog->open_pressed();
		bench.settle();
	}
	// Gives an empty string while the error box is hidden, so comparing with "" checks that no
	// error is shown.
	std::string message() {
		GUI::MessageBox *box = dialog->get_error_box();
		return box->is_visible() ? utf8_of(box->label->get_text()) : std::string();
	}
	void press(int p_action, bool p_pressed = true) {
		// The bind code is passed whole as the key code, with no separate modifiers, so that
		// root_keys can be compared directly with get_bind_code().
		int code = KeyBindList::get_bind_code(p_action);
		// as main sends it: the root window routes it to the dialog on top
		bench.window.key(0, (unsigned long)code, p_pressed, false, 0);
	}
	Sample_ID preview_voice_sample() {
		// Checked first, since the voice's sample id says something about the preview only while
		// one is playing. The preview is looked for on the mixer's last voice.
		if (!lib.core.note_preview->is_sample_preview_playing())
			return Sample_ID();
		return lib.mixer.get_voice_sample_id(lib.mixer.get_max_voices() - 1);
	}
};

} // namespace

TEST_F(SampleFileDialogTest, OffersSampleFilesAndSongLibraries) {
	GUI::ComboBox *filters = find_frame<GUI::ComboBox>(dialog->get_root_frame(), is_filter_combo);
	ASSERT_TRUE(filters != nullptr);
	// The entries are joined into one string, so the test fixes neither their order nor their
	// number, only that these five are offered.
	std::string all;
	for (int i = 0; i < filters->get_string_count(); i++)
		all += utf8_of(filters->get_string(i)) + "|";
	for (const char *f : { "IT Sample ( *.its )", "RIFF Wave File ( *.wav )", "IT Song (Library) ( *.it )",
				 "XM Song (Library) ( *.xm )", "S3M Song (Library) ( *.s3m )" })
		EXPECT_NE(all.find(f), std::string::npos) << f;

	GUI::CheckButton *check = dialog->get_make_instruments_check();
	EXPECT_EQ(utf8_of(check->get_text()), "Make Instrument(s) from Sample(s)");
	EXPECT_FALSE(check->is_checked());

	// only the check hides in sample mode; its group and its state stay
	GUI::MarginGroup *options = find_frame<GUI::MarginGroup>(dialog->get_root_frame(), holds_the_check);
	ASSERT_TRUE(options != nullptr);
	ASSERT_EQ(find_frame<GUI::CheckButton>(options->get_content()), check);
	// Checked before the mode changes, so that the last line of the test can show that hiding it
	// kept its state.
	check->set_checked(true);
	song()->set_use_instruments(false);
	dialog->open();
	EXPECT_TRUE(dialog->is_visible());
	EXPECT_EQ(dialog->get_mode(), GUI::FileDialog::MODE_LOAD_MULTIPLE);
	EXPECT_FALSE(check->is_visible());
	EXPECT_TRUE(options->is_visible());
	dialog->hide();
	// The song's mode is switched while the dialog is closed; the check's visibility is looked at
	// after the next open().
	song()->set_use_instruments(true);
	dialog->open();
	EXPECT_TRUE(check->is_visible());
	EXPECT_TRUE(options->is_visible());
	EXPECT_TRUE(check->is_checked());
}

TEST_F(SampleFileDialogTest, WavFilesFillConsecutiveSlotsInListOrder) {
	lib.write_wav("a.wav", "alpha", 20, 1);
	lib.write_wav("b.wav", "beta", 21, 2);
	lib.write_wav("c.wav", "gamma", 22, 3);
	lib.write_wav("d.wav", "delta", 23, 4);
	dialog->set_target_sample(5);
	dialog->open();
	// Selected as c, a, b but expected in slots 5, 6 and 7 as a, b, c: the list order counts, not
	// the order of the clicks. d.wav is left out, so slot 8 must stay empty.
	choose({ "c.wav", "a.wav", "b.wav" });

	EXPECT_FALSE(dialog->is_visible());
	EXPECT_EQ(listener.loaded, 1);
	EXPECT_EQ(message(), "");
	const char *names[] = { "a.wav", "b.wav", "c.wav" };
	int seeds[] = { 1, 2, 3 };
	for (int i = 0; i < 3; i++) {
		Sample *s = song()->get_sample(5 + i);
		SCOPED_TRACE(names[i]);
		ASSERT_FALSE(s->get_sample_id().is_null());
		// The slot is named after the file, not after the title "alpha" that was given when
		// writing it.
		EXPECT_STREQ(s->get_name(), names[i]);
		// The lengths grow with the seed: b.wav has seed 2 and 20 + 2 - 1 = 21 frames, and its
		// frame 4 holds 2 * 100 + 4 = 204.
		EXPECT_EQ(lib.store.get_size(s->get_sample_id()), 20 + seeds[i] - 1);
		EXPECT_EQ(lib.store.get_data(s->get_sample_id(), 4), seeds[i] * 100 + 4);
	}
	EXPECT_TRUE(song()->get_sample(4)->get_sample_id().is_null());
	EXPECT_TRUE(song()->get_sample(8)->get_sample_id().is_null());
}

TEST_F(SampleFileDialogTest, SongIsEnteredThenItsSamplesAreCopiedWithInstruments) {
	// Slots count from 0 here but from 1 in the dialog's rows, so slot 2 is listed as "03 -
	// three". Empty slots get no row.
	lib.write_song("lib.it", { { 0, "one" }, { 2, "three" }, { 6, "seven" } });
	song()->set_use_instruments(true);
	dialog->set_target_sample(10);
	dialog->open();
	dialog->get_make_instruments_check()->set_checked(true);

	// The first Load only enters the song: the dialog stays open, no signal is sent and the target
	// slot is still empty.
	choose({ "lib.it" });
	EXPECT_TRUE(dialog->is_visible());
	EXPECT_EQ(listener.loaded, 0);
	EXPECT_TRUE(song()->get_sample(10)->get_sample_id().is_null());
	EXPECT_EQ(rows(), (std::vector<std::string>{ " ../", "01 - one", "03 - three", "07 - seven" }));
	// the song's entries are listed whatever the filter
	EXPECT_TRUE(dialog->bypass_filters());

	// Again chosen against the list order; "three" still comes first, in slot 10.
	choose({ "07 - seven", "03 - three" });
	EXPECT_FALSE(dialog->is_visible());
	EXPECT_EQ(listener.loaded, 1);
	EXPECT_STREQ(song()->get_sample(10)->get_name(), "three");
	EXPECT_STREQ(song()->get_sample(11)->get_name(), "seven");
	// Frame 1 of the sample from library slot 2 holds 301, and of the one from slot 6 holds 701,
	// so a copy of the wrong sample would be noticed.
	EXPECT_EQ(lib.store.get_data(song()->get_sample(10)->get_sample_id(), 1), 301);
	EXPECT_EQ(lib.store.get_data(song()->get_sample(11)->get_sample_id(), 1), 701);
	// one instrument per slot, the first free ones, every note to its slot
	for (int i = 0; i < 2; i++) {
		Instrument *ins = song()->get_instrument(i);
		EXPECT_EQ(ins->get_sample_number(0), 10 + i);
		EXPECT_EQ(ins->get_sample_number(119), 10 + i);
		EXPECT_EQ(ins->get_note_number(60), 60);
	}
	EXPECT_STREQ(song()->get_instrument(0)->get_name(), "three");
	// 255 means no sample: two samples were copied, so the third instrument must be untouched.
	EXPECT_EQ(song()->get_instrument(2)->get_sample_number(60), 255);

	// the dialog reopens inside the song; ".." leaves it
	dialog->open();
	EXPECT_EQ(row_of("03 - three"), 2);
	// Activates the row through the list's signal instead of the Load button.
	list()->item_activated_signal.call(row_of(" ../"));
	bench.settle();
	EXPECT_FALSE(dialog->bypass_filters());
	EXPECT_GE(row_of("lib.it"), 0);
}

TEST_F(SampleFileDialogTest, DamagedSongOpensAsAnEmptyFolder) {
	lib.write_song("lib.it", { { 0, "one" }, { 2, "three" } });
	std::string bytes = lib.bytes_of("lib.it");
	// Half of the bytes are enough to be entered as a song by its name, but no samples can be
	// listed from it.
	lib.dir.write("cut.it", bytes.substr(0, bytes.size() / 2));
	dialog->set_target_sample(0);
	dialog->open();
	choose({ "cut.it" });
	EXPECT_TRUE(dialog->is_visible());
	EXPECT_EQ(rows(), (std::vector<std::string>{ " ../" }));
	// choosing ".." with Load copies nothing and leaves the slot alone
	choose({ " ../" });
	EXPECT_TRUE(song()->get_sample(0)->get_sample_id().is_null());
}

TEST_F(SampleFileDialogTest, SampleModeMakesNoInstruments) {
	lib.write_wav("a.wav", "alpha", 20, 1);
	song()->set_use_instruments(false);
	dialog->open();
	// Checked although the song is in sample mode: the mode wins over the check, and instrument 0
	// keeps 255, no sample.
	dialog->get_make_instruments_check()->set_checked(true);
	choose({ "a.wav" });
	EXPECT_FALSE(song()->get_sample(0)->get_sample_id().is_null());
	EXPECT_EQ(song()->get_instrument(0)->get_sample_number(60), 255);
}

TEST_F(SampleFileDialogTest, FailedFileIsReportedAndItsSlotKept) {
	lib.write_wav("a.wav", "alpha", 20, 1);
	lib.write_wav("c.wav", "gamma", 22, 3);
	// 30 bytes end before any sample data, since the RIFF header and the format chunk of a WAV
	// file alone take 36.
	std::string cut = lib.bytes_of("a.wav").substr(0, 30);
	lib.dir.write("b.wav", cut);
	lib.fill(song()->get_sample(4), "keep", 12, 9);
	Sample_ID kept = song()->get_sample(4)->get_sample_id();

	dialog->set_target_sample(3);
	dialog->open();
	// The bad file in the middle uses up its slot: c.wav goes to slot 5, not to slot 4, which
	// keeps its old sample under the same id. The failure does not stop the files after it, and
	// the signal still comes once.
	choose({ "a.wav", "b.wav", "c.wav" });
	EXPECT_FALSE(dialog->is_visible());
	EXPECT_EQ(listener.loaded, 1);
	EXPECT_EQ(message(), "File Corrupted");
	EXPECT_STREQ(song()->get_sample(3)->get_name(), "a.wav");
	EXPECT_STREQ(song()->get_sample(4)->get_name(), "keep");
	EXPECT_TRUE(song()->get_sample(4)->get_sample_id() == kept);
	// The old data was filled with seed 9, so frame 3 must still read 9 * 100 + 3 = 903.
	EXPECT_EQ(lib.store.get_data(kept, 3), 903);
	EXPECT_STREQ(song()->get_sample(5)->get_name(), "c.wav");
}

TEST_F(SampleFileDialogTest, FileGoneBeforeTheLoadIsReported) {
	lib.write_wav("a.wav", "alpha", 20, 1);
	lib.fill(song()->get_sample(0), "keep", 12, 9);
	dialog->open();
	select({ "a.wav" });
	// Removed after it was selected, so the list still has its row and the load itself meets the
	// missing file.
	std::remove(lib.dir.file("a.wav").c_str());
	dialog->open_pressed();
	EXPECT_EQ(message(), "Can't Open File!");
	EXPECT_STREQ(song()->get_sample(0)->get_name(), "keep");
	// The signal comes once per finished Load, even when no file could be read.
	EXPECT_EQ(listener.loaded, 1);
}

TEST_F(SampleFileDialogTest, SongChosenAfterAFileIsTriedAsASample) {
	lib.write_wav("a.wav", "alpha", 20, 1);
	lib.write_song("lib.it", { { 0, "one" } });
	dialog->set_target_sample(0);
	dialog->open();
	// a.wav comes first in the list, so this Load is an import of files and lib.it is not entered.
	// It is tried as a sample for slot 1, which fails and leaves that slot empty.
	choose({ "a.wav", "lib.it" });
	EXPECT_FALSE(dialog->is_visible());
	EXPECT_STREQ(song()->get_sample(0)->get_name(), "a.wav");
	EXPECT_TRUE(song()->get_sample(1)->get_sample_id().is_null());
	EXPECT_EQ(message(), "Unknown File Type");
}

TEST_F(SampleFileDialogTest, ImportStopsAtTheLastSlotAndSaysSo) {
	lib.write_wav("a.wav", "alpha", 20, 1);
	lib.write_wav("b.wav", "beta", 21, 2);
	lib.write_wav("c.wav", "gamma", 22, 3);
	// Slots count from 0, so 98 is the last, shown as 99. From 97 there is room for a.wav and
	// b.wav, and c.wav is the one left out.
	dialog->set_target_sample(97);
	dialog->open();
	choose({ "a.wav", "b.wav", "c.wav" });
	EXPECT_STREQ(song()->get_sample(97)->get_name(), "a.wav");
	EXPECT_STREQ(song()->get_sample(98)->get_name(), "b.wav");
	EXPECT_EQ(message(), "Only 2 of 3 samples imported: no slot after 99");
	EXPECT_EQ(listener.loaded, 1);

	// Hidden so that the next message() can only come from the second import.
	dialog->get_error_box()->hide();
	// One past the last slot is a valid target that takes nothing: 0 of 1 are imported, and the
	// dialog still closes and signals.
	dialog->set_target_sample(99);
	dialog->open();
	choose({ "c.wav" });
	EXPECT_FALSE(dialog->is_visible());
	EXPECT_EQ(listener.loaded, 2);
	EXPECT_EQ(message(), "Only 0 of 1 samples imported: no slot after 99");
	EXPECT_STREQ(song()->get_sample(98)->get_name(), "b.wav");
}

// "Memory" counts the memory pool: one imported sample of 43 kB showed
// 86 kB, and 43 kB after Clear, because the file previewed in the dialog
// stayed loaded. It goes when the dialog closes, however it closes.
TEST_F(SampleFileDialogTest, ThePreviewedFileIsFreedWhenTheDialogCloses) {
	const int frames = 21500; // 43 kB of 16-bit mono data
	lib.write_wav("a.wav", "alpha", frames, 1);
	MemPool_Wrapper *pool = MemPool_Wrapper::get_singleton();
	// The totals below mean something only if the bench's own pool is the one in use.
	ASSERT_EQ(pool, &lib.pool);
	// The baseline is taken before the dialog opens, so a preview is counted as growth.
	int before = pool->get_total_mem();

	dialog->open();
	cursor_to("a.wav"); // previews it
	EXPECT_GT(pool->get_total_mem() - before, 2 * frames);
	choose({ "a.wav" });
	ASSERT_FALSE(dialog->is_visible());
	Sample_ID loaded = song()->get_sample(0)->get_sample_id();
	ASSERT_FALSE(loaded.is_null());
	int one_sample = pool->get_total_mem() - before;
	EXPECT_GE(one_sample, 2 * frames);
	// The margin of 64 bytes allows for bookkeeping but not for a second copy of the data, which
	// would add another 43000.
	EXPECT_LT(one_sample, 2 * frames + 64);
	song()->get_sample(0)->reset(); // Clear
	EXPECT_EQ(pool->get_total_mem(), before);

	// Escape and the close button free it too, and silence it
	for (bool escape : { true, false }) {
		dialog->open();
		cursor_to("a.wav");
		press(KB_VIRTUAL_PIANO_C0 + 4);
		ASSERT_TRUE(lib.core.note_preview->is_sample_preview_playing());
		if (escape)
			bench.key_tap(KEY_ESCAPE);
		else
			dialog->hide();
		EXPECT_FALSE(dialog->is_visible());
		EXPECT_EQ(pool->get_total_mem(), before) << escape;
		EXPECT_FALSE(lib.core.note_preview->is_sample_preview_playing());
		// The key is released in each round, so that the press in the next one is a new press and
		// not a held key.
		press(KB_VIRTUAL_PIANO_C0 + 4, false);
	}
}

TEST_F(SampleFileDialogTest, CursorPreviewsAndPianoKeysPlayIt) {
	lib.write_wav("a.wav", "alpha", 20, 1);
	lib.write_wav("b.wav", "beta", 30, 2);
	dialog->open();
	cursor_to("b.wav");

	press(KB_VIRTUAL_PIANO_C0 + 4);
	// The note depends on the editing octave, so it is asked from the editor instead of being
	// written as a number.
	int note = lib.core.editor->get_piano_note(KB_VIRTUAL_PIANO_C0 + 4);
	Sample_ID played = preview_voice_sample();
	ASSERT_FALSE(played.is_null());
	// The length tells the files apart: b.wav has 30 frames and a.wav 20. Frame 7 of seed 2 holds
	// 207.
	EXPECT_EQ(lib.store.get_size(played), 30);
	EXPECT_EQ(lib.store.get_data(played, 7), 207);
	EXPECT_TRUE(lib.core.note_preview->is_held(note));
	// The dialog keeps the piano key to itself; nothing went on to the main window.
	EXPECT_TRUE(listener.root_keys.empty());
	// the release frees the key for the next press; the sound goes on
	press(KB_VIRTUAL_PIANO_C0 + 4, false);
	EXPECT_FALSE(lib.core.note_preview->is_held(note));
	EXPECT_TRUE(preview_voice_sample() == played);

	// a cursor move stops the sound and previews the next file
	cursor_to("a.wav");
	EXPECT_FALSE(lib.core.note_preview->is_sample_preview_playing());
	press(KB_VIRTUAL_PIANO_C0 + 7);
	EXPECT_EQ(lib.store.get_size(preview_voice_sample()), 20);

	// inside a song the library sample under the cursor is the one played
	lib.write_song("lib.it", { { 0, "one" }, { 2, "three" } });
	// lib.it was written while the dialog was open, so the list is read again before the row is
	// looked up.
	dialog->update_file_list();
	choose({ "lib.it" });
	cursor_to("03 - three");
	press(KB_VIRTUAL_PIANO_C0 + 9);
	played = preview_voice_sample();
	ASSERT_FALSE(played.is_null());
	EXPECT_EQ(lib.store.get_data(played, 1), 301);
}

TEST_F(SampleFileDialogTest, OnlyStopAndOctaveKeysReachTheMainWindow) {
	dialog->open();
	// The play key comes last and must be missing from the received keys, which shows that the
	// dialog does not pass on everything it has no use for.
	for (int action : { KB_PLAYER_STOP_SONG, KB_GLOBAL_RAISE_EDITING_OCTAVE, KB_GLOBAL_LOWER_EDITING_OCTAVE, KB_PLAYER_PLAY_SONG })
		press(action);
	EXPECT_EQ(listener.root_keys, (std::vector<unsigned long>{ (unsigned long)KeyBindList::get_bind_code(KB_PLAYER_STOP_SONG),
										  (unsigned long)KeyBindList::get_bind_code(KB_GLOBAL_RAISE_EDITING_OCTAVE),
										  (unsigned long)KeyBindList::get_bind_code(KB_GLOBAL_LOWER_EDITING_OCTAVE) }));
}

TEST_F(SampleFileDialogTest, ClosingWithoutChoosingLoadsNothing) {
	lib.write_wav("a.wav", "alpha", 20, 1);
	dialog->open();
	// A row is selected first, so the test shows that Escape drops a pending choice and not just
	// that an empty one loads nothing.
	select({ "a.wav" });
	bench.key_tap(KEY_ESCAPE);
	EXPECT_FALSE(dialog->is_visible());
	EXPECT_EQ(listener.loaded, 0);
	EXPECT_TRUE(song()->get_sample(0)->get_sample_id().is_null());
}

// However long the file, what the dialog loads is read apart and takes its
// slot in one short hold of the audio lock: a song playing meanwhile goes
// on. The same holds for previewing the file under the cursor and for
// entering a song and taking one of its samples. A hold is measured by the
// frames the store moves in it, which no load on the machine changes.
TEST_F(SampleFileDialogTest, LongFilesAreLoadedWithShortHoldsOfTheAudioLock) {
	// 16777216 frames, about 32 MB of 16-bit mono data.
	const int FRAMES = 1 << 24;
	const int MOST_FRAMES = SampleManager::WRITE_STEP_FRAMES; // one step of a write
	std::vector<int16_t> wave(FRAMES);
	// The product is taken in 64 bits, as it passes the range of int long before the last frame.
	// The remainder, 0 to 50000, is shifted to -25000 to 25000, which fits 16 bits. The pattern
	// repeats only every 50001 frames, so blocks lost or swapped by a stepwise copy would most
	// likely show.
	for (int i = 0; i < FRAMES; i++)
		wave[i] = (int16_t)(((int64_t)i * 7919) % 50001 - 25000);
	auto give_long = [&](Sample *p_sample, const char *p_name) {
		p_sample->reset();
		Sample_ID id = lib.store.create(true, false, FRAMES);
		lib.store.write_frames(id, 0, FRAMES, wave.data());
		lib.store.set_c5_freq(id, 22050);
		p_sample->set_sample_id(id);
		p_sample->set_name(p_name);
	};
	auto frames_of = [&](const Sample *p_sample) {
		std::vector<int16_t> out(lib.store.get_size(p_sample->get_sample_id()));
		lib.store.read_frames(p_sample->get_sample_id(), 0, (int)out.size(), out.data());
		return out;
	};
	auto most_frames_held = [&](const std::function<void()> &p_action) {
		// The probe is on only around the action, so the long writes that prepare the slots are
		// not counted.
		AudioLockProbe::set_enabled(true);
		p_action();
		int most = AudioLockProbe::get_most_frames_in_a_hold();
		AudioLockProbe::set_enabled(false);
		return most;
	};
	{
		// This sample and the library song below live only in this block; the rest of the test
		// uses just the files saved from them.
		Sample s;
		give_long(&s, "long");
		ASSERT_EQ(lib.core.formats.save_sample(lib.dir.file("long.wav").c_str(), &s), Saver::SAVE_OK);
		Song library;
		library.set_order(0, 0);
		// Slot 1, listed later in the dialog as "02 - in the library".
		give_long(library.get_sample(1), "in the library");
		ASSERT_EQ(lib.core.formats.save_song(lib.dir.file("long.it").c_str(), &library), Saver::SAVE_OK);
	}
	song()->set_order(0, 0);
	// The song plays through all that follows, and the last line checks that none of the loads
	// stopped it.
	lib.core.player->play_song();
	ASSERT_EQ(lib.core.player->get_play_mode(), Player::PLAY_SONG);

	// over long data in the slot, which goes
	give_long(song()->get_sample(2), "old");
	dialog->update_file_list();
	dialog->set_target_sample(2);
	dialog->open();
	EXPECT_LE(most_frames_held([&] { choose({ "long.wav" }); }), MOST_FRAMES);
	EXPECT_EQ(message(), "");
	EXPECT_STREQ(song()->get_sample(2)->get_name(), "long.wav");
	// Compares every frame, since a load split into short steps could leave a gap that the name
	// and length would not show.
	EXPECT_TRUE(frames_of(song()->get_sample(2)) == wave);

	// the cursor onto the file loads it to be previewed
	dialog->set_target_sample(7);
	dialog->open();
	EXPECT_LE(most_frames_held([&] { cursor_to("long.wav"); }), MOST_FRAMES);
	press(KB_VIRTUAL_PIANO_C0 + 4);
	ASSERT_FALSE(preview_voice_sample().is_null());
	EXPECT_EQ(lib.store.get_size(preview_voice_sample()), FRAMES);

	// into the song, then its sample into slot 7
	give_long(song()->get_sample(7), "old");
	EXPECT_LE(most_frames_held([&] { choose({ "long.it" }); }), MOST_FRAMES);
	// Measured apart from entering the song: reading the library and copying a sample out of it
	// must each keep within the limit.
	EXPECT_LE(most_frames_held([&] { choose({ "02 - in the library" }); }), MOST_FRAMES);
	EXPECT_STREQ(song()->get_sample(7)->get_name(), "in the library");
	EXPECT_TRUE(frames_of(song()->get_sample(7)) == wave);
	EXPECT_EQ(lib.core.player->get_play_mode(), Player::PLAY_SONG);
}
