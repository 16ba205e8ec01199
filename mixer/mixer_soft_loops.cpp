#include "mixer/mixer_soft_loops.h"

#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define MIXER_SOFT_AVX2 1
#include <immintrin.h>
#else
#define MIXER_SOFT_AVX2 0
#endif

namespace {

const int FRAC_BITS = Mixer_Soft_Run::FRAC_BITS;
const int FRAC_ONE = Mixer_Soft_Run::FRAC_ONE;
const int FRAC_MASK = Mixer_Soft_Run::FRAC_MASK;
const int GAIN_BITS = Mixer_Soft_Run::GAIN_BITS;
const int RAMP_BITS = Mixer_Soft_Run::RAMP_BITS;
const int COEFF_BITS = Mixer_Soft_Run::COEFF_BITS;
const int HISTORY_BITS = Mixer_Soft_Run::HISTORY_BITS;
const int SEND_BITS = Mixer_Soft_Run::SEND_BITS;

// Sums wrap like two's-complement 32-bit values.
inline int32_t wrap_add(int32_t p_a, int32_t p_b) {
	return (int32_t)((uint32_t)p_a + (uint32_t)p_b);
}

// Value of one sample in the 16-bit view.
template <bool W16>
inline int32_t read_value(const void *p_src, int64_t p_index) {
	if (W16) {
		return ((const int16_t *)p_src)[p_index];
	} else {
		return (int32_t)((const int8_t *)p_src)[p_index] * (1 << Mixer_Soft_Run::BYTE_TO_WORD_BITS);
	}
}

// One frame of the filter: y = (c0 * x + c1 * y1 + c2 * y2) >> COEFF_BITS,
// with y, y1 and y2 carrying HISTORY_BITS fraction bits (the input is scaled
// up to match; interpolated values stay within 16 bits, so it fits 32 bits).
// Without those bits a low cutoff, whose c0 is small, would lose the level
// to the truncation of every frame. Returns the output y >> HISTORY_BITS.
inline int32_t filter_frame(int32_t p_x, int32_t p_c0, int32_t p_c1, int32_t p_c2, int32_t &r_y1, int32_t &r_y2) {
	int64_t acc = (int64_t)p_c0 * (p_x * (1 << HISTORY_BITS)) + (int64_t)p_c1 * r_y1 + (int64_t)p_c2 * r_y2;
	int32_t y = (int32_t)(acc >> COEFF_BITS);
	r_y2 = r_y1;
	r_y1 = y;
	return y >> HISTORY_BITS;
}

// 32-bit products that wrap like two's-complement values
inline int32_t wrap_mul(int32_t p_a, int32_t p_b) {
	return (int32_t)((uint32_t)p_a * (uint32_t)p_b);
}

inline int32_t apply_gain(int32_t p_x, int32_t p_gain) {
	return wrap_mul(p_x, p_gain) >> GAIN_BITS;
}

inline int32_t apply_send(int32_t p_level, int32_t p_value) {
	return wrap_mul(p_level, p_value) >> SEND_BITS;
}


// Send buses of a run, advanced by the block paths.
struct SendState {
	int32_t *chorus_ring;
	int32_t chorus_index;
	int32_t chorus_send;
	int32_t *reverb_buffer;
	int32_t reverb_index;
	int32_t reverb_send;
};

// The gains and send positions after p_frames frames of a block path.
template <bool RAMP, bool SENDS>
inline void finish_block_run(int p_frames, uint32_t p_gl0, uint32_t p_gr0, uint32_t p_gl_step, uint32_t p_gr_step, int32_t &r_gl, int32_t &r_gr, SendState &r_sends) {
	if (RAMP) {
		r_gl = (int32_t)(p_gl0 + (uint32_t)p_frames * p_gl_step);
		r_gr = (int32_t)(p_gr0 + (uint32_t)p_frames * p_gr_step);
	}
	if (SENDS) {
		r_sends.chorus_index += p_frames * 2;
		r_sends.reverb_index += p_frames * 2;
	}
}

// Gains, sends and output of one frame, then the ramp's step.
template <bool RAMP, bool SENDS>
__attribute__((always_inline)) inline void output_frame(int32_t p_xl, int32_t p_xr, int32_t *&r_dst, int32_t &r_gl, int32_t &r_gr, int32_t p_gl_step, int32_t p_gr_step, SendState &r_sends) {
	int32_t ol, orr;
	if (RAMP) {
		ol = apply_gain(p_xl, r_gl >> RAMP_BITS);
		orr = apply_gain(p_xr, r_gr >> RAMP_BITS);
	} else {
		ol = apply_gain(p_xl, r_gl);
		orr = apply_gain(p_xr, r_gr);
	}
	if (SENDS) {
		int32_t &cl = r_sends.chorus_ring[r_sends.chorus_index & Mixer_Soft_Run::CHORUS_RING_MASK];
		cl = wrap_add(cl, apply_send(r_sends.chorus_send, ol));
		int32_t &cr = r_sends.chorus_ring[(r_sends.chorus_index + 1) & Mixer_Soft_Run::CHORUS_RING_MASK];
		cr = wrap_add(cr, apply_send(r_sends.chorus_send, orr));
		r_sends.chorus_index += 2;
		int32_t *rv = r_sends.reverb_buffer + r_sends.reverb_index;
		rv[0] = wrap_add(rv[0], apply_send(r_sends.reverb_send, ol));
		rv[1] = wrap_add(rv[1], apply_send(r_sends.reverb_send, orr));
		r_sends.reverb_index += 2;
	}
	r_dst[0] = wrap_add(r_dst[0], ol);
	r_dst[1] = wrap_add(r_dst[1], orr);
	r_dst += 2;
	if (RAMP) {
		r_gl = wrap_add(r_gl, p_gl_step);
		r_gr = wrap_add(r_gr, p_gr_step);
	}
}

#if defined(__SSE2__)

// Four frames at a time for the unfiltered, linear loops. It
// gives exactly the results of the per-frame code: the interpolation
// s0 + (((s1 - s0) * f) >> FRAC_BITS) equals (s0 * (8192 - f) + s1 * f) >> 13, and
// gains that fit 16 bits multiply exactly as 16x16 products.

template <bool W16, bool STEREO>
inline void load_pairs(const void *p_src, int64_t p_i0, int64_t p_i1, int64_t p_i2, int64_t p_i3, __m128i &r_left, __m128i &r_right) {
	const __m128i zero = _mm_setzero_si128();
	if (!STEREO) {
		if (W16) {
			const int16_t *s = (const int16_t *)p_src;
			int32_t a0, a1, a2, a3;
			memcpy(&a0, s + p_i0, 4);
			memcpy(&a1, s + p_i1, 4);
			memcpy(&a2, s + p_i2, 4);
			memcpy(&a3, s + p_i3, 4);
			r_left = _mm_set_epi32(a3, a2, a1, a0);
		} else {
			const int8_t *s = (const int8_t *)p_src;
			uint16_t b0, b1, b2, b3;
			memcpy(&b0, s + p_i0, 2);
			memcpy(&b1, s + p_i1, 2);
			memcpy(&b2, s + p_i2, 2);
			memcpy(&b3, s + p_i3, 2);
			__m128i v = _mm_set_epi16(0, 0, 0, 0, (short)b3, (short)b2, (short)b1, (short)b0);
			r_left = _mm_unpacklo_epi8(zero, v); // each byte becomes byte * 256
		}
		r_right = r_left;
	} else {
		__m128i a, b;
		if (W16) {
			const int16_t *s = (const int16_t *)p_src;
			int64_t q0, q1, q2, q3;
			memcpy(&q0, s + 2 * p_i0, 8);
			memcpy(&q1, s + 2 * p_i1, 8);
			memcpy(&q2, s + 2 * p_i2, 8);
			memcpy(&q3, s + 2 * p_i3, 8);
			a = _mm_set_epi64x(q1, q0);
			b = _mm_set_epi64x(q3, q2);
		} else {
			const int8_t *s = (const int8_t *)p_src;
			int32_t a0, a1, a2, a3;
			memcpy(&a0, s + 2 * p_i0, 4);
			memcpy(&a1, s + 2 * p_i1, 4);
			memcpy(&a2, s + 2 * p_i2, 4);
			memcpy(&a3, s + 2 * p_i3, 4);
			__m128i v = _mm_set_epi32(a3, a2, a1, a0);
			a = _mm_unpacklo_epi8(zero, v);
			b = _mm_unpackhi_epi8(zero, v);
		}
		// L0 R0 L1 R1 -> L0 L1 R0 R1 in each frame
		a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, _MM_SHUFFLE(3, 1, 2, 0)), _MM_SHUFFLE(3, 1, 2, 0));
		b = _mm_shufflehi_epi16(_mm_shufflelo_epi16(b, _MM_SHUFFLE(3, 1, 2, 0)), _MM_SHUFFLE(3, 1, 2, 0));
		r_left = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
		r_right = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
	}
}

