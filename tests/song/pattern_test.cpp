/*
 * Checks Pattern as a sparse grid of 64 columns by reading cells back and by watching two side
 * effects: the byte total of a memory pool and the lock count of a fake sound driver. Every test
 * gets a fresh pool before it makes a pattern, so a total can be compared exactly with a number of
 * events. Edits go through set_note, which returns true on refusal, and an empty note passed to it
 * means erase.
 */
#include "core/audio_lock.h"
#include "core/sound_driver_manager.h"
#include "drivers/mempool_malloc.h"
#include "song/pattern.h"
#include "tests/fake_sound_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

// The pool outlives the test body, so patterns declared in a test give their blocks back while it
// still exists.
struct PatternTest : ::testing::Test {
	std::unique_ptr<MemPool_Malloc> pool{ new MemPool_Malloc };
};

template <class F>
std::string capture(F p_func) {
	// GoogleTest allows one stdout capture at a time, so p_func must not call capture itself. The
	// flush moves text still in the stdio buffer into the returned string.
	testing::internal::CaptureStdout();
	p_func();
	fflush(stdout);
	return testing::internal::GetCapturedStdout();
}

Note make_note(int p_seed) {
	// The first field stays within 0..119, so the result is never an empty note, which would erase
	// instead of write. Seed 1000 gives 40, 10, 148, 12 and 232.
	return Note(p_seed % 120, p_seed % 99, p_seed % 213, p_seed % 26, p_seed & 0xFF);
}

// Random inserts, overwrites and erases checked cell by cell against a map.
TEST_F(PatternTest, RandomEditsMatchModel) {
	Pattern p;
	p.set_length(200);
	// Keyed by row * 64 + col. An erased cell has no key, so the map's size equals the number of
	// events the pattern should hold.
	std::map<int, Note> model;
	// The fixed seed repeats the same edits on every run, so a failure can be reproduced.
	std::mt19937 rng(1234);
	for (int step = 0; step < 3000; step++) {
		int col = rng() % 64;
		int row = rng() % 200;
		bool erase = rng() % 3 == 0;
		Note n = erase ? Note() : make_note(rng() % 100000);
		ASSERT_FALSE(p.set_note(col, row, n));
		if (erase)
			model.erase(row * 64 + col);
		else
			model[row * 64 + col] = n;
	}
	for (int row = 0; row < 200; row++) {
		for (int col = 0; col < 64; col++) {
			auto it = model.find(row * 64 + col);
			Note expect = it == model.end() ? Note() : it->second;
			ASSERT_EQ(p.get_note(col, row), expect) << "row " << row << " col " << col;
		}
	}
	// Rounds the event count up to a multiple of 16: 17 events give (17 + 15) / 16 * 16 = 32.
	EXPECT_EQ(pool->get_total_mem(), (int)(((model.size() + 15) / 16) * 16 * sizeof(Event)));
}

TEST_F(PatternTest, EventsWrittenBackwardsReadBackInOrder) {
	Pattern p;
	// Each new cell precedes all cells written so far in row-then-column order. Columns 63, 54,
	// ... 0 make 8 events in a row, 512 in total.
	for (int row = 63; row >= 0; row--)
		for (int col = 63; col >= 0; col -= 9)
			ASSERT_FALSE(p.set_note(col, row, Note(row, col)));
	for (int row = 0; row < 64; row++) {
		for (int col = 0; col < 64; col++) {
			Note expect = (63 - col) % 9 == 0 ? Note(row, col) : Note();
			ASSERT_EQ(p.get_note(col, row), expect);
		}
	}
}

