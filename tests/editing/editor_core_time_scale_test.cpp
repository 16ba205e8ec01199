#include "tests/editing/editor_core_fixture.h"

#include <cmath>

static const int S = 18; // command S
static const int A = 0; // command A

TEST_F(EditorCoreTest, TimeScaleLinearStretchByTwo) {
	set(0, 1, Note(60, 0, 30));
	set(1, 1, Note(62, 0, 255, S, 0xD3));
	block(0, 0, 1, 7);
	ed->block_time_scale(2, 2, 2, 0);
	EXPECT_TRUE(cell(0, 1).is_empty());
	EXPECT_EQ(cell(0, 2), Note(60, 0, 30)); // tick 12: row 2, no delay
	EXPECT_TRUE(cell(1, 1).is_empty());
	EXPECT_EQ(cell(1, 3), Note(62, 0)); // tick 18 is row 3 at tick 0: the S command goes
	EXPECT_EQ(ed->get_undo_op(0), EditorCore::UNDO_TIME_SCALE);
}

TEST_F(EditorCoreTest, TimeScaleHalfMakesNoteDelays) {
	set(0, 1, Note(60, 0));
	set(0, 3, Note(64, 255, 20)); // tick 18 -> 9: row 1 tick 3
	set(0, 4, Note(255, 255, 40)); // no note: tick 24 -> 12, row 2, no delay
	block(0, 0, 0, 7);
	ed->block_time_scale(0.5f, 0.5f, 0.5f, 0);
	EXPECT_EQ(text(0, 0), "C-5 01 .. SD3");
	EXPECT_EQ(text(0, 1), "E-5 .. 20 SD3");
	EXPECT_EQ(text(0, 2), "... .. 40 .00");
	EXPECT_EQ(text(0, 3), "... .. .. .00");
	EXPECT_EQ(text(0, 4), "... .. .. .00");

	// a delay past 15 ticks is held at 15
	for (int r = 0; r < 8; r++)
		set(0, r, Note());
	song->set_speed(32);
	set(0, 1, Note(60, 0));
	ed->block_time_scale(0.5f, 0.5f, 0.5f, 0);
	EXPECT_EQ(text(0, 0), "C-5 01 .. SDF");
}

TEST_F(EditorCoreTest, TimeScaleIdentityKeepsDelaysAndUsesSpeedChanges) {
	set(0, 0, Note(255, 255, 255, A, 3)); // speed 3 from row 0 on
	set(1, 1, Note(60, 0, 255, S, 0xD2));
	set(1, 2, Note(61, 0, 255, cmd('H'), 0x44));
	block(1, 0, 1, 7);
	ed->block_time_scale(1, 1, 1, 0);
	EXPECT_EQ(text(1, 1), "C-5 01 .. SD2");
	EXPECT_EQ(text(1, 2), "C#5 01 .. H44");

	// the speed command lies outside the block's channels: speed stays 6,
	// and an offset of 6 ticks moves everything one row down
	ed->block_time_scale(1, 1, 1, 6);
	EXPECT_EQ(text(1, 1), "... .. .. .00");
	EXPECT_EQ(text(1, 2), "C-5 01 .. SD2");
	EXPECT_EQ(text(1, 3), "C#5 01 .. H44");

	// with the speed command inside the block's channels ticks are 3 a row
	for (int r = 0; r < 8; r++)
		set(1, r, Note());
	set(1, 0, Note(255, 255, 255, A, 3));
	set(1, 1, Note(60, 0));
	block(1, 0, 1, 7);
	ed->block_time_scale(2, 2, 2, 0); // tick 3 -> 6: row 2
	EXPECT_EQ(text(1, 0), "... .. .. A03");
	EXPECT_EQ(text(1, 2), "C-5 01 .. .00");
	EXPECT_EQ(text(1, 1), "... .. .. .00");
}