inline bool fits_16(int64_t p_value) {
	return p_value >= -32768 && p_value <= 32767;
}


// Low 32 bits of four 32-bit products (the same bits signed or unsigned).
inline __m128i mul_low32(__m128i p_a, __m128i p_b, __m128i p_b_odd) {
	const __m128i even = _mm_mul_epu32(p_a, p_b);
	const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(p_a, 32), p_b_odd);
	return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)), _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

inline void add_send(int32_t *p_bus, __m128i p_out, __m128i p_level, __m128i p_level_odd) {
	const __m128i send = _mm_srai_epi32(mul_low32(p_out, p_level, p_level_odd), SEND_BITS);
	_mm_storeu_si128((__m128i *)p_bus, _mm_add_epi32(_mm_loadu_si128((const __m128i *)p_bus), send));
}

// Mixes the largest multiple of four frames it can; returns the frames done
// (0 when the gains do not fit 16 bits) and advances the position, the gains,
// the destination and the send indices.
template <bool W16, bool STEREO, bool RAMP, bool SENDS>
int mix_linear_x4(const void *p_src, int64_t &r_frac, int64_t p_inc, int p_count, int32_t *&r_dst, int32_t &r_gl, int32_t &r_gr, int32_t p_gl_step, int32_t p_gr_step, SendState &r_sends) {
	int blocks = p_count >> 2;
	if (SENDS) {
		// stop before the chorus ring wraps; the rest goes frame by frame
		const int ring_room = ((Mixer_Soft_Run::CHORUS_RING_MASK + 1) - (r_sends.chorus_index & Mixer_Soft_Run::CHORUS_RING_MASK)) >> 3;
		if (blocks > ring_room) {
			blocks = ring_room;
		}
	}
	if (blocks <= 0) {
		return 0;
	}
	const int frames = blocks * 4;
	if (RAMP) {
		int64_t gl_last = (int64_t)r_gl + (int64_t)(frames - 1) * p_gl_step;
		int64_t gr_last = (int64_t)r_gr + (int64_t)(frames - 1) * p_gr_step;
		if (gl_last != (int32_t)gl_last || gr_last != (int32_t)gr_last) {
			return 0;
		}
		if (!fits_16(r_gl >> RAMP_BITS) || !fits_16(r_gr >> RAMP_BITS) || !fits_16(gl_last >> RAMP_BITS) || !fits_16(gr_last >> RAMP_BITS)) {
			return 0;
		}
	} else if (!fits_16(r_gl) || !fits_16(r_gr)) {
		return 0;
	}

	const __m128i mask_frac = _mm_set1_epi32(FRAC_MASK);
	const __m128i one = _mm_set1_epi32(FRAC_ONE);
	const __m128i mask_low = _mm_set1_epi32(0xFFFF);
	const uint32_t inc32 = (uint32_t)(uint64_t)p_inc;
	const uint32_t f0 = (uint32_t)(uint64_t)r_frac;
	__m128i fracv = _mm_set_epi32((int)(f0 + 3 * inc32), (int)(f0 + 2 * inc32), (int)(f0 + inc32), (int)f0);
	const __m128i fracv_step = _mm_set1_epi32((int)(4 * inc32));

	const uint32_t gl0 = (uint32_t)r_gl, gr0 = (uint32_t)r_gr;
	const uint32_t gls = (uint32_t)p_gl_step, grs = (uint32_t)p_gr_step;
	__m128i glv = _mm_set_epi32((int)(gl0 + 3 * gls), (int)(gl0 + 2 * gls), (int)(gl0 + gls), (int)gl0);
	__m128i grv = _mm_set_epi32((int)(gr0 + 3 * grs), (int)(gr0 + 2 * grs), (int)(gr0 + grs), (int)gr0);
	const __m128i glv_step = _mm_set1_epi32((int)(4 * gls));
	const __m128i grv_step = _mm_set1_epi32((int)(4 * grs));
	__m128i gml = _mm_and_si128(glv, mask_low);
	__m128i gmr = _mm_and_si128(grv, mask_low);

	const __m128i chorus_level = _mm_set1_epi32(r_sends.chorus_send);
	const __m128i reverb_level = _mm_set1_epi32(r_sends.reverb_send);
	int32_t *chorus_bus = SENDS ? r_sends.chorus_ring + (r_sends.chorus_index & Mixer_Soft_Run::CHORUS_RING_MASK) : nullptr;
	int32_t *reverb_bus = SENDS ? r_sends.reverb_buffer + r_sends.reverb_index : nullptr;

	int64_t frac = r_frac;
	int32_t *dst = r_dst;
	for (int b = 0; b < blocks; b++) {
		const int64_t i0 = frac >> FRAC_BITS;
		const int64_t i1 = (frac + p_inc) >> FRAC_BITS;
		const int64_t i2 = (frac + 2 * p_inc) >> FRAC_BITS;
		const int64_t i3 = (frac + 3 * p_inc) >> FRAC_BITS;
		frac += 4 * p_inc;

		__m128i left, right;
		load_pairs<W16, STEREO>(p_src, i0, i1, i2, i3, left, right);

		const __m128i f = _mm_and_si128(fracv, mask_frac);
		const __m128i w = _mm_or_si128(_mm_slli_epi32(f, 16), _mm_sub_epi32(one, f));
		fracv = _mm_add_epi32(fracv, fracv_step);

		const __m128i xl = _mm_srai_epi32(_mm_madd_epi16(left, w), FRAC_BITS);
		const __m128i xr = STEREO ? _mm_srai_epi32(_mm_madd_epi16(right, w), FRAC_BITS) : xl;

		if (RAMP) {
			gml = _mm_and_si128(_mm_srai_epi32(glv, RAMP_BITS), mask_low);
			gmr = _mm_and_si128(_mm_srai_epi32(grv, RAMP_BITS), mask_low);
			glv = _mm_add_epi32(glv, glv_step);
			grv = _mm_add_epi32(grv, grv_step);
		}
		const __m128i ol = _mm_srai_epi32(_mm_madd_epi16(xl, gml), GAIN_BITS);
		const __m128i orr = _mm_srai_epi32(_mm_madd_epi16(xr, gmr), GAIN_BITS);
		const __m128i out01 = _mm_unpacklo_epi32(ol, orr);
		const __m128i out23 = _mm_unpackhi_epi32(ol, orr);

		if (SENDS) {
			// the levels are the same in every lane, so the odd lanes need no shift
			add_send(chorus_bus, out01, chorus_level, chorus_level);
			add_send(chorus_bus + 4, out23, chorus_level, chorus_level);
			add_send(reverb_bus, out01, reverb_level, reverb_level);
			add_send(reverb_bus + 4, out23, reverb_level, reverb_level);
			chorus_bus += 8;
			reverb_bus += 8;
		}

		__m128i d0 = _mm_loadu_si128((const __m128i *)dst);
		__m128i d1 = _mm_loadu_si128((const __m128i *)(dst + 4));
		_mm_storeu_si128((__m128i *)dst, _mm_add_epi32(d0, out01));
		_mm_storeu_si128((__m128i *)(dst + 4), _mm_add_epi32(d1, out23));
		dst += 8;
	}

	r_frac = frac;
	r_dst = dst;
	finish_block_run<RAMP, SENDS>(frames, gl0, gr0, gls, grs, r_gl, r_gr, r_sends);
	return frames;
}

#endif

#if MIXER_SOFT_AVX2

// The four-frame path eight frames at a time, on processors with AVX2:
// the same arithmetic lane by lane, so the same results.

bool cpu_has_avx2() {
	static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
	return has;
}

