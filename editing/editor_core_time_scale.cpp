/*
 * Stretches or squeezes the marked block in time. Rows are first turned into tick positions using
 * the speeds in force, then the block is emptied and its events are read back from a copy of the
 * pattern. TimeMap gives an event its new tick and finds the row holding it; what is left over
 * within the row becomes a note delay. Events that map outside the pattern are dropped.
 */
#include "editing/editor_core.h"

#include "song/pattern.h"
#include "song/song.h"

#include <cmath>
#include <vector>

namespace {

enum {
	MAX_DELAY_TICK = 15,
};

// cubic through (0, 0) and (1, 1) with slope a at 0 and b at 1, kept in 0..1
double time_curve(double p_a, double p_b, double p_t) {
	// The value is a*t + f*t^2 + g*t^3, with f and g solved from the end point and the end slope.
	// Slopes of 1 and 1 make both zero, which leaves a straight line.
	double f = 3.0 - 2.0 * p_a - p_b;
	double g = 1.0 - f - p_a;
	double v = p_t * (p_a + p_t * (f + p_t * g));
	if (v < 0.0)
		v = 0.0;
	if (v > 1.0)
		v = 1.0;
	return v;
}

// Borrows the tick table, which must outlive the map and hold rows + 1 ascending entries.
struct TimeMap {
	const std::vector<int> *ticks; // tick at which each row starts, one entry more than rows
	int rows;
	int begin_row;
	int end_row;
	double initial;
	double final;
	double total;
	bool use_curve; // total within 0.01..100
	int offset;

	// new row and tick of (row, tick); false when outside the pattern
	bool map(int p_row, int p_tick, int &r_row, int &r_tick) const {
		const std::vector<int> &t = *ticks;
		double f = (double)(t[p_row] + p_tick - t[begin_row]);
		if (use_curve) {
			double length = (double)(t[end_row + 1] - t[begin_row]);
			// The slopes are divided by total because the result is multiplied by total below.
			// With total 2 and initial 1 the curve starts at slope 0.5, and the block at an
			// effective 1.
			if (length > 0.0)
				f = time_curve(initial / total, final / total, f / length) * length;
		}
		double scaled = total * f;
		// Checked before the conversion, since turning a non-finite or far too large double into
		// an integer is undefined.
		if (!std::isfinite(scaled) || scaled > 1e9 || scaled < -1e9)
			return false;
		// halves round away from zero
		long long rounded = (long long)(scaled < 0.0 ? -std::floor(-scaled + 0.5) : std::floor(scaled + 0.5));
		// At speed 6, a block starting at row 4 (tick 24) and a straight total of 0.5 put row 5 at
		// 24 + 3 = 27, which is row 4, tick 3.
		long long n = (long long)offset + t[begin_row] + rounded;
		if (n < 0 || n >= t[rows])
			return false;
		// Finds the last row starting at or before n. The middle rounds up; rounding down would
		// loop forever once lo and hi are neighbours.
		int lo = 0, hi = rows - 1;
		while (lo < hi) {
			int mid = (lo + hi + 1) / 2;
			if (t[mid] <= n)
				lo = mid;
			else
				hi = mid - 1;
		}
		r_row = lo;
		long long tick = n - t[lo];
		r_tick = tick > MAX_DELAY_TICK ? MAX_DELAY_TICK : (int)tick;
		return true;
	}
};

bool has_note_or_instrument(const Note &p_note) {
	return p_note.note != Note::EMPTY || p_note.instrument != Note::NO_INSTRUMENT;
}

} // namespace

void EditorCore::block_time_scale(float p_initial, float p_final, float p_total, int p_offset) {
	push_undo_current(UNDO_TIME_SCALE); // always pushed
	int c0, c1, r0, r1;
	if (!block_active || block_begin_row > block_end_row || !get_block_rect(c0, c1, r0, r1))
		return;
	Pattern *pattern = get_current_pattern_ptr();
	if (!pattern)
		return;
	int rows = pattern->get_length();

	// The events are read from this copy because the block itself is cleared before they are
	// placed.
	Pattern source;
	pattern->copy_to(source);

	std::vector<int> ticks(rows + 1);
	int speed = song->get_speed();
	if (speed < 1)
		speed = 1;
	ticks[0] = 0;
	// Speed changes count from row 0, but just those in the block's channels. If a row has
	// several, the rightmost one wins.
	for (int r = 0; r < rows; r++) {
		for (int c = c0; c <= c1; c++) {
			Note n = source.get_note((uint8_t)c, (uint16_t)r);
			if (n.command == CMD_A && n.parameter != 0)
				speed = n.parameter;
		}
		ticks[r + 1] = ticks[r] + speed;
	}

	for (int c = c0; c <= c1; c++) {
		for (int r = r0; r <= r1; r++)
			set_cell(c, r, Note());
	}

	TimeMap map;
	map.ticks = &ticks;
	map.rows = rows;
	map.begin_row = r0;
	map.end_row = r1;
	map.initial = p_initial;
	map.final = p_final;
	map.total = p_total;
	// compared as given: 0.01f lies just below the double 0.01
	map.use_curve = p_total >= 0.01f && p_total <= 100.0f;
	map.offset = p_offset;

	for (int c = c0; c <= c1; c++) {
		int last_s = 255;
		// Starts above the block so that last_s is already right when the block's first row
		// repeats an earlier S command.
		for (int i = 0; i <= r1; i++) {
			Note src = source.get_note((uint8_t)c, (uint16_t)i);
			int delay = 0;
			if (src.command == CMD_S) {
				int p = src.parameter == 255 ? last_s : src.parameter;
				last_s = p;
				// The low digit is the delay in ticks, with 0 taken as 1: 0xD3 gives 3 and 0xD0
				// gives 1.
				if (p >= 0xD0 && p <= 0xDF)
					delay = (p & 15) ? (p & 15) : 1;
			}
			if (i < r0 || src.is_empty())
				continue;

			int new_row, new_tick;
			if (!map.map(i, delay, new_row, new_tick))
				continue;

			// Read afresh, as an earlier event may have landed on the same row.
			Note target = get_cell(c, new_row);
			bool made_delay = false;
			// The old delay is already part of the new position, so keeping it would count it
			// twice.
			if (!has_note_or_instrument(src) || new_tick == 0) {
				if (delay > 0) {
					src.command = CMD_NONE;
					src.parameter = 0;
				}
			} else {
				src.command = CMD_S;
				src.parameter = (uint8_t)(0xD0 + new_tick);
				made_delay = true;
			}
			bool took_note = false;
			if (!has_note_or_instrument(target)) {
				target.note = src.note;
				target.instrument = src.instrument;
				took_note = true;
			}
			target.volume = src.volume;
			// A new delay belongs to its note, so it replaces the target's command when that note
			// is taken and is dropped otherwise. Other commands just fill an empty slot.
			if (took_note && made_delay) {
				target.command = src.command;
				target.parameter = src.parameter;
			} else if (target.command == CMD_NONE && src.command != CMD_NONE && !made_delay) {
				target.command = src.command;
				target.parameter = src.parameter;
			}
			set_cell(c, new_row, target);
		}
	}
}
