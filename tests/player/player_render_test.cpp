#include "tests/player/player_fixture.h"

#include "player/played_rows.h"

namespace {

const int SPEED = 6; // the song's default speed

class PlayerRender : public PlayerFixture {
protected:
	void SetUp() override {
		PlayerFixture::SetUp();
		player->set_render_mode(true);
	}
	void effect(int p_pattern, int p_channel, int p_row, char p_letter, int p_parameter) {
		set_cell(p_pattern, p_channel, p_row, Note(Note::EMPTY, 255, 255, cmd(p_letter), (uint8_t)p_parameter));
	}
	// the tick (counted from 1) at which the song end is first reported,
	// 0 when it is not within p_limit ticks
	int ticks_to_end(int p_limit = 6000) {
		player->play_song();
		for (int t = 1; t <= p_limit; t++) {
			run_ticks(1);
			if (player->song_end_reached()) {
				return t;
			}
		}
		return 0;
	}
	// the tick that reads the row after p_rows rows of SPEED ticks
	static int after_rows(int p_rows) { return p_rows * SPEED + 1; }
};

} // namespace

TEST(PlayedRows, VisitForgetAndOutsidePositions) {
	PlayedRows rows;
	EXPECT_TRUE(rows.visit(3, 10));
	EXPECT_FALSE(rows.visit(3, 10));
	EXPECT_TRUE(rows.was_played(3, 10));
	EXPECT_TRUE(rows.visit(4, 10)); // same row, other order
	EXPECT_TRUE(rows.visit(Song::MAX_ORDERS - 1, Pattern::MAX_LENGTH - 1));
	EXPECT_FALSE(rows.visit(Song::MAX_ORDERS - 1, Pattern::MAX_LENGTH - 1));
	rows.visit(3, 11);
	rows.visit(3, 12);
	rows.forget(3, 11, 12);
	EXPECT_TRUE(rows.was_played(3, 10));
	EXPECT_FALSE(rows.was_played(3, 11));
	EXPECT_FALSE(rows.was_played(3, 12));
	rows.forget(3, -5, Pattern::MAX_LENGTH + 5); // clipped
	EXPECT_FALSE(rows.was_played(3, 10));
	// outside the song: never marked, never a repeat
	EXPECT_TRUE(rows.visit(-1, 0));
	EXPECT_TRUE(rows.visit(-1, 0));
	EXPECT_TRUE(rows.visit(0, Pattern::MAX_LENGTH));
	EXPECT_TRUE(rows.visit(0, Pattern::MAX_LENGTH));
	rows.clear();
	EXPECT_FALSE(rows.was_played(Song::MAX_ORDERS - 1, Pattern::MAX_LENGTH - 1));
}

TEST(PlayedRows, ForgetSinceALoopStart) {
	PlayedRows rows;
	rows.visit(0, 0);
	rows.visit(0, 1);
	rows.visit(1, 0);
	rows.visit(0, 4);
	EXPECT_FALSE(rows.forget_since(2, 0)); // never marked: nothing forgotten
	EXPECT_TRUE(rows.was_played(1, 0));
	EXPECT_TRUE(rows.forget_since(0, 1));
	EXPECT_TRUE(rows.was_played(0, 0));
	EXPECT_FALSE(rows.was_played(0, 1));
	EXPECT_FALSE(rows.was_played(1, 0));
	EXPECT_FALSE(rows.was_played(0, 4));
	// marks beyond the kept history: forget_since gives up
	rows.clear();
	for (int i = 0; i <= PlayedRows::HISTORY; i++) {
		rows.visit(i / Pattern::MAX_LENGTH, i % Pattern::MAX_LENGTH);
	}
	EXPECT_FALSE(rows.forget_since(0, 5));
	EXPECT_TRUE(rows.was_played(0, 5));
}

TEST_F(PlayerRender, JumpBackToFirstOrderEndsWhereTheSongRepeats) {
	song->set_order(0, 0);
	song->set_order(1, 1);
	song->get_pattern(0)->set_length(2);
	song->get_pattern(1)->set_length(4);
	effect(1, 0, 2, 'B', 0);
	// rows o0:0,1 o1:0,1,2; reading o0:0 again is the end, play goes on
	EXPECT_EQ(ticks_to_end(), after_rows(5));
	EXPECT_EQ(player->get_play_mode(), Player::PLAY_SONG);
	EXPECT_EQ(player->get_current_order(), 0);
	// live play of the same song loops without an end
	player->set_render_mode(false);
	EXPECT_EQ(ticks_to_end(), 0);
	// a new render play starts with no played rows
	player->set_render_mode(true);
	EXPECT_EQ(ticks_to_end(), after_rows(5));
	EXPECT_EQ(ticks_to_end(), after_rows(5));
}

