/*
 * Turns a stereo integer signal into an echo tail and adds it to an output buffer. A changed
 * preset or rate leads to rebuild(), which copies a table row, scales its tap positions to frames
 * and clears the delay line; process() then runs over that line and returns at once while there is
 * none. Between calls the tail lives in the line, the four filter states and the cursor, so
 * consecutive chunks join without a seam. Once the line and states are all zero, silent chunks
 * take a short path.
 */
#include "mixer/mixer_soft_reverb.h"

#include "core/error_macros.h"

#include <string.h>

// Rows: presets. Entry 0 is a work size the reverb does not use, 1..10 are Q15
// gains, 11..34 tap positions in units of 8 frames at 44100 Hz.
const int32_t Mixer_Soft_Reverb::preset_table[PRESET_COUNT][PARAM_COUNT] = {
	// "Room"
	{ 4960, 28032, 21688, -16688, 0, 0, -17792, 22528, 21248, -32768, -32768,
		311, 185, 93, 1, 1238, 819, 1008, 551, 884, 495, 820, 437,
		0, 0, 0, 0, 0, 0, 0, 0, 436, 310, 184, 92 },
	// "Studio Small"
	{ 4000, 28912, 20392, -17184, 17424, -16144, -25600, 21120, 20160, -32768, -32768,
		129, 77, 39, 1, 996, 795, 932, 687, 882, 614, 796, 605,
		604, 398, 559, 309, 466, 183, 399, 181, 180, 128, 76, 38 },
	// "Studio Medium"
	{ 9248, 28912, 20392, -17184, 17680, -16656, -19264, 21120, 20160, -32768, -32768,
		435, 257, 129, 1, 2308, 1899, 2084, 1631, 1954, 1558, 1900, 1517,
		1516, 1070, 1295, 773, 1122, 695, 1071, 613, 612, 434, 256, 128 },
	// "Studio Large"
	{ 14320, 28512, 20392, -17184, 17680, -16656, -22912, 22144, 21184, -32768, -32768,
		569, 341, 171, 1, 3579, 2904, 3337, 2620, 3033, 2419, 2905, 2266,
		2265, 1513, 2028, 1200, 1775, 978, 1514, 797, 796, 568, 340, 170 },
	// "Hall"
	{ 22256, 24576, 20480, 19456, -18432, -17408, -16384, 24576, 23552, -32768, -32768,
		1051, 629, 315, 1, 5562, 4539, 5314, 4285, 4540, 3521, 4544, 3523,
		3520, 2497, 3012, 1985, 2560, 1741, 2498, 1473, 1472, 1050, 628, 314 },
	// "Space Echo"
	{ 31584, 32256, 20480, -19456, -20480, 19456, -20480, 24576, 21504, -32768, -32768,
		1955, 1125, 563, 1, 7894, 6705, 7444, 6203, 7106, 5810, 6706, 5615,
		5614, 4181, 4916, 3885, 4598, 3165, 4182, 2785, 2784, 1954, 1124, 562 },
	// "Echo"
	{ 49184, 32767, 32767, 0, 0, 0, -32512, 0, 0, -32768, -32768,
		4099, 4097, 3, 1, 8191, 4095, 4101, 5, 0, 0, 4101, 5,
		0, 0, 0, 0, 0, 0, 0, 0, 4100, 4098, 4, 2 },
	// "Delay"
	{ 49184, 32767, 32767, 0, 0, 0, 0, 0, 0, -32768, -32768,
		4099, 4097, 3, 1, 8191, 4095, 4101, 5, 0, 0, 4101, 5,
		0, 0, 0, 0, 0, 0, 0, 0, 4100, 4098, 4, 2 },
	// "Half Echo"
	{ 7680, 28912, 20392, -17184, 17680, -16656, -31488, 24448, 21696, -32768, -32768,
		65, 41, 21, 1, 881, 687, 741, 479, 688, 471, 856, 618,
		470, 286, 301, 177, 287, 89, 416, 227, 88, 64, 40, 20 },
};

// Same order as the rows of preset_table and the Preset enum, since one index selects in all
// three.
static const char *const preset_names[Mixer_Soft_Reverb::PRESET_COUNT] = {
	"Room",
	"Studio Small",
	"Studio Medium",
	"Studio Large",
	"Hall",
	"Space Echo",
	"Echo",
	"Delay",
	"Half Echo"
};