TEST_F(EditorCoreTest, TimeScaleCurve) {
	// initial 0, final 2, total 1: curve t^2 over the 48 ticks of rows 0..7
	set(0, 2, Note(50, 0)); // t 0.25 -> 3 ticks: row 0 tick 3
	set(0, 4, Note(52, 0)); // t 0.5 -> 12: row 2
	set(0, 6, Note(54, 0)); // t 0.75 -> 27: row 4 tick 3
	block(0, 0, 0, 7);
	ed->block_time_scale(0, 2, 1, 0);
	EXPECT_EQ(text(0, 0), "D-4 01 .. SD3");
	EXPECT_EQ(text(0, 2), "E-4 01 .. .00");
	EXPECT_EQ(text(0, 4), "F#4 01 .. SD3");
	EXPECT_EQ(text(0, 6), "... .. .. .00");
}

TEST_F(EditorCoreTest, TimeScaleMergesAndDrops) {
	// a moved event lands on a cell below the block that holds a note
	set(0, 3, Note(60, 1, 40, cmd('H'), 0x11));
	set(0, 4, Note(70, 2));
	// the last S parameter (S00 = 255 stands for it) comes from above the block
	set(1, 0, Note(255, 255, 255, S, 0xD3));
	set(1, 2, Note(65, 0, 255, S, 255));
	block(0, 2, 1, 3);
	ed->block_time_scale(1, 1, 1, 0);
	EXPECT_EQ(text(1, 0), "... .. .. SD3"); // above the block: only read
	EXPECT_EQ(text(1, 2), "F-5 01 .. SD3");

	ed->block_time_scale(2, 2, 2, 0); // row 3: 6 ticks into the block -> 12 + 12, row 4
	EXPECT_EQ(text(0, 4), "A#5 03 40 H11"); // note kept, volume and command taken
	EXPECT_TRUE(cell(0, 3).is_empty());

	// moved past the pattern end: dropped
	for (int r = 0; r < 64; r++)
		set(2, r, Note());
	set(2, 40, Note(60, 0));
	set(2, 10, Note(61, 0));
	block(2, 0, 2, 63);
	ed->block_time_scale(2, 2, 2, 0);
	EXPECT_EQ(cell(2, 20).note, 61);
	for (int r = 0; r < 64; r++) {
		if (r != 20) {
			EXPECT_TRUE(cell(2, r).is_empty()) << r;
		}
	}
	// a negative offset moves events before the pattern start: dropped
	ed->block_time_scale(1, 1, 1, -200);
	EXPECT_TRUE(cell(2, 20).is_empty());
}

TEST_F(EditorCoreTest, TimeScaleWithoutBlockOnlyPushes) {
	set(0, 1, Note(60));
	ed->block_time_scale(2, 2, 2, 0);
	ed->block_time_scale(2, 2, 2, 0);
	EXPECT_EQ(cell(0, 1).note, 60);
	EXPECT_EQ(ed->get_undo_count(), 2);
	// wild factors do not crash and drop what leaves the pattern
	block(0, 0, 0, 63);
	ed->block_time_scale(1e30f, 1e30f, 1e30f, 0);
	ed->block_time_scale(-5, 3, 1000, 7);
	ed->block_time_scale(0, 0, 0, 0);
	ed->block_time_scale(std::nanf(""), 1, 1, 0);
	EXPECT_EQ(pat()->get_length(), 64);
}

TEST_F(EditorCoreTest, TimeScaleCurveAtSmallestTotal) {
	// rows 0..63 at speed 6: 384 ticks; an event half-way (tick 192).
	// initial 0.03, final 0.01, total 0.01: slopes 3 and 1, so the curve
	// gives 0.75 and the event goes to round(0.01 * 288) = tick 3 (SD3);
	// without the curve it would land on tick 2.
	set(0, 32, Note(60, 0));
	block(0, 0, 0, 63);
	ed->block_time_scale(0.03f, 0.01f, 0.01f, 0);
	EXPECT_EQ(text(0, 0), "C-5 01 .. SD3");
	EXPECT_TRUE(cell(0, 32).is_empty());
}