// Sample pairs of eight frames at the frame indices p_idx, as load_pairs
// (scalar loads: gathers are slower on some processors).
template <bool W16, bool STEREO>
__attribute__((target("avx2"))) inline void load_pairs8(const void *p_src, __m256i p_idx, __m256i &r_left, __m256i &r_right) {
	alignas(32) int32_t idx[8];
	_mm256_store_si256((__m256i *)idx, p_idx);
	if (!STEREO) {
		const int bytes = W16 ? 2 : 1;
		int32_t v[8];
		for (int k = 0; k < 8; k++) {
			memcpy(&v[k], (const uint8_t *)p_src + (ptrdiff_t)idx[k] * bytes, 4);
		}
		const __m256i g = _mm256_setr_epi32(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
		if (W16) {
			r_left = g;
		} else {
			// bytes b0 b1 (and two more) -> b0 * 256, b1 * 256
			r_left = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi32(g, 8), _mm256_set1_epi32(0xFF00)),
					_mm256_and_si256(_mm256_slli_epi32(g, 16), _mm256_set1_epi32((int)0xFF000000u)));
		}
		r_right = r_left;
	} else if (W16) {
		int64_t q[8];
		for (int k = 0; k < 8; k++) {
			memcpy(&q[k], (const int16_t *)p_src + 2 * (ptrdiff_t)idx[k], 8);
		}
		__m256i a = _mm256_setr_epi64x(q[0], q[1], q[2], q[3]);
		__m256i b = _mm256_setr_epi64x(q[4], q[5], q[6], q[7]);
		// L0 R0 L1 R1 -> L0 L1 R0 R1 in each frame
		a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, _MM_SHUFFLE(3, 1, 2, 0)), _MM_SHUFFLE(3, 1, 2, 0));
		b = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(b, _MM_SHUFFLE(3, 1, 2, 0)), _MM_SHUFFLE(3, 1, 2, 0));
		// frames 0 1 4 5 | 2 3 6 7, put back in order
		const __m256i l = _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
		const __m256i r = _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
		r_left = _mm256_permute4x64_epi64(l, _MM_SHUFFLE(3, 1, 2, 0));
		r_right = _mm256_permute4x64_epi64(r, _MM_SHUFFLE(3, 1, 2, 0));
	} else {
		int32_t v[8];
		for (int k = 0; k < 8; k++) {
			memcpy(&v[k], (const int8_t *)p_src + 2 * (ptrdiff_t)idx[k], 4);
		}
		// bytes L0 R0 L1 R1 -> L0 * 256, L1 * 256 and R0 * 256, R1 * 256
		const __m256i g = _mm256_setr_epi32(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
		const __m256i high_bytes = _mm256_set1_epi32((int)0xFF00FF00u);
		r_left = _mm256_and_si256(_mm256_slli_epi32(g, 8), high_bytes);
		r_right = _mm256_and_si256(g, high_bytes);
	}
}

__attribute__((target("avx2"))) inline void add_send8(int32_t *p_bus, __m256i p_out, __m256i p_level) {
	const __m256i send = _mm256_srai_epi32(_mm256_mullo_epi32(p_out, p_level), SEND_BITS);
	_mm256_storeu_si256((__m256i *)p_bus, _mm256_add_epi32(_mm256_loadu_si256((const __m256i *)p_bus), send));
}

// Reading eight frames from two windows of 16 bytes, one for frames 0-3 and
// one for frames 4-7, each starting at the lowest frame its four frames
// read: a group whose frames lie at most WINDOW_SPAN frames past that
// first one takes its values from the window with one byte shuffle. 16-bit
// stereo frames are too wide for it (WINDOW_SPAN 0).
template <bool W16, bool STEREO>
struct Window8 {
	enum {
		FRAME_BYTES = (W16 ? 2 : 1) * (STEREO ? 2 : 1),
		WINDOW_BYTES = 16,
		// the last frame read is the one after the farthest, within the window
		WINDOW_SPAN = W16 && STEREO ? 0 : WINDOW_BYTES / FRAME_BYTES - 2
	};
};

// Whether every group of four frames at increment p_inc keeps inside the
// window: from any fraction, three increments span at most
// ceil(3 |inc| / FRAC_ONE) frames.
template <bool W16, bool STEREO>
inline bool window_fits_increment(int64_t p_inc) {
	const int64_t span = Window8<W16, STEREO>::WINDOW_SPAN;
	const int64_t magnitude = p_inc < 0 ? -p_inc : p_inc;
	return span > 0 && 3 * magnitude <= span * FRAC_ONE;
}

// Sample pairs of eight frames as load_pairs8 gives them, from the windows
// at p_low (frames 0-3) and p_high (frames 4-7); p_rel holds each frame's
// index from its window's first frame.
template <bool W16, bool STEREO>
__attribute__((target("avx2"), always_inline)) inline void load_window_pairs8(const uint8_t *p_low, const uint8_t *p_high, __m256i p_rel, __m256i &r_left, __m256i &r_right) {
	const __m256i window = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128((const __m128i *)p_low)), _mm_loadu_si128((const __m128i *)p_high), 1);
	// the byte offset of each frame, in every byte of its lane
	const __m256i spread = _mm256_set_epi8(12, 12, 12, 12, 8, 8, 8, 8, 4, 4, 4, 4, 0, 0, 0, 0, 12, 12, 12, 12, 8, 8, 8, 8, 4, 4, 4, 4, 0, 0, 0, 0);
	const __m256i offset = _mm256_shuffle_epi8(_mm256_slli_epi32(p_rel, W16 || STEREO ? 1 : 0), spread);
	// each control byte is the frame's offset plus the byte it takes from
	// there; 0x80 (and so 0x80 plus the offset) gives a zero byte
	if (!STEREO) {
		// 8-bit: 0, b0, 0, b1 (b0 * 256, b1 * 256); 16-bit: the two values as they lie
		const __m256i take = _mm256_set1_epi32(W16 ? 0x03020100 : 0x01800080);
		r_left = _mm256_shuffle_epi8(window, _mm256_add_epi8(offset, take));
		r_right = r_left;
	} else {
		// bytes L0 R0 L1 R1 -> 0, L0, 0, L1 and 0, R0, 0, R1
		r_left = _mm256_shuffle_epi8(window, _mm256_add_epi8(offset, _mm256_set1_epi32(0x02800080)));
		r_right = _mm256_shuffle_epi8(window, _mm256_add_epi8(offset, _mm256_set1_epi32(0x03800180)));
	}
}

// Where the two windows of a block of eight frames start, for one increment:
// at the lowest frame of their four, the first forward and the last backward.
struct WindowStarts {
	int64_t low_offset; // from the block's first position, to frames 0-3's window
	int64_t high_offset; // to frames 4-7's window

	explicit WindowStarts(int64_t p_inc) :
			low_offset(p_inc > 0 ? 0 : 3 * p_inc),
			high_offset((p_inc > 0 ? 4 : 7) * p_inc) {}
};

// Sample pairs of the eight frames from p_frac (frame indices p_idx, the
// first of each window's four in p_first) read from their windows, for a
// block whose windows stay inside the data.
template <bool W16, bool STEREO>
__attribute__((target("avx2"), always_inline)) inline void load_window_block8(const void *p_src, int64_t p_frac, const WindowStarts &p_starts, __m256i p_first, __m256i p_idx, __m256i &r_left, __m256i &r_right) {
	const ptrdiff_t frame_bytes = Window8<W16, STEREO>::FRAME_BYTES;
	const uint8_t *src = (const uint8_t *)p_src;
	const uint8_t *low = src + (ptrdiff_t)((p_frac + p_starts.low_offset) >> FRAC_BITS) * frame_bytes;
	const uint8_t *high = src + (ptrdiff_t)((p_frac + p_starts.high_offset) >> FRAC_BITS) * frame_bytes;
	load_window_pairs8<W16, STEREO>(low, high, _mm256_sub_epi32(p_idx, _mm256_permutevar8x32_epi32(p_idx, p_first)), r_left, r_right);
}

// The lanes each window's first frame lies in, for _mm256_permutevar8x32_epi32.
__attribute__((target("avx2"), always_inline)) inline __m256i window_first_lanes(int64_t p_inc) {
	return p_inc > 0 ? _mm256_setr_epi32(0, 0, 0, 0, 4, 4, 4, 4) : _mm256_setr_epi32(3, 3, 3, 3, 7, 7, 7, 7);
}