TEST_F(PatternTest, BlockGrowsAndShrinksInStepsOf16) {
	Pattern p;
	EXPECT_TRUE(p.is_empty());
	for (int i = 0; i < 16; i++)
		p.set_note(i, 0, Note(60));
	EXPECT_EQ(pool->get_total_mem(), (int)(16 * sizeof(Event)));
	// The 17th event passes the first step of 16, and erasing it must give the second step back at
	// once.
	p.set_note(0, 1, Note(61));
	EXPECT_EQ(pool->get_total_mem(), (int)(32 * sizeof(Event)));
	p.set_note(0, 1, Note());
	EXPECT_EQ(pool->get_total_mem(), (int)(16 * sizeof(Event)));
	// Leaves only column 0 filled, so the pattern is not empty until the last erase, which frees
	// the whole block.
	for (int i = 15; i > 0; i--)
		p.set_note(i, 0, Note());
	EXPECT_FALSE(p.is_empty());
	p.set_note(0, 0, Note());
	EXPECT_TRUE(p.is_empty());
	EXPECT_EQ(pool->get_total_mem(), 0);
}

TEST_F(PatternTest, EmptyNoteErasesAndParameterOnlyIsNotEmpty) {
	Pattern p;
	// Erasing a cell that holds nothing succeeds and prints nothing.
	std::string out = capture([&] { EXPECT_FALSE(p.set_note(3, 4, Note())); });
	EXPECT_EQ(out, "");
	EXPECT_TRUE(p.is_empty());

	Note param_only(255, 255, 255, 255, 1);
	EXPECT_FALSE(param_only.is_empty());
	EXPECT_FALSE(p.set_note(3, 4, param_only));
	EXPECT_EQ(p.get_note(3, 4), param_only);
	EXPECT_FALSE(p.is_empty());

	// overwrite keeps one event
	EXPECT_FALSE(p.set_note(3, 4, Note(Note::OFF)));
	EXPECT_EQ(p.get_note(3, 4), Note(Note::OFF));
	// A single erase has to empty the pattern, which it could not if the overwrite had added a
	// second event.
	EXPECT_FALSE(p.set_note(3, 4, Note()));
	EXPECT_TRUE(p.is_empty());
	EXPECT_EQ(p.get_note(3, 4), Note());
}

TEST_F(PatternTest, SetLengthDropsRowsForGood) {
	Pattern p;
	p.set_note(5, 10, Note(1));
	p.set_note(63, 31, Note(2));
	p.set_note(0, 32, Note(3));
	p.set_note(7, 40, Note(4));
	// Rows 32 and up are dropped, so the cell at column 63, row 31 is the last one that survives.
	// Growing back to 64 must not bring the others back.
	p.set_length(32);
	EXPECT_EQ(p.get_length(), 32);
	EXPECT_EQ(p.get_note(5, 10), Note(1));
	EXPECT_EQ(p.get_note(63, 31), Note(2));
	p.set_length(64);
	EXPECT_EQ(p.get_note(0, 32), Note());
	EXPECT_EQ(p.get_note(7, 40), Note());
	EXPECT_EQ(pool->get_total_mem(), (int)(16 * sizeof(Event)));

	p.set_length(0);
	EXPECT_EQ(p.get_length(), 64);

	// dropping every row frees the block
	p.set_length(5);
	EXPECT_TRUE(p.is_empty());
	EXPECT_EQ(p.get_length(), 5);
}

TEST_F(PatternTest, LengthLimitedToAddressableRows) {
	Pattern p;
	p.set_note(0, 0, Note(1));
	std::string out = capture([&] { p.set_length(1025); });
	EXPECT_NE(out.find("COND FAILED: p_rows>MAX_LENGTH"), std::string::npos) << out;
	EXPECT_EQ(p.get_length(), 64);

	// With 1024 rows the last cell is 1023 * 64 + 63 = 65535, the largest number 16 bits hold.
	p.set_length(1024);
	EXPECT_EQ(p.get_length(), 1024);
	EXPECT_FALSE(p.set_note(63, 1023, Note(9)));
	EXPECT_EQ(p.get_note(63, 1023), Note(9));
	EXPECT_EQ(p.get_note(0, 0), Note(1));
	p.set_length(1023);
	EXPECT_EQ(p.get_note(0, 0), Note(1));
	p.set_length(1024);
	EXPECT_EQ(p.get_note(63, 1023), Note());
}