const char *Mixer_Soft_Reverb::get_preset_name(int p_preset) {
	ERR_FAIL_INDEX_V(p_preset, PRESET_COUNT, "");
	return preset_names[p_preset];
}

// Q15 product: 64-bit product, arithmetic shift, low 32 bits kept.
static inline int32_t q15(int32_t p_a, int32_t p_b) {
	// The shift rounds toward minus infinity: -1 times 16384 gives -1, not 0.
	return (int32_t)(uint32_t)(uint64_t)(((int64_t)p_a * (int64_t)p_b) >> 15);
}

// 32-bit wrap of a sum computed wider.
static inline int32_t wrap32(int64_t p_v) {
	return (int32_t)(uint32_t)(uint64_t)p_v;
}

// No line is allocated here, so process() does nothing until a preset or rate change has run
// rebuild().
Mixer_Soft_Reverb::Mixer_Soft_Reverb() {
	preset_params = new int32_t[PARAM_COUNT];
	memcpy(preset_params, preset_table[0], sizeof(int32_t) * PARAM_COUNT);
}

Mixer_Soft_Reverb::~Mixer_Soft_Reverb() {
	delete[] line_buffer;
	delete[] preset_params;
}

void Mixer_Soft_Reverb::set_preset(int p_preset) {
	ERR_FAIL_INDEX(p_preset, PRESET_COUNT);
	// Returning here keeps the current tail, which rebuild() would clear.
	if (p_preset == preset)
		return;
	preset = p_preset;
	rebuild();
}

void Mixer_Soft_Reverb::update_rate(int p_rate) {
	if (p_rate == rate)
		return;
	// Stored before rebuild() checks it, so further calls with the same refused rate return early
	// instead of reporting again.
	rate = p_rate;
	rebuild();
}

void Mixer_Soft_Reverb::rebuild() {
	memcpy(preset_params, preset_table[preset], sizeof(int32_t) * PARAM_COUNT);

	// Reset before the rate check: after a refused rate the null line is what stops process(),
	// while line_buffer still owns the old storage.
	line = nullptr;
	line_length = 0;
	state[0] = state[1] = state[2] = state[3] = 0;
	cursor = 0;
	silent = true;

	// the line grows with the rate; an unusable rate leaves the reverb silent
	ERR_FAIL_COND(rate<1||rate>MAX_RATE);

	int32_t longest = 0;
	for (int i = FIRST_TAP; i < PARAM_COUNT; i++) {
		// Needs 64 bits, as 8191 * 8 * 44100 already exceeds an int32. The division rounds down:
		// Room's longest tap, 1238, becomes 9904 frames at 44100 Hz and 10779 at 48000 Hz.
		int64_t frames = ((int64_t)preset_params[i] * 8 * (int64_t)rate) / TABLE_RATE;
		preset_params[i] = (int32_t)frames;
		if (preset_params[i] > longest)
			longest = preset_params[i];
	}
	// One more than the longest tap, so cursor + tap stays below twice the length and a single
	// subtraction wraps it.
	line_length = longest + 1;

	int needed = line_length;
	// Runs once per new rate. The largest table tap is 8191, so 44100 Hz asks for 65529 ints and
	// later preset changes at that rate fit.
	if (line_capacity_rate != rate) {
		for (int p = 0; p < PRESET_COUNT; p++) {
			for (int i = FIRST_TAP; i < PARAM_COUNT; i++) {
				int64_t frames = ((int64_t)preset_table[p][i] * 8 * (int64_t)rate) / TABLE_RATE;
				if (frames + 1 > needed)
					needed = (int)(frames + 1);
			}
		}
		line_capacity_rate = rate;
	}
	if (line_capacity < needed) {
		delete[] line_buffer;
		line_buffer = new int32_t[needed];
		line_capacity = needed;
	}
	memset(line_buffer, 0, sizeof(int32_t) * line_length);
	line = line_buffer;
}

bool Mixer_Soft_Reverb::is_line_silent() const {
	int32_t any = state[0] | state[1] | state[2] | state[3];
	for (int i = 0; i < line_length; i++)
		any |= line[i];
	return any == 0;
}

