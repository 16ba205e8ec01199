// Render mode: a song play that ends where the song would start to repeat.
#include "player/player.h"

#include "core/audio_lock.h"
#include "mixer/mixer.h"

namespace {

const int64_t USEC_PER_SECOND = 1000000;

} // namespace

void Player::set_render_mode(bool p_on) {
	AudioLock lock;
	render_mode = p_on;
	played_rows.clear();
	loop_states.clear();
	render_waiting_passes = NO_PASSES_COUNTED;
	render_tick_frame = 0;
	render_end_frame = -1;
}

void Player::render_play_started() {
	if (!render_mode) {
		return;
	}
	played_rows.clear();
	loop_states.clear();
	render_waiting_passes = NO_PASSES_COUNTED;
	render_tick_frame = 0;
	render_end_frame = -1;
	// a new interval makes the mixer run the first tick at once
	mixer->set_process_callback_interval(TICK_MICROSECONDS / (tempo > 0 ? tempo : 1));
}

void Player::render_row_read() {
	if (play_mode != PLAY_SONG) {
		return;
	}
	if (!played_rows.visit(order, row) && !render_new_pass()) {
		song_end = true;
	}
	if (loop_jumped) {
		// the last row jumped back by a pattern loop
		LoopStates::State state;
		state.order = order;
		state.row = row;
		for (int i = 0; i < Song::MAX_CHANNELS; i++) {
			state.loop_start_row[i] = (int16_t)channels[i].loop_start_row;
			state.loop_count[i] = channels[i].loop_count;
		}
		if (!loop_states.visit(state)) {
			song_end = true;
		}
	}
}

// A row played before, reached while a pattern loop whose start lay after
// its end row (later in its pattern, or beyond it) still waits for passes,
// plays on differently: the song goes round once more, as long as fewer
// passes wait each time.
bool Player::render_new_pass() {
	int waiting = 0;
	for (int i = 0; i < Song::MAX_CHANNELS; i++) {
		const Channel &c = channels[i];
		if (c.loop_went_on && c.loop_count > 0) {
			waiting += c.loop_count;
		}
	}
	if (waiting == 0 || waiting >= render_waiting_passes) {
		return false;
	}
	render_waiting_passes = waiting;
	played_rows.clear();
	played_rows.visit(order, row);
	return true;
}

void Player::render_loop_back(int p_from_row, int p_to_row) {
	// the loop plays these rows again on purpose
	if (!played_rows.forget_since(row_start.order, p_from_row)) {
		played_rows.forget(row_start.order, p_from_row, p_to_row);
	}
}

void Player::render_tick_done(int p_interval_usec) {
	if (song_end && render_end_frame < 0) {
		render_end_frame = render_tick_frame;
	}
	// the mixer's own rounding: whole frames, at least one per tick
	int64_t frames = (int64_t)p_interval_usec * mixer->get_mix_rate() / USEC_PER_SECOND;
	render_tick_frame += frames < 1 ? 1 : frames;
}
