/*
 * Drives a FileSystemSample over song files written into a temporary folder and checks that a song
 * can be walked like a folder of samples. The tests write files through the bench, move with
 * change_dir, read entries back through listing() and pull samples out with copy_sample or
 * load_preview_sample. change_dir returns true on failure, so success is asserted with
 * ASSERT_FALSE, while copy_sample returns true on success. The file system and the bench work on
 * one core, so the id of a copied or previewed sample can be looked up directly in the bench's
 * store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/note_preview.h"
#include "fileio/loader.h"
#include "interface/file_system_sample.h"
#include "mixer/mixer.h"
#include "song/sample.h"
#include "song/song.h"
#include "tests/interface/config_recorder.h"
#include "tests/interface/sample_library_fixture.h"

namespace {

// The bench must be declared before fs: members are built in order and fs takes the address of
// bench.core. Destruction runs the other way round, so fs goes while the core still exists.
struct FileSystemSampleTest : public ::testing::Test {
	SampleLibraryBench bench;
	FileSystemSample fs{ &bench.core };

	// A fatal failure here makes the framework skip the test body, so the tests can rely on
	// starting in the bench's folder.
	void SetUp() override { ASSERT_FALSE(fs.change_dir(text_of(bench.dir.get_path()))); }

	// every entry of the current listing, with "/" after folders
	std::vector<std::string> listing() {
		std::vector<std::string> out;
		// A listing that cannot be started gives an empty vector and skips list_dir_end(). That
		// differs from an empty song, which still lists "../".
		if (fs.list_dir_begin())
			return out;
		while (true) {
			bool is_dir = false;
			GUI::String name = fs.get_next(&is_dir);
			// An empty name marks the end of the listing.
			if (name.length() == 0)
				break;
			// The slash puts the folder flag into the compared text, so one expected string such
			// as "../" checks both name and kind.
			out.push_back(utf8_of(name) + (is_dir ? "/" : ""));
		}
		fs.list_dir_end();
		return out;
	}
	bool lists(const std::string &p_entry) {
		for (const std::string &e : listing())
			if (e == p_entry)
				return true;
		return false;
	}
	// the preview sample sounds note p_note on the mixer's last voice
	Sample_ID sounded_preview(int p_note) {
		// The preview must be started before the voice is asked for its sample. A null id stands
		// for silence, so callers test both outcomes with is_null().
		bench.core.note_preview->preview_sample_note(p_note);
		int voice = bench.mixer.get_max_voices() - 1;
		if (!bench.core.note_preview->is_sample_preview_playing())
			return Sample_ID();
		return bench.mixer.get_voice_sample_id(voice);
	}
};

} // namespace

TEST_F(FileSystemSampleTest, SongOpensAsFolderOfItsFilledSlots) {
	// Slots count from 0 and entries from 1, so slot 11 is listed as "12 - hat". The unfilled
	// slots between leave gaps in the numbering.
	bench.write_song("lib.it", { { 0, "kick-drum" }, { 2, "snare" }, { 11, "hat" } });
	ASSERT_FALSE(fs.change_dir("lib.it"));
	EXPECT_TRUE(fs.is_inside_song());
	EXPECT_EQ(utf8_of(fs.get_current_dir()), "lib.it");
	EXPECT_EQ(listing(), (std::vector<std::string>{ "../", "01 - kick-drum", "03 - snare", "12 - hat" }));

	// the first hyphen is the one after the number
	Sample target;
	ASSERT_TRUE(fs.copy_sample("01 - kick-drum", &target));
	EXPECT_STREQ(target.get_name(), "kick-drum");
	EXPECT_EQ(bench.store.get_size(target.get_sample_id()), 40);
	// The expected data in these tests follows (slot + 1) * 100 + frame: slot 0 at frame 5 gives
	// 105, and slot 2 at frame 0 gives 300 in the preview test.
	EXPECT_EQ(bench.store.get_data(target.get_sample_id(), 5), 105);

	ASSERT_FALSE(fs.change_dir(".."));
	EXPECT_FALSE(fs.is_inside_song());
	EXPECT_EQ(utf8_of(fs.get_current_dir()), bench.dir.get_path());
	EXPECT_TRUE(lists("lib.it"));
	// the library was emptied: nothing is copied out any more
	Sample after;
	EXPECT_FALSE(fs.copy_sample("01 - kick-drum", &after));
	EXPECT_TRUE(after.get_sample_id().is_null());
	// the copy is the target's own
	EXPECT_EQ(bench.store.get_data(target.get_sample_id(), 5), 105);
}

TEST_F(FileSystemSampleTest, EveryLibraryFormatIsEntered) {
	bench.write_song("lib.xm", { { 0, "bass" }, { 1, "lead" } });
	bench.write_s3m("lib.s3m", { "piano", "organ" });
	// Slot 4 is the first filled one here, so the numbering has to start at "05" rather than at
	// the position in the list.
	bench.write_song("lib.it", { { 4, "pad" } });
	struct Case {
		const char *file;
		std::vector<std::string> entries;
	} cases[] = {
		{ "lib.xm", { "../", "01 - bass", "02 - lead" } },
		{ "lib.s3m", { "../", "01 - piano", "02 - organ" } },
		{ "lib.it", { "../", "05 - pad" } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.file);
		ASSERT_FALSE(fs.change_dir(c.file));
		EXPECT_EQ(listing(), c.entries);
		Sample target;
		// The last entry is a sample in each case, since the lists hold at least one name after
		// "../".
		EXPECT_TRUE(fs.copy_sample(text_of(c.entries.back()), &target));
		EXPECT_FALSE(target.get_sample_id().is_null());
		// The next case names its file relative to the bench's folder, so the song has to be left
		// first.
		ASSERT_FALSE(fs.change_dir(".."));
	}
}

// A song with no samples is still entered successfully; being empty is not treated as a failed
// change.
TEST_F(FileSystemSampleTest, SongWithoutSampleDataListsOnlyParent) {
	bench.write_song("empty.it", {});
	ASSERT_FALSE(fs.change_dir("empty.it"));
	EXPECT_EQ(listing(), (std::vector<std::string>{ "../" }));
}

TEST_F(FileSystemSampleTest, NamesThatAreNeitherSongNorFolderChangeNothing) {
	bench.write_wav("tone.wav", "tone", 30, 1);
	bench.dir.write("notes.txt", "plain text");
	// The names cover an empty string, a sample file, a text file and a missing one. The state is
	// checked after each, so a failed change cannot leak into the next name.
	for (const char *name : { "", "tone.wav", "notes.txt", "missing" }) {
		SCOPED_TRACE(name);
		EXPECT_TRUE(fs.change_dir(name));
		EXPECT_FALSE(fs.is_inside_song());
		EXPECT_EQ(utf8_of(fs.get_current_dir()), bench.dir.get_path());
	}

	// inside a song a failed change stays inside
	bench.write_song("lib.it", { { 0, "one" } });
	ASSERT_FALSE(fs.change_dir("lib.it"));
	EXPECT_TRUE(fs.change_dir("missing"));
	EXPECT_TRUE(fs.is_inside_song());
	EXPECT_EQ(utf8_of(fs.get_current_dir()), "lib.it");
}

TEST_F(FileSystemSampleTest, RealFolderLeavesTheSong) {
	bench.dir.make_dir("sub");
	bench.write_song("lib.it", { { 0, "one" } });
	ASSERT_FALSE(fs.change_dir("lib.it"));
	// from inside, a real folder is named against the directory the song is in
	ASSERT_FALSE(fs.change_dir(text_of(bench.dir.file("sub"))));
	EXPECT_FALSE(fs.is_inside_song());
	EXPECT_EQ(utf8_of(fs.get_current_dir()), bench.dir.file("sub"));
	EXPECT_TRUE(lists("../"));
	// The old song's entry must be gone, which shows that the listing now comes from the folder on
	// disk.
	EXPECT_FALSE(lists("01 - one"));
}

TEST_F(FileSystemSampleTest, EntriesNamingNoSampleLeaveTheTargetAlone) {
	bench.write_song("lib.it", { { 0, "one" }, { 98, "last" } });
	ASSERT_FALSE(fs.change_dir("lib.it"));
	EXPECT_TRUE(lists("99 - last"));

	Sample target;
	bench.fill(&target, "mine", 10, 7);
	// The id is kept so that a replaced sample is noticed even if its name stayed the same.
	Sample_ID kept = target.get_sample_id();
	// Each entry fails for its own reason: 00 would mean slot -1, 100 is past the last entry, then
	// come a sign, a missing hyphen, an unfilled slot, an empty text and a text without a number.
	for (const char *entry : { "00 - one", "100 - one", "-01 one", "01 one", "02 - empty", "", "x - one" }) {
		SCOPED_TRACE(entry);
		EXPECT_FALSE(fs.copy_sample(entry, &target));
		EXPECT_STREQ(target.get_name(), "mine");
		EXPECT_TRUE(target.get_sample_id() == kept);
	}
	// The same target accepts a valid entry afterwards, so the refusals came from the entries and
	// not from the target.
	EXPECT_TRUE(fs.copy_sample("99 - last", &target));
	EXPECT_STREQ(target.get_name(), "last");
}

TEST_F(FileSystemSampleTest, SeparatorsInSampleNamesDoNotMakeFolders) {
	bench.write_song("lib.it", { { 0, "drums/kick" }, { 1, "a\\b" } });
	ASSERT_FALSE(fs.change_dir("lib.it"));
	// Slash and backslash both become an underscore; otherwise a sample name could be read as a
	// path.
	EXPECT_EQ(listing(), (std::vector<std::string>{ "../", "01 - drums_kick", "02 - a_b" }));
}

TEST_F(FileSystemSampleTest, PreviewFollowsTheFileOrTheLibrarySample) {
	bench.write_wav("tone.wav", "tone", 30, 3);
	fs.load_preview_sample(text_of(bench.dir.file("tone.wav")));
	Sample_ID wav = sounded_preview(60);
	ASSERT_FALSE(wav.is_null());
	EXPECT_EQ(bench.store.get_size(wav), 30);
	EXPECT_EQ(bench.store.get_data(wav, 2), 302);

	// a file that does not load leaves no preview (and frees the last one)
	fs.load_preview_sample(text_of(bench.dir.file("missing.wav")));
	EXPECT_TRUE(sounded_preview(61).is_null());
	EXPECT_FALSE(bench.store.check(wav));

	bench.write_song("lib.it", { { 2, "three" } });
	ASSERT_FALSE(fs.change_dir("lib.it"));
	fs.load_preview_sample("03 - three");
	Sample_ID library = sounded_preview(62);
	ASSERT_FALSE(library.is_null());
	EXPECT_EQ(bench.store.get_data(library, 0), 300);
	// Entry 04 means slot 3, which holds nothing. The earlier preview has to be dropped rather
	// than go on sounding under the new name.
	fs.load_preview_sample("04 - nothing");
	EXPECT_TRUE(sounded_preview(63).is_null());

	// leaving the song frees its data: the preview is dropped with it
	fs.load_preview_sample("03 - three");
	ASSERT_FALSE(fs.change_dir(".."));
	EXPECT_FALSE(bench.store.check(library));
	EXPECT_TRUE(sounded_preview(64).is_null());
}

// Damaged songs: a cut or scrambled file is refused when it is not taken
// for a song, shows only ".." when its loader finds it corrupted, and else
// shows what the loader kept; nothing reads outside the file.
TEST_F(FileSystemSampleTest, DamagedSongsShowAnEmptyFolderOrWhatLoaded) {
	bench.write_song("good.it", { { 0, "one" }, { 1, "two" }, { 5, "six" } });
	bench.write_song("good.xm", { { 0, "one" }, { 1, "two" } });
	bench.write_s3m("good.s3m", { "one", "two", "three" });
	int entered_empty = 0;

	for (const char *source : { "good.it", "good.xm", "good.s3m" }) {
		std::string bytes = bench.bytes_of(source);
		std::vector<std::string> damaged;
		// The cuts run from a few header bytes to a file that lacks just its last 7 bytes, so
		// loading stops at different depths.
		for (size_t cut : { (size_t)4, (size_t)64, bytes.size() / 3, bytes.size() / 2, bytes.size() - 7 })
			damaged.push_back(bytes.substr(0, cut));
		std::string scrambled = bytes;
		// The first 32 bytes stay intact. From there each 13th byte is flipped, and XOR with a
		// nonzero value is sure to change it.
		for (size_t i = 0x20; i < scrambled.size(); i += 13)
			scrambled[i] = (char)(scrambled[i] ^ 0xA5);
		damaged.push_back(scrambled);
		std::string big_counts = bytes;
		for (size_t i = 0x20; i < 0x28 && i < big_counts.size(); i++)
			big_counts[i] = (char)0xFF;
		damaged.push_back(big_counts);

		// The sources all begin with "good", so index 4 is the dot and the extension keeps it, as
		// in ".it".
		std::string extension = std::string(source).substr(4);
		for (size_t d = 0; d < damaged.size(); d++) {
			SCOPED_TRACE(std::string(source) + " damage " + std::to_string(d));
			std::string name = "bad" + std::to_string(d) + extension;
			bench.dir.write(name, damaged[d]);
			Song reference;
			// The loader's own result for the same file is the yardstick, so no outcome has to be
			// fixed by hand for each kind of damage.
			int result = bench.core.formats.load_song(bench.dir.file(name).c_str(), &reference);

			bool failed = fs.change_dir(text_of(name));
			if (result != Loader::FILE_OK && result != Loader::FILE_CORRUPTED) {
				EXPECT_TRUE(failed);
				EXPECT_FALSE(fs.is_inside_song());
				continue;
			}
			ASSERT_FALSE(failed);
			ASSERT_TRUE(fs.is_inside_song());
			std::vector<std::string> entries = listing();
			ASSERT_FALSE(entries.empty());
			EXPECT_EQ(entries[0], "../");
			if (result == Loader::FILE_CORRUPTED) {
				EXPECT_EQ(entries.size(), 1u);
				entered_empty++;
			}
			for (size_t e = 1; e < entries.size(); e++) {
				Sample target;
				ASSERT_TRUE(fs.copy_sample(text_of(entries[e]), &target)) << entries[e];
				// The entry starts with the slot number plus one, so "03 - three" leads back to
				// slot 2 of the reference song.
				int slot = text_of(entries[e]).to_int() - 1;
				// The data is compared rather than the ids, because the file system and the
				// reference loaded the file separately.
				EXPECT_TRUE(bench.same_data(target.get_sample_id(), reference.get_sample(slot)->get_sample_id())) << entries[e];
			}
			ASSERT_FALSE(fs.change_dir(".."));
		}
	}
	// Guards against a test that passes without reaching the corrupted branch: at least one of the
	// 21 damaged files has to land there.
	EXPECT_GT(entered_empty, 0);
}