// Puts eight left and eight right outputs back in frame order (the lanes hold
// frames 0 1 | 4 5 and 2 3 | 6 7), feeds the sends and adds them to r_dst.
template <bool SENDS>
__attribute__((target("avx2"))) inline void store_frames8(__m256i p_left, __m256i p_right, int32_t *&r_dst, int32_t *&r_chorus_bus, int32_t *&r_reverb_bus, __m256i p_chorus_level, __m256i p_reverb_level) {
	const __m256i lo = _mm256_unpacklo_epi32(p_left, p_right);
	const __m256i hi = _mm256_unpackhi_epi32(p_left, p_right);
	const __m256i out0 = _mm256_permute2x128_si256(lo, hi, 0x20);
	const __m256i out1 = _mm256_permute2x128_si256(lo, hi, 0x31);
	if (SENDS) {
		add_send8(r_chorus_bus, out0, p_chorus_level);
		add_send8(r_chorus_bus + 8, out1, p_chorus_level);
		add_send8(r_reverb_bus, out0, p_reverb_level);
		add_send8(r_reverb_bus + 8, out1, p_reverb_level);
		r_chorus_bus += 16;
		r_reverb_bus += 16;
	}
	_mm256_storeu_si256((__m256i *)r_dst, _mm256_add_epi32(_mm256_loadu_si256((const __m256i *)r_dst), out0));
	_mm256_storeu_si256((__m256i *)(r_dst + 8), _mm256_add_epi32(_mm256_loadu_si256((const __m256i *)(r_dst + 8)), out1));
	r_dst += 16;
}

// Of the p_blocks blocks of eight frames from p_frac, how many from the first
// read their frames from windows that stay before p_src_end: forward, each
// block's second window lies further on; backward, the first block's first
// window is the highest.
template <bool W16, bool STEREO>
inline int count_window_blocks(const void *p_src, const void *p_src_end, int64_t p_frac, int64_t p_inc, int p_blocks) {
	if (!p_src_end || !window_fits_increment<W16, STEREO>(p_inc)) {
		return 0;
	}
	const int64_t frame_bytes = Window8<W16, STEREO>::FRAME_BYTES;
	const int64_t avail = (const uint8_t *)p_src_end - (const uint8_t *)p_src;
	// the highest frame a window may start at
	const int64_t last_start = avail - Window8<W16, STEREO>::WINDOW_BYTES;
	if (last_start < 0) {
		return 0;
	}
	const int64_t last_frame = last_start / frame_bytes;
	if (p_inc < 0) {
		return ((p_frac + 3 * p_inc) >> FRAC_BITS) <= last_frame ? p_blocks : 0;
	}
	// frames k with p_frac + k * inc below the frame after last_frame; block b
	// needs its frame 8b + 4 among them
	const int64_t limit = (last_frame + 1) * FRAC_ONE;
	if (p_frac >= limit) {
		return 0;
	}
	const int64_t frames = (limit - 1 - p_frac) / p_inc + 1;
	if (frames < 5) {
		return 0;
	}
	const int64_t fit = (frames - 5) / 8 + 1;
	return fit < p_blocks ? (int)fit : p_blocks;
}

// Reads consecutive blocks of eight frames from p_frac on: the leading
// blocks whose windows stay inside the data from their windows, the others
// frame by frame.
template <bool W16, bool STEREO>
class BlockReader8 {
	const void *const src;
	const int window_frames;
	const WindowStarts starts;
	const __m256i first_lanes;
	const int64_t block_step;
	int64_t block_frac;

public:
	__attribute__((target("avx2"), always_inline)) BlockReader8(const void *p_src, const void *p_src_end, int64_t p_frac, int64_t p_inc, int p_blocks) :
			src(p_src),
			window_frames(8 * count_window_blocks<W16, STEREO>(p_src, p_src_end, p_frac, p_inc, p_blocks)),
			starts(p_inc),
			first_lanes(window_first_lanes(p_inc)),
			block_step(8 * p_inc),
			block_frac(p_frac) {}

	// the sample pairs of the next block, whose first frame is the run's
	// frame p_frame and whose frame indices are p_idx
	__attribute__((target("avx2"), always_inline)) void read(int p_frame, __m256i p_idx, __m256i &r_left, __m256i &r_right) {
		if (p_frame < window_frames) {
			load_window_block8<W16, STEREO>(src, block_frac, starts, first_lanes, p_idx, r_left, r_right);
			block_frac += block_step;
		} else {
			load_pairs8<W16, STEREO>(src, p_idx, r_left, r_right);
		}
	}
};

// As mix_linear_x4, in blocks of eight frames. 8-bit mono frames are read
// four bytes at a time, so those blocks stop where that would pass p_src_end
// (null: not known, nothing done).
template <bool W16, bool STEREO, bool RAMP, bool SENDS>
__attribute__((target("avx2"))) int mix_linear_x8(const void *p_src, const void *p_src_end, int64_t &r_frac, int64_t p_inc, int p_count, int32_t *&r_dst, int32_t &r_gl, int32_t &r_gr, int32_t p_gl_step, int32_t p_gr_step, SendState &r_sends) {
	int blocks = p_count >> 3;
	if (SENDS) {
		const int ring_room = ((Mixer_Soft_Run::CHORUS_RING_MASK + 1) - (r_sends.chorus_index & Mixer_Soft_Run::CHORUS_RING_MASK)) >> 4;
		if (blocks > ring_room) {
			blocks = ring_room;
		}
	}
	if (!W16 && !STEREO) {
		if (!p_src_end) {
			return 0;
		}
		const int64_t avail = (const uint8_t *)p_src_end - (const uint8_t *)p_src;
		const int64_t first = r_frac >> FRAC_BITS;
		if (first + 4 > avail) {
			return 0;
		}
		if (p_inc > 0) {
			// frames whose index i keeps i + 4 <= avail
			const int64_t frames = ((avail - 3) * FRAC_ONE - 1 - r_frac) / p_inc + 1;
			if (frames < (int64_t)blocks * 8) {
				blocks = (int)(frames >> 3);
			}
		}
	}
	if (blocks <= 0) {
		return 0;
	}
	const int frames = blocks * 8;
	// positions of the block must stay inside 32 bits
	const int64_t frac_last = r_frac + (int64_t)(frames - 1) * p_inc;
	if (frac_last != (int32_t)frac_last || r_frac != (int32_t)r_frac) {
		return 0;
	}
	if (RAMP) {
		int64_t gl_last = (int64_t)r_gl + (int64_t)(frames - 1) * p_gl_step;
		int64_t gr_last = (int64_t)r_gr + (int64_t)(frames - 1) * p_gr_step;
		if (gl_last != (int32_t)gl_last || gr_last != (int32_t)gr_last) {
			return 0;
		}
		if (!fits_16(r_gl >> RAMP_BITS) || !fits_16(r_gr >> RAMP_BITS) || !fits_16(gl_last >> RAMP_BITS) || !fits_16(gr_last >> RAMP_BITS)) {
			return 0;
		}
	} else if (!fits_16(r_gl) || !fits_16(r_gr)) {
		return 0;
	}

	const __m256i lanes = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
	const __m256i mask_frac = _mm256_set1_epi32(FRAC_MASK);
	const __m256i one = _mm256_set1_epi32(FRAC_ONE);
	const __m256i mask_low = _mm256_set1_epi32(0xFFFF);
	const int32_t inc32 = (int32_t)p_inc;
	__m256i fracv = _mm256_add_epi32(_mm256_set1_epi32((int32_t)r_frac), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(inc32)));
	const __m256i fracv_step = _mm256_set1_epi32((int)(8 * (uint32_t)inc32));

	const uint32_t gl0 = (uint32_t)r_gl, gr0 = (uint32_t)r_gr;
	const uint32_t gls = (uint32_t)p_gl_step, grs = (uint32_t)p_gr_step;
	__m256i glv = _mm256_add_epi32(_mm256_set1_epi32((int)gl0), _mm256_mullo_epi32(lanes, _mm256_set1_epi32((int)gls)));
	__m256i grv = _mm256_add_epi32(_mm256_set1_epi32((int)gr0), _mm256_mullo_epi32(lanes, _mm256_set1_epi32((int)grs)));
	const __m256i glv_step = _mm256_set1_epi32((int)(8 * gls));
	const __m256i grv_step = _mm256_set1_epi32((int)(8 * grs));
	__m256i gml = _mm256_and_si256(glv, mask_low);
	__m256i gmr = _mm256_and_si256(grv, mask_low);

	const __m256i chorus_level = _mm256_set1_epi32(r_sends.chorus_send);
	const __m256i reverb_level = _mm256_set1_epi32(r_sends.reverb_send);
	int32_t *chorus_bus = SENDS ? r_sends.chorus_ring + (r_sends.chorus_index & Mixer_Soft_Run::CHORUS_RING_MASK) : nullptr;
	int32_t *reverb_bus = SENDS ? r_sends.reverb_buffer + r_sends.reverb_index : nullptr;

	BlockReader8<W16, STEREO> reader(p_src, p_src_end, r_frac, p_inc, blocks);
	int32_t *dst = r_dst;
	for (int b = 0; b < blocks; b++) {
		__m256i left, right;
		reader.read(8 * b, _mm256_srai_epi32(fracv, FRAC_BITS), left, right);

		const __m256i f = _mm256_and_si256(fracv, mask_frac);
		const __m256i w = _mm256_or_si256(_mm256_slli_epi32(f, 16), _mm256_sub_epi32(one, f));
		fracv = _mm256_add_epi32(fracv, fracv_step);

		const __m256i xl = _mm256_srai_epi32(_mm256_madd_epi16(left, w), FRAC_BITS);
		const __m256i xr = STEREO ? _mm256_srai_epi32(_mm256_madd_epi16(right, w), FRAC_BITS) : xl;

		if (RAMP) {
			gml = _mm256_and_si256(_mm256_srai_epi32(glv, RAMP_BITS), mask_low);
			gmr = _mm256_and_si256(_mm256_srai_epi32(grv, RAMP_BITS), mask_low);
			glv = _mm256_add_epi32(glv, glv_step);
			grv = _mm256_add_epi32(grv, grv_step);
		}
		const __m256i ol = _mm256_srai_epi32(_mm256_madd_epi16(xl, gml), GAIN_BITS);
		const __m256i orr = _mm256_srai_epi32(_mm256_madd_epi16(xr, gmr), GAIN_BITS);
		store_frames8<SENDS>(ol, orr, dst, chorus_bus, reverb_bus, chorus_level, reverb_level);
	}

	r_frac += (int64_t)frames * p_inc;
	r_dst = dst;
	finish_block_run<RAMP, SENDS>(frames, gl0, gr0, gls, grs, r_gl, r_gr, r_sends);
	return frames;
}

