// Render mode: a song play that ends where the song would start to repeat.
#include "player/player.h"

#include "core/audio_lock.h"

void Player::set_render_mode(bool p_on) {
	AudioLock lock;
	render_mode = p_on;
	played_rows.clear();
}

void Player::render_play_started() {
	if (render_mode) {
		played_rows.clear();
	}
}

void Player::render_row_read() {
	if (play_mode == PLAY_SONG && !played_rows.visit(order, row)) {
		song_end = true;
	}
}

void Player::render_loop_back(int p_from_row, int p_to_row) {
	// the loop plays these rows again on purpose
	played_rows.forget(row_start.order, p_from_row, p_to_row);
}