void Mixer_Soft_Reverb::process(const int32_t *p_input, int32_t *p_output, int p_frames) {
	if (!line || p_frames <= 0)
		return;

	int32_t input_bits = 0;
	for (int i = 0; i < p_frames * 2; i++)
		input_bits |= p_input[i];
	if (silent && input_bits == 0) {
		// zeros in, zeros out: only the cursor moves
		cursor = (int)(((int64_t)cursor + p_frames) % line_length);
		return;
	}
	silent = false;

	const int32_t *pp = preset_params;
	const int32_t g1 = pp[1], g2 = pp[2], g3 = pp[3], g4 = pp[4], g5 = pp[5];
	const int32_t g6 = pp[6], g7 = pp[7], g8 = pp[8], g9 = pp[9], g10 = pp[10];
	int32_t s0 = state[0], s1 = state[1], s2 = state[2], s3 = state[3];

	int done = 0;
	while (done < p_frames) {
		// one stretch: no tap index wraps inside it
		int stretch = p_frames - done;
		// With Room at 44100 Hz (length 9905), the cursor at 9900 and 512 frames to go, the first
		// stretch is 5 frames.
		if (line_length - cursor < stretch)
			stretch = line_length - cursor;
		int32_t *t[TAP_COUNT];
		for (int k = 0; k < TAP_COUNT; k++) {
			int idx = cursor + preset_params[FIRST_TAP + k];
			if (idx >= line_length)
				idx -= line_length;
			if (line_length - idx < stretch)
				stretch = line_length - idx;
			t[k] = line + idx;
		}
// The cursor climbs, so a value written at a high tap is read at a lower one after their
// difference: Room writes tap 15 at 1238 and reads tap 17 at 1008, 230 units or 1840 frames later
// at 44100 Hz.
#define X(m_tap) t[(m_tap)-FIRST_TAP][f]
		const int32_t *in = p_input + done * 2;
		int32_t *out = p_output + done * 2;
		for (int f = 0; f < stretch; f++) {
			int32_t lin = q15(g9, in[0]);
			int32_t rin = q15(g10, in[1]);
			in += 2;

			// same-side reflection
			int32_t a = q15(g6, X(21));
			int32_t b = q15(g6, X(22));
			// One-pole low-pass: the state moves by g1 of its distance to the target. With Room's
			// 28032, a target of 1000 takes it from 0 to 855, then 979.
			s0 = wrap32((int64_t)s0 + q15(wrap32((int64_t)lin + a - s0), g1));
			s3 = wrap32((int64_t)s3 + q15(wrap32((int64_t)rin + b - s3), g1));
			X(15) = s0;
			X(16) = s3;

			// cross reflection
			a = q15(g6, X(30));
			// Tap 30 picks up what tap 24 wrote and tap 29 what tap 23 wrote, so each side is fed
			// by the other. In Studio Small tap 29 (399) sits just above tap 24 (398) and reads
			// the value before it is overwritten.
			b = q15(g6, X(29));
			s1 = wrap32((int64_t)s1 + q15(wrap32((int64_t)lin + a - s1), g1));
			s2 = wrap32((int64_t)s2 + q15(wrap32((int64_t)rin + b - s2), g1));
			X(23) = s1;
			X(24) = s2;

			// combs and first all-pass input
			int32_t x11 = X(11);
			int32_t x12 = X(12);
			// The g7 share subtracted here must match the one added in l2 and r2, or the stage no
			// longer passes all frequencies equally.
			int32_t l = wrap32((int64_t)q15(g2, X(17)) + q15(g3, X(19)) + q15(g4, X(25)) + q15(g5, X(27)) - q15(g7, x11));
			int32_t r = wrap32((int64_t)q15(g2, X(18)) + q15(g3, X(20)) + q15(g4, X(26)) + q15(g5, X(28)) - q15(g7, x12));
			X(31) = l;
			X(32) = r;

			// first all-pass output, second all-pass input
			int32_t x13 = X(13);
			int32_t x14 = X(14);
			int32_t l2 = wrap32((int64_t)x11 + q15(g7, l) - q15(g8, x13));
			int32_t r2 = wrap32((int64_t)x12 + q15(g7, r) - q15(g8, x14));
			X(33) = l2;
			X(34) = r2;

			out[0] = wrap32((int64_t)out[0] + q15(g8, l2) + x13);
			out[1] = wrap32((int64_t)out[1] + x14 + q15(g8, r2));
			out += 2;
		}
#undef X
		done += stretch;
		cursor += stretch;
		if (cursor >= line_length)
			cursor -= line_length;
	}

	state[0] = s0;
	state[1] = s1;
	state[2] = s2;
	state[3] = s3;

	// The scan reads the whole line, so it waits until input and states are zero.
	if (input_bits == 0 && (s0 | s1 | s2 | s3) == 0)
		silent = is_line_silent();
}