#endif

/* filtered runs: in blocks, interpolation, then the filter recurrence alone,
   then gains, sends and the output; the same per-frame arithmetic as
   mix_loop, in another order that keeps the recurrence free of other work */

const int FILTER_BLOCK_FRAMES = 128;

// Interpolated (or nearest) values of p_count frames, frame by frame.
template <bool W16, bool STEREO, bool LINEAR>
inline void interpolate_frames(const void *p_src, int64_t p_frac, int64_t p_inc, int p_count, int32_t *r_left, int32_t *r_right) {
	for (int k = 0; k < p_count; k++) {
		const int64_t i = p_frac >> FRAC_BITS;
		const int32_t f = (int32_t)(p_frac & FRAC_MASK);
		int32_t xl, xr;
		if (STEREO) {
			xl = read_value<W16>(p_src, 2 * i);
			xr = read_value<W16>(p_src, 2 * i + 1);
			if (LINEAR) {
				const int32_t xl1 = read_value<W16>(p_src, 2 * i + 2);
				const int32_t xr1 = read_value<W16>(p_src, 2 * i + 3);
				xl = xl + (wrap_mul(xl1 - xl, f) >> FRAC_BITS);
				xr = xr + (wrap_mul(xr1 - xr, f) >> FRAC_BITS);
			}
			r_right[k] = xr;
		} else {
			xl = read_value<W16>(p_src, i);
			if (LINEAR) {
				const int32_t x1 = read_value<W16>(p_src, i + 1);
				xl = xl + (wrap_mul(x1 - xl, f) >> FRAC_BITS);
			}
		}
		r_left[k] = xl;
		p_frac += p_inc;
	}
}

#if MIXER_SOFT_AVX2

// Linear interpolation of eight frames at a time; false (nothing done) where
// positions leave 32 bits or 8-bit mono reads would pass p_src_end.
template <bool W16, bool STEREO>
__attribute__((target("avx2"))) bool interpolate_linear_x8(const void *p_src, const void *p_src_end, int64_t p_frac, int64_t p_inc, int p_count, int32_t *r_left, int32_t *r_right) {
	const int64_t frac_last = p_frac + (int64_t)(p_count - 1) * p_inc;
	if (frac_last != (int32_t)frac_last || p_frac != (int32_t)p_frac || (p_count & 7) != 0) {
		return false;
	}
	if (!W16 && !STEREO) {
		const int64_t avail = p_src_end ? (const uint8_t *)p_src_end - (const uint8_t *)p_src : 0;
		const int64_t hi = (p_frac > frac_last ? p_frac : frac_last) >> FRAC_BITS;
		if (hi + 4 > avail) {
			return false;
		}
	}
	const __m256i lanes = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
	const __m256i mask_frac = _mm256_set1_epi32(FRAC_MASK);
	const __m256i one = _mm256_set1_epi32(FRAC_ONE);
	const int32_t inc32 = (int32_t)p_inc;
	__m256i fracv = _mm256_add_epi32(_mm256_set1_epi32((int32_t)p_frac), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(inc32)));
	const __m256i fracv_step = _mm256_set1_epi32((int)(8 * (uint32_t)inc32));
	BlockReader8<W16, STEREO> reader(p_src, p_src_end, p_frac, p_inc, p_count >> 3);
	for (int k = 0; k < p_count; k += 8) {
		__m256i left, right;
		reader.read(k, _mm256_srai_epi32(fracv, FRAC_BITS), left, right);
		const __m256i f = _mm256_and_si256(fracv, mask_frac);
		const __m256i w = _mm256_or_si256(_mm256_slli_epi32(f, 16), _mm256_sub_epi32(one, f));
		fracv = _mm256_add_epi32(fracv, fracv_step);
		_mm256_storeu_si256((__m256i *)(r_left + k), _mm256_srai_epi32(_mm256_madd_epi16(left, w), FRAC_BITS));
		if (STEREO) {
			_mm256_storeu_si256((__m256i *)(r_right + k), _mm256_srai_epi32(_mm256_madd_epi16(right, w), FRAC_BITS));
		}
	}
	return true;
}

// Gains, sends and output of eight frames at a time (32-bit products, so any
// filtered value, taken >> SHIFT first); returns the frames done, stopping
// before the chorus ring wraps.
template <bool STEREO, bool RAMP, bool SENDS, int SHIFT>
__attribute__((target("avx2"))) int output_x8(const int32_t *p_left, const int32_t *p_right, int p_count, int32_t *&r_dst, int32_t &r_gl, int32_t &r_gr, int32_t p_gl_step, int32_t p_gr_step, SendState &r_sends) {
	int blocks = p_count >> 3;
	if (SENDS) {
		const int ring_room = ((Mixer_Soft_Run::CHORUS_RING_MASK + 1) - (r_sends.chorus_index & Mixer_Soft_Run::CHORUS_RING_MASK)) >> 4;
		if (blocks > ring_room) {
			blocks = ring_room;
		}
	}
	if (blocks <= 0) {
		return 0;
	}
	const int frames = blocks * 8;
	const __m256i lanes = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
	const uint32_t gl0 = (uint32_t)r_gl, gr0 = (uint32_t)r_gr;
	const uint32_t gls = (uint32_t)p_gl_step, grs = (uint32_t)p_gr_step;
	__m256i glv = _mm256_add_epi32(_mm256_set1_epi32((int)gl0), _mm256_mullo_epi32(lanes, _mm256_set1_epi32((int)gls)));
	__m256i grv = _mm256_add_epi32(_mm256_set1_epi32((int)gr0), _mm256_mullo_epi32(lanes, _mm256_set1_epi32((int)grs)));
	const __m256i glv_step = _mm256_set1_epi32((int)(8 * gls));
	const __m256i grv_step = _mm256_set1_epi32((int)(8 * grs));
	const __m256i chorus_level = _mm256_set1_epi32(r_sends.chorus_send);
	const __m256i reverb_level = _mm256_set1_epi32(r_sends.reverb_send);
	int32_t *chorus_bus = SENDS ? r_sends.chorus_ring + (r_sends.chorus_index & Mixer_Soft_Run::CHORUS_RING_MASK) : nullptr;
	int32_t *reverb_bus = SENDS ? r_sends.reverb_buffer + r_sends.reverb_index : nullptr;
	int32_t *dst = r_dst;
	for (int k = 0; k < frames; k += 8) {
		__m256i xl = _mm256_loadu_si256((const __m256i *)(p_left + k));
		__m256i xr = STEREO ? _mm256_loadu_si256((const __m256i *)(p_right + k)) : xl;
		if (SHIFT != 0) {
			xl = _mm256_srai_epi32(xl, SHIFT);
			xr = STEREO ? _mm256_srai_epi32(xr, SHIFT) : xl;
		}
		const __m256i gl = RAMP ? _mm256_srai_epi32(glv, RAMP_BITS) : glv;
		const __m256i gr = RAMP ? _mm256_srai_epi32(grv, RAMP_BITS) : grv;
		if (RAMP) {
			glv = _mm256_add_epi32(glv, glv_step);
			grv = _mm256_add_epi32(grv, grv_step);
		}
		const __m256i ol = _mm256_srai_epi32(_mm256_mullo_epi32(xl, gl), GAIN_BITS);
		const __m256i orr = _mm256_srai_epi32(_mm256_mullo_epi32(xr, gr), GAIN_BITS);
		store_frames8<SENDS>(ol, orr, dst, chorus_bus, reverb_bus, chorus_level, reverb_level);
	}
	r_dst = dst;
	finish_block_run<RAMP, SENDS>(frames, gl0, gr0, gls, grs, r_gl, r_gr, r_sends);
	return frames;
}

