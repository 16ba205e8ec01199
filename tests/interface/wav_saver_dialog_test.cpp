/*
 * Exports songs to WAV through the save dialog, and once through the render class directly, then
 * checks the bytes on disk and the state left behind. The fixture joins a tracker core to a
 * software mixer that counts its calls and notes what was on show at the first one. A test
 * normally builds a song, sets the rate text and exports into a temporary directory; the file is
 * then compared with sizes worked out by hand. Failure tests check the error text, the directory's
 * contents and whether the player was stopped.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "editing/tracker_core.h"
#include "fileio/loader_wav.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/label.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/message_box.h"
#include "interface/song_wav_export.h"
#include "interface/wav_saver_dialog.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/song.h"
#include "tests/interface/dialog_bench.h"
#include "tests/temp_dir.h"

namespace {

// The header is 12 bytes of RIFF and WAVE tags, 24 of format chunk and 8 of data chunk head. A
// chunk of 8192 bytes is 1024 stereo frames of 8 bytes each.
const int HEADER_BYTES = 44;
const int CHUNK_BYTES = 8192;

GUI::String path_text(const char *p_path) {
	GUI::String s;
	s.parse_utf8(p_path);
	return s;
}

// Builds the little-endian value byte by byte, so the host's byte order and alignment don't
// matter. The casts come before the shifts because a top byte of 128 or more would not fit a
// signed int. The caller must make sure that four bytes exist at the offset.
uint32_t u32_at(const std::string &p_bytes, size_t p_offset) {
	const unsigned char *b = (const unsigned char *)p_bytes.data() + p_offset;
	return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
}

uint16_t u16_at(const std::string &p_bytes, size_t p_offset) {
	const unsigned char *b = (const unsigned char *)p_bytes.data() + p_offset;
	return (uint16_t)(b[0] | (b[1] << 8));
}

// The software mixer, noting what the export shows while it mixes.
class WatchedMixer : public Mixer_Soft {
public:
	GUI::Window *wait_window = nullptr;
	Player *player = nullptr;
	int calls = 0;
	bool wait_shown = false;
	bool render_mode = false;

	int process(int p_frames) override {
		// Only the first call takes the snapshot, before any mixing, so it shows what was set up
		// ahead of the render. The later calls just count.
		if (calls++ == 0) {
			wait_shown = wait_window && wait_window->is_visible();
			render_mode = player && player->get_render_mode();
		}
		return Mixer_Soft::process(p_frames);
	}
};

// Members are destroyed in reverse order, so the bench, and the dialog with it, goes while the
// core and mixer still exist. The core holds the mixer's address, which is why the mixer is
// declared before it.
struct WavExportTest : public ::testing::Test {
	MemPool_Malloc pool;
	SampleManager_MemPool samples;
	WatchedMixer mixer;
	TrackerCore core;
	TempDir dir;
	DialogBench bench; // deletes the dialog first
	WavSaverDialog *dialog = nullptr;

	WavExportTest() :
			core(&mixer) {}

	void SetUp() override {
		FileAccess::make_default();
		dialog = new WavSaverDialog(&bench.window, &core);
		// The mixer can be given these pointers only now, once the dialog exists. Until then they
		// are null and its snapshot flags would stay false.
		mixer.wait_window = dialog->get_wait_window();
		mixer.player = core.player;
	}

	Song *song() { return core.song; }

	// one order of a 64-row pattern at speed 6, tempo 125, a looped square
	// wave on channel 0 from row 0
	void make_song() {
		// At tempo 125 a tick lasts 2.5 / 125 = 0.02 seconds, which is 80 frames at a rate of
		// 4000. The sizes expected by the tests rest on this.
		song()->set_speed(6);
		song()->set_tempo(125);
		song()->set_order(0, 0);
		const int frames = 2000;
		Sample_ID id = samples.create(true, false, frames);
		std::vector<int16_t> data(frames);
		// One period is 40 frames, and 2000 frames hold exactly 50 of them, so the loop joins
		// without a break.
		for (int i = 0; i < frames; i++)
			data[i] = (int16_t)((i % 40) < 20 ? 20000 : -20000);
		samples.store_data(id, 0, data.data(), frames);
		samples.set_c5_freq(id, 8000);
		samples.set_loop_begin(id, 0);
		samples.set_loop_end(id, frames);
		samples.set_loop_type(id, SampleManager::LOOP_FORWARD);
		song()->get_sample(0)->set_sample_id(id);
		song()->get_pattern(0)->set_note(0, 0, Note(60, 0, 64, 255, 0));
	}

	void set_rate_text(const char *p_text) {
		dialog->get_rate_combo()->get_line_edit()->set_text(p_text);
	}

	// A file that was not created comes back as an empty string, which then fails the size check
	// in expect_header().
	std::string export_to(const std::string &p_name) {
		dialog->export_wav(path_text(dir.file(p_name).c_str()));
		return dir.exists(p_name) ? dir.read(p_name) : std::string();
	}

	// "Error Saving" and the system's reason
	bool error_shown(const char *p_reason) {
		GUI::MessageBox *box = dialog->get_error_box();
		return box->is_visible() && box->label->get_text() == GUI::String("Error Saving: ") + p_reason;
	}

	// Counts every entry, so a temporary file left beside the export shows up too.
	size_t files_in_dir() {
		size_t n = 0;
		for (auto &e : std::filesystem::directory_iterator(dir.get_path())) {
			(void)e;
			n++;
		}
		return n;
	}
};

void expect_header(const std::string &p_file, uint32_t p_rate, uint32_t p_data_bytes) {
	// This guards the fixed offsets read below. A failed ASSERT leaves only this helper, and the
	// calling test carries on.
	ASSERT_GE(p_file.size(), (size_t)HEADER_BYTES);
	EXPECT_EQ(p_file.substr(0, 4), "RIFF");
	// The RIFF size leaves out its own tag and size field: 44 - 8 = 36 bytes of header, plus the
	// data.
	EXPECT_EQ(u32_at(p_file, 4), p_data_bytes + 36);
	EXPECT_EQ(p_file.substr(8, 8), "WAVEfmt ");
	EXPECT_EQ(u32_at(p_file, 16), 16u);
	EXPECT_EQ(u16_at(p_file, 20), 1); // PCM
	EXPECT_EQ(u16_at(p_file, 22), 2); // channels
	EXPECT_EQ(u32_at(p_file, 24), p_rate);
	// A frame is two channels of 4 bytes, so bytes per second are the rate times 8.
	EXPECT_EQ(u32_at(p_file, 28), p_rate * 8);
	EXPECT_EQ(u16_at(p_file, 32), 8);
	EXPECT_EQ(u16_at(p_file, 34), 32);
	EXPECT_EQ(p_file.substr(36, 4), "data");
	EXPECT_EQ(u32_at(p_file, 40), p_data_bytes);
	EXPECT_EQ(p_file.size(), (size_t)HEADER_BYTES + p_data_bytes);
}

} // namespace

TEST_F(WavExportTest, DialogParts) {
	GUI::ComboBox *rates = dialog->get_rate_combo();
	const char *expected[] = { "4096", "8192", "11025", "22050", "44100", "48000", "96000" };
	ASSERT_EQ(rates->get_string_count(), 7);
	for (int i = 0; i < 7; i++)
		EXPECT_TRUE(rates->get_string(i) == expected[i]) << i;
	EXPECT_TRUE(rates->get_line_edit()->is_editable());
	EXPECT_TRUE(rates->get_line_edit()->get_text() == "44100");
	GUI::Window *wait = dialog->get_wait_window();
	EXPECT_EQ(wait->get_parent(), &bench.window);
	EXPECT_EQ(wait->get_mode(), GUI::Window::MODE_POPUP);
	EXPECT_EQ(wait->get_placement(), GUI::Window::PLACEMENT_CENTER);
	EXPECT_FALSE(wait->is_visible());
	dialog->show();
	bench.settle();
	EXPECT_TRUE(dialog->is_visible());
	EXPECT_EQ(dialog->get_mode(), GUI::FileDialog::MODE_SAVE);
}

TEST_F(WavExportTest, WholeSongInWholeChunks) {
	make_song();
	set_rate_text("4000");
	core.player->play_song(); // the export stops it first
	dialog->show();
	std::string file = export_to("song.wav");
	// 64 rows * 6 ticks * 80 frames = 30 chunks
	expect_header(file, 4000, 245760);
	EXPECT_EQ(file.size(), 245804u);
	EXPECT_FALSE(dialog->is_visible());
	EXPECT_FALSE(dialog->get_wait_window()->is_visible());
	EXPECT_FALSE(dialog->get_error_box()->is_visible());
	EXPECT_TRUE(mixer.wait_shown);
	EXPECT_TRUE(mixer.render_mode);
	// The 30 written chunks account for 30 calls; the last call finds the song already over.
	EXPECT_EQ(mixer.calls, 31); // the chunk that starts at the end shows it; it is not written
	// after the export: player stopped, live play loops again, mixer at the file's rate
	EXPECT_EQ(core.player->get_play_mode(), Player::PLAY_NOTHING);
	EXPECT_FALSE(core.player->get_render_mode());
	EXPECT_EQ(mixer.get_mix_rate(), 4000);
	EXPECT_EQ(files_in_dir(), 1u);
	// again, from wherever the mixer was in its tick: the song starts at once
	expect_header(export_to("again.wav"), 4000, 245760);

	// values are the mix shifted up by 8 bits: low byte 0, negatives kept
	bool negative = false, positive = false;
	// Steps through single channel values of 4 bytes, left and right alike.
	for (size_t at = HEADER_BYTES; at < file.size(); at += 4) {
		int32_t v = (int32_t)u32_at(file, at);
		EXPECT_EQ(v & 0xFF, 0);
		negative = negative || v < 0;
		positive = positive || v > 0;
	}
	EXPECT_TRUE(negative);
	EXPECT_TRUE(positive);

	// the project's WAV loader reads it back: 16 bits of each value
	FileAccess reader;
	Loader_WAV loader(&reader);
	// Slot 10 keeps the loaded sample away from slot 0, which the song plays.
	Sample *back = song()->get_sample(10);
	ASSERT_EQ(loader.load_sample(dir.file("song.wav").c_str(), back), Loader::FILE_OK);
	Sample_ID id = back->get_sample_id();
	EXPECT_EQ(samples.get_size(id), 245760 / 8);
	EXPECT_TRUE(samples.is_stereo(id));
	EXPECT_EQ(samples.get_c5_freq(id), 4000);
	for (int frame : { 0, 100, 20000 }) {
		for (int ch = 0; ch < 2; ch++) {
			int32_t v = (int32_t)u32_at(file, HEADER_BYTES + frame * 8 + ch * 4);
			// Division rounds towards zero where a shift would round down: -65792 gives -1, not
			// -2.
			EXPECT_EQ(samples.get_data(id, frame, ch), (int16_t)(v / 65536)) << frame;
		}
	}
}

TEST_F(WavExportTest, RateTextClampedIntoRange) {
	const struct {
		const char *text;
		uint32_t rate;
	} cases[] = {
		{ "", 4000 },
		{ "123456", 96000 },
		{ "4096", 4096 },
		{ "-8000", 4000 }, // a leading minus makes it negative
		{ "fast", 4000 },
		{ "22050.9", 22050 },
		{ "3999", 4000 },
		{ "96001", 96000 },
	};
	// Each pass exports over the same file name, so a later header also proves that the earlier
	// file was replaced. With no song data, the rate fields are what differs between passes.
	for (const auto &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(WavSaverDialog::rate_from_text(c.text), (int)c.rate);
		set_rate_text(c.text);
		std::string file = export_to("rate.wav");
		expect_header(file, c.rate, 0); // an empty song
	}
}

TEST_F(WavExportTest, EmptySongIsAHeaderOnly) {
	std::string file = export_to("empty.wav");
	expect_header(file, 44100, 0);
	EXPECT_EQ(file.size(), 44u);
	// An empty song is recognised before any mixing, unlike a real song, whose end takes one extra
	// call to find.
	EXPECT_EQ(mixer.calls, 0);
}

TEST_F(WavExportTest, SongThatJumpsBackEndsAtTheJump) {
	make_song();
	song()->set_order(1, 1);
	// Command B with parameter 0 on the last row jumps back to order 0. Both patterns play through
	// once, giving twice the single-pattern size; following the jump would never end.
	song()->get_pattern(1)->set_note(1, 63, Note(Note::EMPTY, 255, 255, 'B' - 'A', 0));
	set_rate_text("4000");
	std::string file = export_to("loop.wav");
	expect_header(file, 4000, 2 * 245760);
	EXPECT_FALSE(core.player->get_render_mode());
}

TEST_F(WavExportTest, FileThatCannotBeCreated) {
	make_song();
	core.player->play_song();
	// The parent directory does not exist, so the failure comes at opening, before the player is
	// touched.
	dialog->export_wav(path_text(dir.file("missing/song.wav").c_str()));
	EXPECT_TRUE(error_shown("No such file or directory"));
	EXPECT_FALSE(dialog->get_wait_window()->is_visible());
	EXPECT_EQ(files_in_dir(), 0u);
	EXPECT_EQ(mixer.calls, 0);
	// nothing was rendered: the player plays on
	EXPECT_EQ(core.player->get_play_mode(), Player::PLAY_SONG);
}

TEST_F(WavExportTest, FailedWriteKeepsTheOldFile) {
	make_song();
	set_rate_text("4000");
	dir.write("song.wav", "old");
	// the disk fills up after 100000 bytes: writes past it fail
	struct rlimit saved;
	ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
	// Going past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
	// write fail with an error that the export can report.
	void (*saved_handler)(int) = signal(SIGXFSZ, SIG_IGN);
	struct rlimit small = saved;
	// Only the soft limit is lowered, so the process may raise it again afterwards.
	small.rlim_cur = 100000;
	ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
	core.player->play_song();
	dialog->export_wav(path_text(dir.file("song.wav").c_str()));
	// The limit covers the whole process, so it is lifted before the checks run.
	setrlimit(RLIMIT_FSIZE, &saved);
	signal(SIGXFSZ, saved_handler);

	EXPECT_TRUE(error_shown("File too large"));
	EXPECT_EQ(dir.read("song.wav"), "old");
	EXPECT_EQ(files_in_dir(), 1u); // no temporary file left
	// 100000 bytes hold 12 whole chunks and part of a thirteenth, so the failure comes well before
	// the song's 30.
	EXPECT_LT(mixer.calls, 30); // the render stopped at the failure
	EXPECT_FALSE(dialog->get_wait_window()->is_visible());
	// Here rendering had begun, so the player was already stopped and stays so, unlike after a
	// failed open.
	EXPECT_EQ(core.player->get_play_mode(), Player::PLAY_NOTHING);
	EXPECT_FALSE(core.player->get_render_mode());
	EXPECT_EQ(mixer.get_mix_rate(), 4000);
}

TEST_F(WavExportTest, RenderStopsAtTheSizeBoundInWholeChunks) {
	make_song();
	SongWavExport render(&core);
	ASSERT_TRUE(render.open(dir.file("cut.wav").c_str(), 4000));
	// The bound is 82020 bytes. Ten chunks take 81920, and the 100 left over cannot hold another.
	// Stopping there still counts as success, and reached_size_limit() tells the two endings
	// apart.
	ASSERT_TRUE(render.render(10 * CHUNK_BYTES + 100));
	EXPECT_TRUE(render.reached_size_limit());
	EXPECT_EQ(render.get_data_bytes(), 10u * CHUNK_BYTES);
	expect_header(dir.read("cut.wav"), 4000, 10 * CHUNK_BYTES);
	// the largest data the sizes describe, in whole chunks
	EXPECT_EQ(SongWavExport::MAX_DATA_BYTES % CHUNK_BYTES, 0u);
	// The RIFF size field has 32 bits and must hold the data plus 36. Together the three checks
	// allow a single value, 4294959104, which is 2^32 less one chunk.
	EXPECT_LE(SongWavExport::MAX_DATA_BYTES + 36, 0xFFFFFFFFull);
	EXPECT_GT(SongWavExport::MAX_DATA_BYTES + CHUNK_BYTES + 36, 0xFFFFFFFFull);
}

TEST_F(WavExportTest, DeletedDialogTakesItsWindowsAlong) {
	// Counts the direct children of the bench window by walking the sibling list.
	auto children = [this]() {
		int n = 0;
		for (GUI::Window *w = bench.window.get_first_child(); w; w = w->get_next_sibling())
			n++;
		return n;
	};
	int before = children();
	WavSaverDialog *second = new WavSaverDialog(&bench.window, &core);
	EXPECT_EQ(children(), before + 3); // the dialog, its wait window and its error box
	// The wait window is a child of the bench window, not of the dialog, so deleting the dialog
	// has to remove it explicitly.
	delete second;
	EXPECT_EQ(children(), before);
}