TEST_F(PlayerRender, JumpForwardSkipsOrdersAndEndsAtTheWrap) {
	song->set_order(0, 0);
	song->set_order(1, 1);
	song->set_order(2, 2);
	for (int p = 0; p < 3; p++) {
		song->get_pattern(p)->set_length(2);
	}
	effect(0, 0, 0, 'B', 2);
	// o0:0 then o2:0,1, wrap onto o0:0
	EXPECT_EQ(ticks_to_end(), after_rows(3));
}

TEST_F(PlayerRender, BreakIntoRowsNotPlayedYetGoesOn) {
	song->set_order(0, 0);
	song->set_order(1, 1);
	song->get_pattern(0)->set_length(4);
	song->get_pattern(1)->set_length(4);
	effect(0, 0, 1, 'C', 0);
	effect(1, 0, 2, 'C', 2);
	// o0:0,1 o1:0,1,2 (the break wraps to o0:2, not played yet) o0:2,3;
	// then o1:0 repeats
	EXPECT_EQ(ticks_to_end(), after_rows(7));
	EXPECT_EQ(player->get_current_order(), 1);
	EXPECT_EQ(player->get_current_row(), 1); // o1:0 was read
	// live play ends at the wrap of the break
	player->set_render_mode(false);
	EXPECT_EQ(ticks_to_end(), after_rows(5));
}

TEST_F(PlayerRender, BreakIntoPlayedRowsEnds) {
	song->set_order(0, 0);
	song->set_order(1, 1);
	song->get_pattern(0)->set_length(4);
	song->get_pattern(1)->set_length(4);
	effect(1, 0, 1, 'C', 2);
	// o0:0..3 o1:0,1, then o0:2 again
	EXPECT_EQ(ticks_to_end(), after_rows(6));
	EXPECT_EQ(player->get_current_row(), 3); // o0:2 was read
}

TEST_F(PlayerRender, PatternLoopRepeatsRowsWithoutEnding) {
	song->set_order(0, 0);
	song->set_order(1, 1);
	song->get_pattern(0)->set_length(4);
	song->get_pattern(1)->set_length(2);
	effect(0, 0, 1, 'S', 0xB0);
	effect(0, 0, 2, 'S', 0xB2);
	// o0:0, (1,2) three times, 3, o1:0,1, wrap onto o0:0
	EXPECT_EQ(ticks_to_end(), after_rows(10));
	// a jump back after the loop ends the song at the repeat of its start
	effect(1, 1, 1, 'B', 0);
	EXPECT_EQ(ticks_to_end(), after_rows(10));
	// a loop on the very first rows: the jump back lands on rows the last
	// pass of the loop played
	effect(0, 0, 1, 'S', 0);
	effect(0, 0, 0, 'S', 0xB0);
	effect(0, 0, 2, 'S', 0xB1);
	// (0,1,2) twice, 3, o1:0,1
	EXPECT_EQ(ticks_to_end(), after_rows(9));
}

TEST_F(PlayerRender, LoopsThatRepeatEachOtherEnd) {
	// channels 0 and 1 loop rows 0..1, channels 0 and 2 rows ..2: after a
	// finished loop a channel's start moves on, and the two loops of rows
	// 0..1 take turns for ever. Rows: 0 1 0 1 2 0 1 0 1 0 1, then the
	// loops jump back into the state they had after the eighth row.
	song->set_order(0, 0);
	song->get_pattern(0)->set_length(32);
	for (int ch = 0; ch < 3; ch++) {
		effect(0, ch, 0, 'S', 0xB0);
	}
	effect(0, 0, 1, 'S', 0xB1);
	effect(0, 1, 1, 'S', 0xB1);
	effect(0, 0, 2, 'S', 0xB1);
	effect(0, 2, 2, 'S', 0xB1);
	EXPECT_EQ(ticks_to_end(), after_rows(11));
	EXPECT_EQ(player->get_current_row(), 1); // row 0 read, row 1 next
	// live play loops on
	player->set_render_mode(false);
	EXPECT_EQ(ticks_to_end(), 0);
}