#endif

// Interpolated values of one block of a filtered run.
template <bool W16, bool STEREO, bool LINEAR>
inline void interpolate_block(const void *p_src, const void *p_src_end, int64_t p_frac, int64_t p_inc, int p_count, int32_t *r_left, int32_t *r_right, bool p_avx2) {
#if MIXER_SOFT_AVX2
	if (LINEAR && p_avx2) {
		const int m8 = p_count & ~7;
		if (m8 > 0 && interpolate_linear_x8<W16, STEREO>(p_src, p_src_end, p_frac, p_inc, m8, r_left, r_right)) {
			interpolate_frames<W16, STEREO, LINEAR>(p_src, p_frac + (int64_t)m8 * p_inc, p_inc, p_count - m8, r_left + m8, r_right + m8);
			return;
		}
	}
#endif
	(void)p_src_end;
	(void)p_avx2;
	interpolate_frames<W16, STEREO, LINEAR>(p_src, p_frac, p_inc, p_count, r_left, r_right);
}

// Gains, sends and output of one block of filtered values, each taken >> SHIFT.
template <bool STEREO, bool RAMP, bool SENDS, int SHIFT>
inline void output_block(const int32_t *p_left, const int32_t *p_right, int p_count, int32_t *&r_dst, int32_t &r_gl, int32_t &r_gr, int32_t p_gl_step, int32_t p_gr_step, SendState &r_sends, bool p_avx2) {
	int k = 0;
#if MIXER_SOFT_AVX2
	if (p_avx2) {
		k = output_x8<STEREO, RAMP, SENDS, SHIFT>(p_left, p_right, p_count, r_dst, r_gl, r_gr, p_gl_step, p_gr_step, r_sends);
	}
#endif
	(void)p_avx2;
	int32_t *dst = r_dst;
	int32_t gl = r_gl, gr = r_gr;
	for (; k < p_count; k++) {
		output_frame<RAMP, SENDS>(p_left[k] >> SHIFT, p_right[k] >> SHIFT, dst, gl, gr, p_gl_step, p_gr_step, r_sends);
	}
	r_dst = dst;
	r_gl = gl;
	r_gr = gr;
}

typedef Mixer_Soft_FilterQueue FilterQueue;

// The output of a run that waited in the queue, once its values are filtered
// (they still carry the history's fraction bits).
template <bool STEREO, bool RAMP, bool SENDS>
void output_job(const FilterQueue::Job &p_job, const int32_t *p_left, const int32_t *p_right) {
	int32_t *dst = p_job.dst;
	int32_t gl = p_job.gain_left, gr = p_job.gain_right;
	SendState sends = { p_job.chorus_ring, p_job.chorus_index, p_job.chorus_send, p_job.reverb_buffer, p_job.reverb_index, p_job.reverb_send };
	for (int done = 0; done < p_job.count;) {
		const int m = p_job.count - done < FILTER_BLOCK_FRAMES ? p_job.count - done : FILTER_BLOCK_FRAMES;
		output_block<STEREO, RAMP, SENDS, HISTORY_BITS>(p_left + done, p_right + done, m, dst, gl, gr, p_job.step_left, p_job.step_right, sends, true);
		done += m;
	}
}

#if MIXER_SOFT_AVX2

// One frame of four lanes: y = (k0 * x + k2 * y2 + k1 * y1) >> COEFF_BITS,
// per lane the arithmetic of the fixed-coefficient loop of mix_filtered
// (x scaled up by HISTORY_BITS; y keeps them).
// A lane's y stays in the low 32 bits of its 64-bit element (the products
// read only those, sign extended), which is the wrap to 32 bits there.
__attribute__((target("avx2"), always_inline)) inline __m256i filter_step(__m128i p_x, __m256i p_k0, __m256i p_k1, __m256i p_k2, __m256i &r_y1, __m256i &r_y2) {
	const __m256i x = _mm256_cvtepi32_epi64(_mm_slli_epi32(p_x, HISTORY_BITS));
	const __m256i p = _mm256_add_epi64(_mm256_mul_epi32(x, p_k0), _mm256_mul_epi32(r_y2, p_k2));
	const __m256i acc = _mm256_add_epi64(p, _mm256_mul_epi32(r_y1, p_k1));
	r_y2 = r_y1;
	r_y1 = _mm256_srli_epi64(acc, COEFF_BITS);
	return r_y1;
}

static_assert(Mixer_Soft_FilterQueue::LANES == 8, "filter_lanes runs two groups of four lanes");

// Four lanes of the queue: coefficients, history and values.
struct LaneGroup {
	__m256i k0, k1, k2, y1, y2;
	int32_t *v[4];
};

__attribute__((target("avx2"))) inline void load_group(LaneGroup &r_group, FilterQueue &r_queue, int p_first, const int64_t *p_k0, const int64_t *p_k1, const int64_t *p_k2, const int64_t *p_y1, const int64_t *p_y2) {
	r_group.k0 = _mm256_loadu_si256((const __m256i *)(p_k0 + p_first));
	r_group.k1 = _mm256_loadu_si256((const __m256i *)(p_k1 + p_first));
	r_group.k2 = _mm256_loadu_si256((const __m256i *)(p_k2 + p_first));
	r_group.y1 = _mm256_loadu_si256((const __m256i *)(p_y1 + p_first));
	r_group.y2 = _mm256_loadu_si256((const __m256i *)(p_y2 + p_first));
	for (int i = 0; i < 4; i++) {
		r_group.v[i] = r_queue.values[p_first + i];
	}
}

// Frames k..k+3 of the four lanes of a group, filtered in place.
__attribute__((target("avx2"), always_inline)) inline void filter_group4(LaneGroup &r_g, int p_k) {
	const __m128i a = _mm_load_si128((const __m128i *)(r_g.v[0] + p_k));
	const __m128i b = _mm_load_si128((const __m128i *)(r_g.v[1] + p_k));
	const __m128i c = _mm_load_si128((const __m128i *)(r_g.v[2] + p_k));
	const __m128i d = _mm_load_si128((const __m128i *)(r_g.v[3] + p_k));
	const __m128i t0 = _mm_unpacklo_epi32(a, b);
	const __m128i t1 = _mm_unpacklo_epi32(c, d);
	const __m128i t2 = _mm_unpackhi_epi32(a, b);
	const __m128i t3 = _mm_unpackhi_epi32(c, d);
	const __m256i y_0 = filter_step(_mm_unpacklo_epi64(t0, t1), r_g.k0, r_g.k1, r_g.k2, r_g.y1, r_g.y2);
	const __m256i y_1 = filter_step(_mm_unpackhi_epi64(t0, t1), r_g.k0, r_g.k1, r_g.k2, r_g.y1, r_g.y2);
	const __m256i y_2 = filter_step(_mm_unpacklo_epi64(t2, t3), r_g.k0, r_g.k1, r_g.k2, r_g.y1, r_g.y2);
	const __m256i y_3 = filter_step(_mm_unpackhi_epi64(t2, t3), r_g.k0, r_g.k1, r_g.k2, r_g.y1, r_g.y2);
	// frames k, k+1 of each lane in one 64-bit element, then k+2, k+3
	const __m256i w01 = _mm256_blend_epi32(y_0, _mm256_slli_epi64(y_1, 32), 0xAA);
	const __m256i w23 = _mm256_blend_epi32(y_2, _mm256_slli_epi64(y_3, 32), 0xAA);
	const __m256i lanes02 = _mm256_unpacklo_epi64(w01, w23);
	const __m256i lanes13 = _mm256_unpackhi_epi64(w01, w23);
	_mm_store_si128((__m128i *)(r_g.v[0] + p_k), _mm256_castsi256_si128(lanes02));
	_mm_store_si128((__m128i *)(r_g.v[2] + p_k), _mm256_extracti128_si256(lanes02, 1));
	_mm_store_si128((__m128i *)(r_g.v[1] + p_k), _mm256_castsi256_si128(lanes13));
	_mm_store_si128((__m128i *)(r_g.v[3] + p_k), _mm256_extracti128_si256(lanes13, 1));
}