TEST_F(PatternTest, ClearRestoresDefaultLength) {
	Pattern p;
	p.set_length(128);
	p.set_note(1, 100, Note(5));
	p.clear();
	EXPECT_EQ(p.get_length(), 64);
	EXPECT_TRUE(p.is_empty());
	EXPECT_EQ(pool->get_total_mem(), 0);
}

TEST_F(PatternTest, OutOfGridCellsAreRefused) {
	Pattern p;
	p.set_length(32);
	p.set_note(0, 0, Note(1));
	struct Case {
		int col, row;
		const char *cond;
	} cases[] = {
		{ 64, 0, "p_column>=WIDTH" },
		{ 255, 0, "p_column>=WIDTH" },
		{ 0, 32, "p_row>=length" },
		{ 0, 65535, "p_row>=length" },
	};
	// Each bad cell is tried for reading, which yields an empty note, and for writing, which
	// returns true. The report must name the condition that failed.
	for (const Case &c : cases) {
		Note got;
		std::string out = capture([&] { got = p.get_note(c.col, c.row); });
		EXPECT_EQ(got, Note());
		EXPECT_NE(out.find(std::string("COND FAILED: ") + c.cond), std::string::npos) << out;
		bool failed = false;
		out = capture([&] { failed = p.set_note(c.col, c.row, Note(7)); });
		EXPECT_TRUE(failed);
		EXPECT_NE(out.find(std::string("COND FAILED: ") + c.cond), std::string::npos) << out;
	}
	EXPECT_EQ(p.get_note(0, 0), Note(1));
	EXPECT_EQ(pool->get_total_mem(), (int)(16 * sizeof(Event)));
}

TEST_F(PatternTest, CopyToMakesIndependentCopy) {
	Pattern a, b;
	a.set_length(100);
	a.set_note(2, 99, Note(10, 1, 64, 3, 0x20));
	a.set_note(0, 0, Note(11));
	b.set_note(5, 5, Note(12));

	a.copy_to(b);
	EXPECT_EQ(b.get_length(), 100);
	EXPECT_EQ(b.get_note(2, 99), Note(10, 1, 64, 3, 0x20));
	EXPECT_EQ(b.get_note(0, 0), Note(11));
	EXPECT_EQ(b.get_note(5, 5), Note());

	b.set_note(0, 0, Note());
	b.set_note(1, 1, Note(13));
	EXPECT_EQ(a.get_note(0, 0), Note(11));
	EXPECT_EQ(a.get_note(1, 1), Note());

	// copying an empty pattern leaves the destination empty with its length
	Pattern empty;
	empty.set_length(16);
	empty.copy_to(b);
	EXPECT_TRUE(b.is_empty());
	EXPECT_EQ(b.get_length(), 16);

	// copying onto itself keeps the contents
	a.copy_to(a);
	EXPECT_EQ(a.get_length(), 100);
	EXPECT_EQ(a.get_note(2, 99), Note(10, 1, 64, 3, 0x20));
}

TEST_F(PatternTest, ChangesTakeTheAudioLockAndReleaseIt) {
	FakeSoundDriver driver;
	SoundDriverManager::register_driver(&driver);
	Pattern p, q;
	// Zeroed after both patterns exist, so only the calls below are counted.
	driver.device_locks = 0;

	p.set_note(0, 0, Note(1));
	EXPECT_EQ(driver.device_locks, 1);
	p.set_length(32);
	EXPECT_EQ(driver.device_locks, 2);
	p.copy_to(q);
	EXPECT_GE(driver.device_locks, 3);
	int before = driver.device_locks;
	p.get_note(0, 0);
	EXPECT_EQ(driver.device_locks, before);
	// A refused edit must also leave the lock released, which the final level of 0 confirms.
	capture([&] { p.set_note(0, 40, Note(1)); });
	p.set_note(0, 0, Note());
	p.clear();
	EXPECT_EQ(driver.level, 0);
}

} // namespace