TEST_F(PlayerRender, LoopForgetsRowsItsBreaksLedTo) {
	// o0: r0 loop start, r3 break to o1, r5 loop once; o1: r0 jumps back to
	// o0 r4. Rows: o0 0-3, o1 0, o0 4 5, o0 0-3, o1 0, o0 4-7; the end of
	// o0 leads to o1 r0, played already
	song->set_order(0, 0);
	song->set_order(1, 1);
	song->get_pattern(0)->set_length(8);
	song->get_pattern(1)->set_length(4);
	effect(0, 0, 0, 'S', 0xB0);
	effect(0, 0, 3, 'C', 0);
	effect(0, 0, 5, 'S', 0xB1);
	effect(1, 0, 0, 'B', 0);
	effect(1, 1, 0, 'C', 4);
	EXPECT_EQ(ticks_to_end(), after_rows(16));
	EXPECT_EQ(player->get_current_order(), 1);
}

TEST_F(PlayerRender, LoopOnTheLastRowOfTheSong) {
	song->set_order(0, 0);
	song->set_order(1, 1);
	song->get_pattern(0)->set_length(2);
	song->get_pattern(1)->set_length(4);
	effect(1, 0, 0, 'S', 0xB0);
	effect(1, 0, 3, 'S', 0xB1);
	// o0:0,1, o1:0..3 twice, wrap
	EXPECT_EQ(ticks_to_end(), after_rows(10));
}

TEST_F(PlayerRender, SongThatNeverRepeatsPlaysEveryOrder) {
	// the same pattern at two orders is no repeat
	song->set_order(0, 0);
	song->set_order(1, 0);
	song->set_order(2, 254);
	song->set_order(3, 1);
	song->get_pattern(0)->set_length(3);
	song->get_pattern(1)->set_length(5);
	EXPECT_EQ(ticks_to_end(), after_rows(3 + 3 + 5));
	// with an end marker before the last order the list wraps after the second
	song->set_order(2, 255);
	EXPECT_EQ(ticks_to_end(), after_rows(3 + 3));
}

TEST_F(PlayerRender, PatternPlayIsUntouched) {
	song->get_pattern(0)->set_length(2);
	player->play_pattern(0);
	run_ticks(SPEED * 10);
	EXPECT_FALSE(player->song_end_reached());
	EXPECT_EQ(player->get_play_mode(), Player::PLAY_PATTERN);
}

TEST_F(PlayerRender, LoopStartAfterItsEndRow) {
	// o0 (8 rows) sets the loop start; o1 (4 rows) loops at row 2; o2 has
	// 4 rows. A start beyond o1 goes on at o2:0 at once, a start at o1:3
	// there. The loop still waits for its passes when the list wraps, so
	// the song goes round again until they are done.
	struct Case {
		const char *name;
		int start_row, passes;
		int rows; // to the end
	} cases[] = {
		// o0 o1:0-2 o2, then o0 o1:0-3 o2
		{ "beyond, once", 6, 1, 15 + 16 },
		// another pass that jumps, then the last one
		{ "beyond, twice", 6, 2, 15 + 15 + 16 },
		// o0 o1:0-2 o1:3 o2, then the same without the jump
		{ "later in the pattern, once", 3, 1, 16 + 16 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		song->clear(true, false, false, false);
		for (int o = 0; o < 3; o++) {
			song->set_order(o, (uint8_t)o);
			song->get_pattern(o)->set_length(o == 0 ? 8 : 4);
		}
		effect(0, 0, c.start_row, 'S', 0xB0);
		effect(1, 0, 2, 'S', (uint8_t)(0xB0 | c.passes));
		EXPECT_EQ(ticks_to_end(), after_rows(c.rows));
	}
	// in play, the row after the loop's end is o2:0 (with the start beyond
	// o1), not an empty row of o1
	player->set_render_mode(false);
	song->clear(true, false, false, false);
	for (int o = 0; o < 3; o++) {
		song->set_order(o, (uint8_t)o);
		song->get_pattern(o)->set_length(o == 0 ? 8 : 4);
	}
	effect(0, 0, 6, 'S', 0xB0);
	effect(1, 0, 2, 'S', 0xB1);
	player->play_song();
	run_ticks(after_rows(8 + 3));
	EXPECT_EQ(player->get_current_order(), 2);
	EXPECT_EQ(player->get_current_row(), 1); // o2:0 was read
}