// The recurrences of the lanes side by side, four frames at a time; two
// groups of four lanes when more than four are in use.
__attribute__((target("avx2"))) void filter_lanes(FilterQueue &r_queue, int p_frames, const int64_t *p_k0, const int64_t *p_k1, const int64_t *p_k2, const int64_t *p_y1, const int64_t *p_y2) {
	LaneGroup ga, gb;
	load_group(ga, r_queue, 0, p_k0, p_k1, p_k2, p_y1, p_y2);
	if (r_queue.lanes_used <= 4) {
		for (int k = 0; k < p_frames; k += 4) {
			filter_group4(ga, k);
		}
		return;
	}
	load_group(gb, r_queue, 4, p_k0, p_k1, p_k2, p_y1, p_y2);
	for (int k = 0; k < p_frames; k += 4) {
		filter_group4(ga, k);
		filter_group4(gb, k);
	}
}

#endif

// Puts a filtered run with fixed coefficients in the queue: its values
// interpolated now, its recurrence and output when the queue is flushed.
// The run's position, destination, gains and send indices move on at once.
template <bool W16, bool STEREO, bool LINEAR, bool RAMP, bool SENDS>
void queue_filtered(Mixer_Soft_Run &p_run, FilterQueue &r_queue) {
	const int lanes = STEREO ? 2 : 1;
	if (r_queue.lanes_used + lanes > FilterQueue::LANES) {
		mixer_soft_flush_filters(r_queue);
	}
	FilterQueue::Job &job = r_queue.jobs[r_queue.job_count++];
	job.lane = r_queue.lanes_used;
	r_queue.lanes_used += lanes;
	int32_t *left = r_queue.values[job.lane];
	int32_t *right = STEREO ? r_queue.values[job.lane + 1] : left;
	const int count = p_run.count;
	const int64_t inc = p_run.inc;
	for (int done = 0; done < count;) {
		const int m = count - done < FILTER_BLOCK_FRAMES ? count - done : FILTER_BLOCK_FRAMES;
		interpolate_block<W16, STEREO, LINEAR>(p_run.src, p_run.src_end, p_run.frac + (int64_t)done * inc, inc, m, left + done, right + done, true);
		done += m;
	}

	job.output = &output_job<STEREO, RAMP, SENDS>;
	job.history = p_run.history;
	job.stereo = STEREO;
	job.count = count;
	for (int c = 0; c < 3; c++) {
		job.k[c] = p_run.coeffs[c];
	}
	job.dst = p_run.dst;
	job.gain_left = p_run.gain_left;
	job.gain_right = p_run.gain_right;
	job.step_left = p_run.step_left;
	job.step_right = p_run.step_right;
	job.chorus_ring = p_run.chorus_ring;
	job.chorus_index = p_run.chorus_index;
	job.chorus_send = p_run.chorus_send;
	job.reverb_buffer = p_run.reverb_buffer;
	job.reverb_index = p_run.reverb_index;
	job.reverb_send = p_run.reverb_send;

	p_run.frac += (int64_t)count * inc;
	p_run.dst += 2 * count;
	SendState sends = { p_run.chorus_ring, p_run.chorus_index, p_run.chorus_send, p_run.reverb_buffer, p_run.reverb_index, p_run.reverb_send };
	int32_t gl = p_run.gain_left, gr = p_run.gain_right;
	finish_block_run<RAMP, SENDS>(count, (uint32_t)gl, (uint32_t)gr, (uint32_t)p_run.step_left, (uint32_t)p_run.step_right, gl, gr, sends);
	if (RAMP) {
		p_run.gain_left = gl;
		p_run.gain_right = gr;
	}
	if (SENDS) {
		p_run.chorus_index = sends.chorus_index;
		p_run.reverb_index = sends.reverb_index;
	}

	if (r_queue.lanes_used == FilterQueue::LANES) {
		mixer_soft_flush_filters(r_queue);
	}
}

template <bool W16, bool STEREO, bool LINEAR, bool RAMP, bool SENDS>
void mix_filtered(Mixer_Soft_Run &p_run) {
	int32_t c0 = p_run.coeffs[0], c1 = p_run.coeffs[1], c2 = p_run.coeffs[2];
	const int32_t c0_step = p_run.coeff_steps[0], c1_step = p_run.coeff_steps[1], c2_step = p_run.coeff_steps[2];
	const bool coeffs_fixed = c0_step == 0 && c1_step == 0 && c2_step == 0;
#if MIXER_SOFT_AVX2
	const bool avx2 = cpu_has_avx2();
#else
	const bool avx2 = false;
#endif
	if (p_run.filter_queue) {
		FilterQueue &queue = *p_run.filter_queue;
		for (int j = 0; j < queue.job_count; j++) {
			if (queue.jobs[j].history == p_run.history) {
				mixer_soft_flush_filters(queue);
				break;
			}
		}
		if (avx2 && coeffs_fixed && p_run.count >= FilterQueue::MIN_FRAMES && p_run.count <= FilterQueue::MAX_FRAMES) {
			queue_filtered<W16, STEREO, LINEAR, RAMP, SENDS>(p_run, queue);
			return;
		}
	}

	int32_t left[FILTER_BLOCK_FRAMES];
	int32_t right[FILTER_BLOCK_FRAMES];
	int64_t frac = p_run.frac;
	const int64_t inc = p_run.inc;
	int32_t *dst = p_run.dst;
	int32_t gl = p_run.gain_left;
	int32_t gr = p_run.gain_right;
	const int32_t gl_step = p_run.step_left;
	const int32_t gr_step = p_run.step_right;
	int32_t y1l = p_run.history[0], y1r = p_run.history[1], y2l = p_run.history[2], y2r = p_run.history[3];
	SendState sends = { p_run.chorus_ring, p_run.chorus_index, p_run.chorus_send, p_run.reverb_buffer, p_run.reverb_index, p_run.reverb_send };

	for (int done = 0; done < p_run.count;) {
		const int m = p_run.count - done < FILTER_BLOCK_FRAMES ? p_run.count - done : FILTER_BLOCK_FRAMES;

		interpolate_block<W16, STEREO, LINEAR>(p_run.src, p_run.src_end, frac, inc, m, left, right, avx2);
		frac += (int64_t)m * inc;

		// the recurrence
		if (coeffs_fixed) {
			// y1 and y2 are kept as 64-bit values: the wrap to 32 bits, rarely
			// needed, stays off the path from one frame to the next
			const int64_t k0 = c0, k1 = c1, k2 = c2;
			int64_t z1l = y1l, z2l = y2l, z1r = y1r, z2r = y2r;
			for (int k = 0; k < m; k++) {
				const int64_t pl = k0 * (left[k] * (1 << HISTORY_BITS)) + k2 * z2l;
				int64_t yl = (pl + k1 * z1l) >> COEFF_BITS;
				if (__builtin_expect(yl != (int32_t)yl, 0)) {
					yl = (int32_t)yl;
				}
				z2l = z1l;
				z1l = yl;
				left[k] = (int32_t)yl >> HISTORY_BITS;
				if (STEREO) {
					const int64_t pr = k0 * (right[k] * (1 << HISTORY_BITS)) + k2 * z2r;
					int64_t yr = (pr + k1 * z1r) >> COEFF_BITS;
					if (__builtin_expect(yr != (int32_t)yr, 0)) {
						yr = (int32_t)yr;
					}
					z2r = z1r;
					z1r = yr;
					right[k] = (int32_t)yr >> HISTORY_BITS;
				}
			}
			y1l = (int32_t)z1l;
			y2l = (int32_t)z2l;
			y1r = (int32_t)z1r;
			y2r = (int32_t)z2r;
		} else {
			for (int k = 0; k < m; k++) {
				left[k] = filter_frame(left[k], c0, c1, c2, y1l, y2l);
				if (STEREO) {
					right[k] = filter_frame(right[k], c0, c1, c2, y1r, y2r);
				}
				c0 = wrap_add(c0, c0_step);
				c1 = wrap_add(c1, c1_step);
				c2 = wrap_add(c2, c2_step);
			}
		}
		output_block<STEREO, RAMP, SENDS, 0>(left, STEREO ? right : left, m, dst, gl, gr, gl_step, gr_step, sends, avx2);
		done += m;
	}

	p_run.frac = frac;
	p_run.dst = dst;
	if (RAMP) {
		p_run.gain_left = gl;
		p_run.gain_right = gr;
	}
	p_run.coeffs[0] = c0;
	p_run.coeffs[1] = c1;
	p_run.coeffs[2] = c2;
	p_run.history[0] = y1l;
	p_run.history[1] = y1r;
	p_run.history[2] = y2l;
	p_run.history[3] = y2r;
	if (SENDS) {
		p_run.chorus_index = sends.chorus_index;
		p_run.reverb_index = sends.reverb_index;
	}
}

template <bool W16, bool STEREO, bool LINEAR, bool FILTER, bool RAMP, bool SENDS>
void mix_loop(Mixer_Soft_Run &p_run) {
	if constexpr (FILTER) {
		mix_filtered<W16, STEREO, LINEAR, RAMP, SENDS>(p_run);
		return;
	}
	const void *src = p_run.src;
	int64_t frac = p_run.frac;
	const int64_t inc = p_run.inc;
	int32_t *dst = p_run.dst;
	const int count = p_run.count;

	int32_t gl = p_run.gain_left;
	int32_t gr = p_run.gain_right;
	const int32_t gl_step = p_run.step_left;
	const int32_t gr_step = p_run.step_right;

	int32_t c0 = p_run.coeffs[0], c1 = p_run.coeffs[1], c2 = p_run.coeffs[2];
	const int32_t c0_step = p_run.coeff_steps[0], c1_step = p_run.coeff_steps[1], c2_step = p_run.coeff_steps[2];
	int32_t y1l = 0, y1r = 0, y2l = 0, y2r = 0;
	if (FILTER) {
		y1l = p_run.history[0];
		y1r = p_run.history[1];
		y2l = p_run.history[2];
		y2r = p_run.history[3];
	}

	int32_t *chorus_ring = p_run.chorus_ring;
	int32_t ci = p_run.chorus_index;
	const int32_t chorus_send = p_run.chorus_send;
	int32_t *reverb_buffer = p_run.reverb_buffer;
	int32_t ri = p_run.reverb_index;
	const int32_t reverb_send = p_run.reverb_send;

	int n = 0;
#if defined(__SSE2__)
	if constexpr (LINEAR && !FILTER) {
		SendState sends = { chorus_ring, ci, chorus_send, reverb_buffer, ri, reverb_send };
#if MIXER_SOFT_AVX2
		if (cpu_has_avx2()) {
			n = mix_linear_x8<W16, STEREO, RAMP, SENDS>(src, p_run.src_end, frac, inc, count, dst, gl, gr, gl_step, gr_step, sends);
		}
#endif
		n += mix_linear_x4<W16, STEREO, RAMP, SENDS>(src, frac, inc, count - n, dst, gl, gr, gl_step, gr_step, sends);
		ci = sends.chorus_index;
		ri = sends.reverb_index;
	}
#endif
	// the frames the block paths left (a copy of its own, so the per-frame
	// code keeps the send state in registers)
	SendState tail_sends = { chorus_ring, ci, chorus_send, reverb_buffer, ri, reverb_send };
	for (; n < count; n++) {
		const int64_t i = frac >> FRAC_BITS;
		const int32_t f = (int32_t)(frac & FRAC_MASK);

		int32_t xl, xr;
		if (STEREO) {
			xl = read_value<W16>(src, 2 * i);
			xr = read_value<W16>(src, 2 * i + 1);
			if (LINEAR) {
				const int32_t xl1 = read_value<W16>(src, 2 * i + 2);
				const int32_t xr1 = read_value<W16>(src, 2 * i + 3);
				xl = xl + (wrap_mul(xl1 - xl, f) >> FRAC_BITS);
				xr = xr + (wrap_mul(xr1 - xr, f) >> FRAC_BITS);
			}
		} else {
			xl = read_value<W16>(src, i);
			if (LINEAR) {
				const int32_t x1 = read_value<W16>(src, i + 1);
				xl = xl + (wrap_mul(x1 - xl, f) >> FRAC_BITS);
			}
			xr = xl;
		}

		if (FILTER) {
			xl = filter_frame(xl, c0, c1, c2, y1l, y2l);
			if (STEREO) {
				xr = filter_frame(xr, c0, c1, c2, y1r, y2r);
			} else {
				xr = xl;
			}
			c0 = wrap_add(c0, c0_step);
			c1 = wrap_add(c1, c1_step);
			c2 = wrap_add(c2, c2_step);
		}

		output_frame<RAMP, SENDS>(xl, xr, dst, gl, gr, gl_step, gr_step, tail_sends);
		frac += inc;
	}

	p_run.frac = frac;
	p_run.dst = dst;
	if (RAMP) {
		p_run.gain_left = gl;
		p_run.gain_right = gr;
	}
	if (FILTER) {
		p_run.coeffs[0] = c0;
		p_run.coeffs[1] = c1;
		p_run.coeffs[2] = c2;
		p_run.history[0] = y1l;
		p_run.history[1] = y1r;
		p_run.history[2] = y2l;
		p_run.history[3] = y2r;
	}
	if (SENDS) {
		p_run.chorus_index = tail_sends.chorus_index;
		p_run.reverb_index = tail_sends.reverb_index;
	}
}

template <int N>
void mix_loop_n(Mixer_Soft_Run &p_run) {
	mix_loop<(N & Mixer_Soft_Run::FEATURE_16BITS) != 0,
			(N & Mixer_Soft_Run::FEATURE_STEREO) != 0,
			(N & Mixer_Soft_Run::FEATURE_LINEAR) != 0,
			(N & Mixer_Soft_Run::FEATURE_FILTER) != 0,
			(N & Mixer_Soft_Run::FEATURE_RAMP) != 0,
			(N & Mixer_Soft_Run::FEATURE_SENDS) != 0>(p_run);
}

struct LoopTable {
	Mixer_Soft_LoopFunc loops[Mixer_Soft_Run::FEATURE_COUNT];
};

template <size_t... I>
constexpr LoopTable make_loop_table(std::index_sequence<I...>) {
	return LoopTable{ { &mix_loop_n<(int)I>... } };
}

const LoopTable loop_table = make_loop_table(std::make_index_sequence<Mixer_Soft_Run::FEATURE_COUNT>());

} // namespace

void mixer_soft_flush_filters(Mixer_Soft_FilterQueue &r_queue) {
	if (r_queue.job_count == 0) {
		return;
	}
#if MIXER_SOFT_AVX2
	// unused lanes run on zero coefficients
	int64_t k0[FilterQueue::LANES] = {}, k1[FilterQueue::LANES] = {}, k2[FilterQueue::LANES] = {};
	int64_t y1[FilterQueue::LANES] = {}, y2[FilterQueue::LANES] = {};
	int frames = 0;
	for (int j = 0; j < r_queue.job_count; j++) {
		const FilterQueue::Job &job = r_queue.jobs[j];
		for (int c = 0; c < (job.stereo ? 2 : 1); c++) {
			const int lane = job.lane + c;
			k0[lane] = job.k[0];
			k1[lane] = job.k[1];
			k2[lane] = job.k[2];
			y1[lane] = job.history[c];
			y2[lane] = job.history[2 + c];
		}
		if (job.count > frames) {
			frames = job.count;
		}
	}
	// lanes of shorter runs go on past their end, on values nobody reads
	filter_lanes(r_queue, (frames + 3) & ~3, k0, k1, k2, y1, y2);
	for (int j = 0; j < r_queue.job_count; j++) {
		const FilterQueue::Job &job = r_queue.jobs[j];
		for (int c = 0; c < (job.stereo ? 2 : 1); c++) {
			const int32_t *y = r_queue.values[job.lane + c];
			job.history[c] = y[job.count - 1];
			job.history[2 + c] = y[job.count - 2];
		}
		job.output(job, r_queue.values[job.lane], r_queue.values[job.stereo ? job.lane + 1 : job.lane]);
	}
#endif
	r_queue.job_count = 0;
	r_queue.lanes_used = 0;
}

Mixer_Soft_LoopFunc mixer_soft_get_loop(int p_features) {
	return loop_table.loops[p_features & (Mixer_Soft_Run::FEATURE_COUNT - 1)];
}
