/*
 * Checks the memory-pool sample store by calling its public interface and comparing three things:
 * the values it returns, the bytes it stores and the error text it prints. The fixture sets up a
 * malloc-backed pool and a store on it, so the pool's total shows which blocks are held at a given
 * moment. Small helpers read stored bytes, capture the printed reports and generate expected
 * sample values. The later tests add bulk runs, peaks and moves, and register a fake sound driver
 * where the taking of the audio lock has to be counted.
 */
#include "core/audio_lock.h"
#include "core/sound_driver_manager.h"
#include "drivers/mempool_malloc.h"
#include "mixer/sample_manager_mempool.h"
#include "tests/fake_sound_driver.h"
#include "tests/mixer/peak_check.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Members are built in declaration order and destroyed in reverse. The pool therefore exists
// before the store and outlives it, which matters because the store gives its blocks back to the
// pool when it is destroyed.
struct StoreTest : ::testing::Test {
	std::unique_ptr<MemPool_Malloc> pool{ new MemPool_Malloc };
	std::unique_ptr<SampleManager_MemPool> sm{ new SampleManager_MemPool };

	// value of the guard frame (frame size) in the 16-bit view, read raw
	int guard(Sample_ID p_id, int p_channel = 0) {
		// A block holds one frame more than the sample's size, so index size is the guard: for 100
		// frames it is frame 100. get_data refuses that index, hence the raw read.
		return raw(p_id, sm->get_size(p_id), p_channel);
	}
	// Returns the value at the sample's own width, without scaling: an 8-bit -128 comes back as
	// -128 here but as -32768 from get_data. Nothing checks the range, so p_frame must lie in
	// 0..size. lock_data returns true on failure.
	int raw(Sample_ID p_id, int p_frame, int p_channel = 0) {
		EXPECT_FALSE(sm->lock_data(p_id));
		void *ptr = sm->get_data_ptr(p_id);
		int ch = sm->is_stereo(p_id) ? 2 : 1;
		// Channels are interleaved, so in stereo frame 1, channel 1 is element 1 * 2 + 1 = 3. The
		// cast has to match the format, or the index would step by the wrong number of bytes.
		int v = sm->is_16bits(p_id) ? ((int16_t *)ptr)[p_frame * ch + p_channel] : ((int8_t *)ptr)[p_frame * ch + p_channel];
		sm->unlock_data(p_id);
		return v;
	}
};

// Runs p_func and returns what it printed to stdout. GoogleTest allows one stdout capture at a
// time, so calls must not be nested. A failing EXPECT inside p_func also prints to stdout and so
// ends up in the returned text.
template <class F>
std::string capture(F p_func) {
	testing::internal::CaptureStdout();
	p_func();
	fflush(stdout);
	return testing::internal::GetCapturedStdout();
}

bool has(const std::string &p_out, const std::string &p_text) {
	return p_out.find(p_text) != std::string::npos;
}

TEST_F(StoreTest, RegistersAsSingletonUntilDestroyed) {
	EXPECT_EQ(SampleManager::get_singleton(), sm.get());
	// The store clears the singleton pointer in its destructor, so a later lookup gives null and
	// not a dangling pointer.
	sm.reset();
	EXPECT_EQ(SampleManager::get_singleton(), nullptr);
}

TEST_F(StoreTest, CreateFormatsAndBlockSizes) {
	// The expected bytes are (len + 1) * bytes per frame, the extra frame being the guard. 16-bit
	// stereo with 100 frames gives 101 * 4 = 404, and an empty sample still takes 1 * 4 = 4.
	struct Case {
		bool bits16, stereo;
		int len, bytes;
	} cases[] = {
		{ false, false, 100, 101 },
		{ true, false, 100, 202 },
		{ false, true, 100, 202 },
		{ true, true, 100, 404 },
		{ true, true, 0, 4 },
	};
	for (const Case &c : cases) {
		// Samples from earlier rounds stay alive, so the block is measured as a difference and not
		// as the pool's total.
		int before = pool->get_total_mem();
		Sample_ID id = sm->create(c.bits16, c.stereo, c.len);
		ASSERT_FALSE(id.is_null());
		EXPECT_TRUE(sm->check(id));
		EXPECT_EQ(pool->get_total_mem() - before, c.bytes);
		EXPECT_EQ(sm->get_size(id), c.len);
		EXPECT_EQ(sm->is_16bits(id), c.bits16);
		EXPECT_EQ(sm->is_stereo(id), c.stereo);
		EXPECT_EQ(sm->get_c5_freq(id), 44100);
		EXPECT_EQ(sm->get_loop_type(id), SampleManager::LOOP_NONE);
		EXPECT_EQ(sm->get_loop_begin(id), 0);
		EXPECT_EQ(sm->get_loop_end(id), 0);
	}
	// The samples were not destroyed one by one; the store's destructor has to free their blocks.
	sm.reset();
	EXPECT_EQ(pool->get_total_mem(), 0);
}

TEST_F(StoreTest, CreateRefusesLengthsThatDoNotFit) {
	// The limit leaves room for the guard frame and keeps the byte count within an int. For 16-bit
	// mono, INT_MAX / 2 is 1073741823 frames; with the guard that makes 1073741824 * 2 =
	// 2147483648 bytes, one more than INT_MAX. Hence the refusal starts at the quotient itself and
	// not above it.
	struct Case {
		bool bits16, stereo;
		int len;
		const char *cond;
	} cases[] = {
		{ false, false, -1, "p_len<0" },
		{ true, true, INT_MIN, "p_len<0" },
		{ false, false, INT_MAX, "p_len>=INT_MAX/frame_bytes" },
		{ true, false, INT_MAX / 2, "p_len>=INT_MAX/frame_bytes" },
		{ true, true, INT_MAX / 4, "p_len>=INT_MAX/frame_bytes" },
		{ false, true, 1 << 30, "p_len>=INT_MAX/frame_bytes" },
	};
	for (const Case &c : cases) {
		Sample_ID id;
		std::string out = capture([&] { id = sm->create(c.bits16, c.stereo, c.len); });
		EXPECT_TRUE(id.is_null()) << c.len;
		EXPECT_TRUE(has(out, std::string("COND FAILED: ") + c.cond)) << out;
	}
	// The lengths are refused before a block is taken, so the pool is still empty.
	EXPECT_EQ(pool->get_total_mem(), 0);

	// recreate refuses them too and keeps the data it has
	Sample_ID id = sm->create(true, false, 10);
	sm->set_data(id, 3, 1234);
	// recreate has to test the new length before it gives up the old block. Otherwise a refused
	// call would leave the id without its 10 frames.
	for (const Case &c : cases) {
		std::string out = capture([&] { sm->recreate(id, c.bits16, c.stereo, c.len); });
		EXPECT_TRUE(has(out, std::string("COND FAILED: ") + c.cond)) << out;
		ASSERT_TRUE(sm->check(id));
		EXPECT_EQ(sm->get_size(id), 10);
		EXPECT_EQ(sm->get_data(id, 3), 1234);
	}
}

TEST_F(StoreTest, SixteenBitViewOfEightBitData) {
	Sample_ID id = sm->create(false, false, 4);
	int8_t src[4] = { -128, 127, -1, 5 };
	sm->store_data(id, 0, src, 4);
	EXPECT_EQ(sm->get_data(id, 0), -32768);
	EXPECT_EQ(sm->get_data(id, 1), 127 * 256);
	EXPECT_EQ(sm->get_data(id, 2), -256);
	// Writing to 8-bit data keeps the high byte: 0x7FFF becomes 127 and -32768 becomes -128. It
	// rounds downwards, so -1 stays -1 where a division by 256 would give 0.
	sm->set_data(id, 3, 0x7FFF);
	EXPECT_EQ(raw(id, 3), 127);
	sm->set_data(id, 3, -1);
	EXPECT_EQ(raw(id, 3), -1);
	sm->set_data(id, 3, -32768);
	EXPECT_EQ(raw(id, 3), -128);

	Sample_ID id16 = sm->create(true, false, 2);
	sm->set_data(id16, 1, -12345);
	EXPECT_EQ(sm->get_data(id16, 1), -12345);
	EXPECT_EQ(raw(id16, 1), -12345);
}

TEST_F(StoreTest, StereoFramesInterleaveLeftRight) {
	Sample_ID id = sm->create(true, true, 3);
	int16_t src[6] = { 1, -1, 2, -2, 3, -3 };
	sm->store_data(id, 0, src, 3);
	for (int f = 0; f < 3; f++) {
		EXPECT_EQ(sm->get_data(id, f, 0), f + 1);
		EXPECT_EQ(sm->get_data(id, f, 1), -(f + 1));
	}
	sm->set_data(id, 1, 100, 1);
	EXPECT_EQ(raw(id, 1, 1), 100);
	EXPECT_EQ(raw(id, 1, 0), 2);

	int16_t back[6] = {};
	sm->read_data(id, 1, back, 10); // clamped to the 2 frames left
	EXPECT_EQ(back[0], 2);
	EXPECT_EQ(back[1], 100);
	EXPECT_EQ(back[2], 3);
	EXPECT_EQ(back[3], -3);
	// Ten frames were asked for from frame 1 of 3, so two frames, or four values, are copied and
	// the rest of the buffer is left alone.
	EXPECT_EQ(back[4], 0);
}

TEST_F(StoreTest, ValueAccessGuardsFramesAndChannels) {
	Sample_ID mono = sm->create(false, false, 100);
	Sample_ID stereo = sm->create(true, true, 100);
	// Reads may use frames 0..99, while writes may also reach the guard at 100. That is why the
	// reports give a limit of 100 for reads and 101 for writes. The frame 1 << 30 has to be
	// compared before it is multiplied by two channels, as the product would not fit an int.
	struct Case {
		bool use_stereo;
		int index, channel;
		const char *report;
	} reads[] = {
		{ false, 100, 0, "INVALID INDEX 100/100" },
		{ false, -1, 0, "INVALID INDEX -1/100" },
		{ false, 0, 1, "COND FAILED: p_channel>0" },
		{ false, 0, -1, "COND FAILED: p_channel<0" },
		{ true, 0, 2, "COND FAILED: p_channel>1" },
		{ true, 1 << 30, 0, "INVALID INDEX 1073741824/100" },
	};
	for (const Case &c : reads) {
		Sample_ID id = c.use_stereo ? stereo : mono;
		int16_t v = 1;
		std::string out = capture([&] { v = sm->get_data(id, c.index, c.channel); });
		// The value starts at 1, so the 0 shows that a refused read returns silence.
		EXPECT_EQ(v, 0);
		EXPECT_TRUE(has(out, c.report)) << out;
	}
	Case writes[] = {
		{ false, 101, 0, "INVALID INDEX 101/101" },
		{ false, -1, 0, "INVALID INDEX -1/101" },
		{ false, 5, 1, "COND FAILED: p_channel>0" },
		{ true, 5, 2, "COND FAILED: p_channel>1" },
		{ true, 5, -1, "COND FAILED: p_channel<0" },
	};
	int total = pool->get_total_mem();
	for (const Case &c : writes) {
		Sample_ID id = c.use_stereo ? stereo : mono;
		std::string out = capture([&] { sm->set_data(id, c.index, 77, c.channel); });
		EXPECT_TRUE(has(out, c.report)) << out;
	}
	EXPECT_EQ(pool->get_total_mem(), total);
	// The loop includes frame 100, so the guard too must be untouched by the refused writes.
	for (int f = 0; f <= 100; f++)
		ASSERT_EQ(raw(mono, f), 0);

	// bulk copies ignore what lies outside the frames
	int8_t buf[8] = { 9, 9, 9, 9, 9, 9, 9, 9 };
	// The raw copies are silent about a bad range, unlike write_frames and read_frames, which
	// report it. A negative start drops the whole call: storing 8 frames from -1 does not write
	// frames 0..6. Offset 100 is refused as well, because store_data does not reach the guard.
	std::string out = capture([&] {
		sm->store_data(mono, -1, buf, 8);
		sm->store_data(mono, 100, buf, 8);
		sm->store_data(mono, 101, buf, 8);
		sm->store_data(mono, 50, buf, 0);
		sm->read_data(mono, -3, buf, 8);
		sm->read_data(mono, 200, buf, 8);
	});
	EXPECT_EQ(out, "");
	for (int f = 0; f <= 100; f++)
		ASSERT_EQ(raw(mono, f), 0);
	// The sample is silent, so a read that had copied something would have put a 0 here.
	EXPECT_EQ(buf[0], 9);
	sm->store_data(mono, 96, buf, 8); // clamped to frames 96..99
	EXPECT_EQ(raw(mono, 99), 9);
	EXPECT_EQ(raw(mono, 100), 0);
}

// Both loop points are clamped to 0..size. The end is exclusive, so 50 is valid for 50 frames. The
// begin is not held below the end: here it becomes 50 while the end is 0.
TEST_F(StoreTest, LoopSettingsAreClamped) {
	Sample_ID id = sm->create(true, false, 50);
	sm->set_loop_end(id, 60);
	EXPECT_EQ(sm->get_loop_end(id), 50);
	sm->set_loop_end(id, -3);
	EXPECT_EQ(sm->get_loop_end(id), 0);
	sm->set_loop_begin(id, -5);
	EXPECT_EQ(sm->get_loop_begin(id), 0);
	sm->set_loop_begin(id, INT_MAX);
	EXPECT_EQ(sm->get_loop_begin(id), 50);
	sm->set_c5_freq(id, -1);
	EXPECT_EQ(sm->get_c5_freq(id), 0);
	sm->set_c5_freq(id, 8363);
	EXPECT_EQ(sm->get_c5_freq(id), 8363);
	sm->set_loop_type(id, SampleManager::LOOP_PING_PONG);
	EXPECT_EQ(sm->get_loop_type(id), SampleManager::LOOP_PING_PONG);
}

// Frames 0..9 hold 10*(f+1) on the left and -(10*(f+1)) on the right.
TEST_F(StoreTest, GuardFrameFollowsLoopSettings) {
	// The guard is filled only when the loop ends exactly at the sample's size. A forward loop
	// then copies the frame at its begin: begin 3 holds 10 * 4 = 40. A ping-pong loop copies the
	// last frame, 100. With no loop, or an end of 9 or 8, the guard is 0.
	struct Case {
		SampleManager::LoopType type;
		int begin, end;
		int guard_left; // in the 16-bit view
		const char *report; // printed once per channel, or nothing
	} cases[] = {
		{ SampleManager::LOOP_NONE, 0, 10, 0, "" },
		{ SampleManager::LOOP_FORWARD, 3, 10, 40, "" },
		{ SampleManager::LOOP_FORWARD, 0, 10, 10, "" },
		{ SampleManager::LOOP_FORWARD, 3, 9, 0, "" },
		// no frame at the loop begin: it reads as 0, reported like a bad frame
		{ SampleManager::LOOP_FORWARD, 10, 10, 0, "INVALID INDEX 10/10" },
		{ SampleManager::LOOP_PING_PONG, 3, 10, 100, "" },
		{ SampleManager::LOOP_PING_PONG, 3, 8, 0, "" },
	};
	for (bool bits16 : { false, true }) {
		for (const Case &c : cases) {
			Sample_ID id = sm->create(bits16, true, 10);
			for (int f = 0; f < 10; f++) {
				// The factor 256 puts the value in the high byte, so 8-bit samples keep it
				// exactly. The largest, 10 * 10 * 256 = 25600, still fits 16 bits.
				sm->set_data(id, f, (f + 1) * 10 * 256, 0);
				sm->set_data(id, f, -(f + 1) * 10 * 256, 1);
			}
			// The end is set last. Until then it is 0, so the loop does not reach the end of the
			// sample, and the final call is the one that fills the guard from the loop begin.
			std::string out = capture([&] {
				sm->set_loop_type(id, c.type);
				sm->set_loop_begin(id, c.begin);
				sm->set_loop_end(id, c.end);
			});
			if (*c.report) {
				size_t first = out.find(c.report);
				ASSERT_NE(first, std::string::npos) << out;
				EXPECT_NE(out.find(c.report, first + 1), std::string::npos) << out; // both channels
			} else {
				EXPECT_EQ(out, "");
			}
			// guard returns the stored width, so a left value of 40 is read as 40 in an 8-bit
			// sample and as 40 * 256 = 10240 in a 16-bit one.
			int scale = bits16 ? 256 : 1;
			EXPECT_EQ(guard(id, 0), c.guard_left * scale) << c.type << " " << c.begin << " " << c.end;
			EXPECT_EQ(guard(id, 1), -c.guard_left * scale);
			sm->destroy(id);
		}
	}
}

// Follows one guard frame through a chain of edits in which each expected value depends on the
// steps before it, so the order of the calls matters. The guard is a stored copy: it changes when
// the loop settings change, or when a write touches the loop-begin frame, the last frame or the
// guard itself.
TEST_F(StoreTest, GuardFrameTracksWritesOfItsSource) {
	Sample_ID id = sm->create(false, false, 8);
	int8_t src[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
	sm->store_data(id, 0, src, 8);
	EXPECT_EQ(guard(id), 0);

	// The end equals the size, which makes the guard follow the begin: frame 2 holds 3, and after
	// the begin moves to 5 the guard holds 6.
	sm->set_loop_end(id, 8);
	sm->set_loop_begin(id, 2);
	sm->set_loop_type(id, SampleManager::LOOP_FORWARD);
	EXPECT_EQ(guard(id), 3);
	sm->set_loop_begin(id, 5);
	EXPECT_EQ(guard(id), 6);
	sm->set_data(id, 5, 60 * 256);
	EXPECT_EQ(guard(id), 60);
	int8_t more[2] = { 33, 44 };
	sm->store_data(id, 4, more, 2); // covers the loop-begin frame
	EXPECT_EQ(guard(id), 44);
	sm->set_data(id, 8, 99 * 256); // the guard frame itself may be written
	EXPECT_EQ(guard(id), 99);
	sm->set_data(id, 3, 30 * 256); // neither the loop begin nor the last frame
	EXPECT_EQ(guard(id), 99);
	// A write to the last frame refreshes the guard in a forward loop too. The value still comes
	// from the loop begin, frame 5, which has held 44 since the bulk store, and replaces the 99
	// written by hand.
	sm->set_data(id, 7, 8 * 256); // the last frame rewrites it
	EXPECT_EQ(guard(id), 44);

	sm->set_loop_type(id, SampleManager::LOOP_PING_PONG);
	EXPECT_EQ(guard(id), 8);
	sm->set_data(id, 7, -70 * 256);
	EXPECT_EQ(guard(id), -70);
	int8_t last = 12;
	sm->store_data(id, 7, &last, 1);
	EXPECT_EQ(guard(id), 12);

	// With the end at 7 of 8 frames the loop no longer reaches the guard, so it falls back to 0
	// although the type is still ping-pong.
	sm->set_loop_end(id, 7);
	EXPECT_EQ(guard(id), 0);
	sm->set_loop_end(id, 8);
	sm->set_loop_type(id, SampleManager::LOOP_NONE);
	EXPECT_EQ(guard(id), 0);
	sm->set_data(id, 8, 5 * 256);
	EXPECT_EQ(guard(id), 5);
	sm->set_data(id, 7, 12 * 256); // writing the last frame rewrites it
	EXPECT_EQ(guard(id), 0);

	// a loop over the whole of a one-frame sample
	Sample_ID one = sm->create(true, false, 1);
	sm->set_data(one, 0, 500);
	sm->set_loop_end(one, 1);
	sm->set_loop_type(one, SampleManager::LOOP_FORWARD);
	EXPECT_EQ(guard(one), 500);
	sm->set_data(one, 0, -7);
	EXPECT_EQ(guard(one), -7);
}

TEST_F(StoreTest, RecreateKeepsIdAndResetsSettings) {
	Sample_ID id = sm->create(false, false, 20);
	sm->set_c5_freq(id, 8000);
	sm->set_loop_end(id, 20);
	sm->set_loop_begin(id, 4);
	sm->set_loop_type(id, SampleManager::LOOP_FORWARD);
	sm->set_data(id, 4, 100 * 256);

	sm->recreate(id, true, true, 30);
	ASSERT_TRUE(sm->check(id));
	EXPECT_EQ(sm->get_size(id), 30);
	EXPECT_TRUE(sm->is_16bits(id));
	EXPECT_TRUE(sm->is_stereo(id));
	EXPECT_EQ(sm->get_c5_freq(id), 44100);
	EXPECT_EQ(sm->get_loop_type(id), SampleManager::LOOP_NONE);
	EXPECT_EQ(sm->get_loop_begin(id), 0);
	EXPECT_EQ(sm->get_loop_end(id), 0);
	// The old block of 21 bytes is gone, and what remains is 30 frames plus the guard at 4 bytes
	// each, 124 in all.
	EXPECT_EQ(pool->get_total_mem(), 31 * 4);
	// The OR of both channels is 0 only if both are 0. The range includes the guard, so the new
	// block must be cleared to its very end.
	for (int f = 0; f <= 30; f++)
		ASSERT_EQ(raw(id, f, 0) | raw(id, f, 1), 0);

	sm->destroy(id);
	// recreate needs a live id: it does not bring a destroyed one back.
	std::string out = capture([&] { sm->recreate(id, false, false, 5); });
	EXPECT_TRUE(has(out, "COND FAILED: !check( p_id )")) << out;
	EXPECT_FALSE(sm->check(id));
}

TEST_F(StoreTest, DestroyedAndStaleIdsAreRejected) {
	Sample_ID a = sm->create(false, false, 10);
	sm->destroy(a);
	EXPECT_EQ(pool->get_total_mem(), 0);
	// check is the quiet way to ask about an id. The getters and destroy print a report for the
	// same id.
	std::string out = capture([&] { EXPECT_FALSE(sm->check(a)); });
	EXPECT_EQ(out, "");
	out = capture([&] { EXPECT_EQ(sm->get_size(a), 0); });
	EXPECT_TRUE(has(out, "COND FAILED: !mempool_samples[id_m->index].in_use")) << out;
	out = capture([&] { sm->destroy(a); });
	EXPECT_TRUE(has(out, "COND FAILED: !smp")) << out;

	// the slot is reused, but the old id does not reach the new data
	Sample_ID b = sm->create(true, false, 7);
	// ref names the slot, so both ids carry the same one, and the slot is in use again. The old id
	// has to be told apart by the rest of the id, or destroy(a) would take b's data with it.
	EXPECT_EQ(b.ref, a.ref);
	EXPECT_FALSE(sm->check(a));
	out = capture([&] {
		EXPECT_EQ(sm->get_size(a), 0);
		sm->set_data(a, 0, 5);
		sm->destroy(a);
	});
	EXPECT_FALSE(out.empty());
	EXPECT_TRUE(sm->check(b));
	EXPECT_EQ(sm->get_data(b, 0), 0);

	// null and foreign ids
	Sample_ID null_id;
	out = capture([&] {
		EXPECT_FALSE(sm->check(null_id));
		// The loop points answer -1 for a bad id, since 0 is a valid position. get_size answers 0,
		// and lock_data answers true, its sign of failure.
		EXPECT_EQ(sm->get_loop_begin(null_id), -1);
		EXPECT_EQ(sm->get_loop_end(null_id), -1);
		EXPECT_TRUE(sm->lock_data(null_id));
		EXPECT_EQ(sm->get_data_ptr(null_id), nullptr);
	});
	EXPECT_TRUE(has(out, "COND FAILED: !id_m")) << out;
	int word = 3;
	Sample_ID foreign(&word, 1);
	out = capture([&] {
		EXPECT_FALSE(sm->check(foreign));
		EXPECT_EQ(sm->get_size(foreign), 0);
	});
	EXPECT_TRUE(has(out, "COND FAILED: id_m->index<0 || id_m->index>=MAX_MALLOC_SAMPLES")) << out;
}

TEST_F(StoreTest, FullTableRefusesAndFreedSlotIsReused) {
	std::vector<Sample_ID> ids;
	for (int i = 0; i < SampleManager_MemPool::MAX_MALLOC_SAMPLES; i++) {
		ids.push_back(sm->create(false, false, 1));
		ASSERT_FALSE(ids.back().is_null());
	}
	Sample_ID extra;
	std::string out = capture([&] { extra = sm->create(false, false, 1); });
	EXPECT_TRUE(extra.is_null());
	EXPECT_TRUE(has(out, "COND FAILED: empty_index==-1")) << out;
	// In a full table the freed slot is the only empty one, so the next create has to land on it.
	sm->destroy(ids[500]);
	Sample_ID again = sm->create(false, false, 1);
	EXPECT_EQ(again.ref, ids[500].ref);
	EXPECT_TRUE(sm->check(again));
}

TEST_F(StoreTest, CopyCreatesOrReusesTarget) {
	Sample_ID from = sm->create(true, true, 6);
	for (int f = 0; f < 6; f++) {
		sm->set_data(from, f, f * 100, 0);
		sm->set_data(from, f, -f * 100, 1);
	}
	sm->set_loop_end(from, 6);
	sm->set_loop_begin(from, 2);
	sm->set_loop_type(from, SampleManager::LOOP_FORWARD);
	sm->set_c5_freq(from, 22050);

	// A null target makes copy create a sample and write its id back. A live target is rebuilt in
	// place: the 8-bit mono sample of 3 frames becomes 16-bit stereo with 6, under the same id.
	Sample_ID to;
	sm->copy(from, &to);
	ASSERT_TRUE(sm->check(to));
	EXPECT_NE(to, from);
	Sample_ID target = sm->create(false, false, 3);
	Sample_ID kept = target;
	sm->copy(from, &target);
	EXPECT_EQ(target, kept);

	for (Sample_ID id : { to, target }) {
		EXPECT_EQ(sm->get_size(id), 6);
		EXPECT_TRUE(sm->is_16bits(id));
		EXPECT_TRUE(sm->is_stereo(id));
		EXPECT_EQ(sm->get_loop_begin(id), 2);
		EXPECT_EQ(sm->get_loop_end(id), 6);
		EXPECT_EQ(sm->get_loop_type(id), SampleManager::LOOP_FORWARD);
		EXPECT_EQ(sm->get_c5_freq(id), 22050);
		for (int f = 0; f < 6; f++) {
			EXPECT_EQ(sm->get_data(id, f, 0), f * 100);
			EXPECT_EQ(sm->get_data(id, f, 1), -f * 100);
		}
		// The loop runs from 2 to the size, so the guard holds frame 2, which is 200 on the left
		// and -200 on the right.
		EXPECT_EQ(guard(id, 0), 200);
		EXPECT_EQ(guard(id, 1), -200);
	}
	sm->set_data(to, 0, 1);
	EXPECT_EQ(sm->get_data(from, 0), 0);

	// copying onto itself keeps the data
	sm->copy(from, &from);
	EXPECT_EQ(sm->get_data(from, 5), 500);

	Sample_ID gone = sm->create(false, false, 2);
	sm->destroy(gone);
	Sample_ID none;
	std::string out = capture([&] { sm->copy(gone, &none); });
	EXPECT_TRUE(has(out, "COND FAILED: !check( p_from )")) << out;
	// The source is checked before a target is created, so a failed copy leaves the caller's id
	// null.
	EXPECT_TRUE(none.is_null());
}

// a value for every frame and channel that differs from its neighbours
int16_t wave(int p_frame, int p_channel) {
	return (int16_t)(((p_frame * 2731 + p_channel * 9001) % 50001) - 25000);
}

// what a format keeps of a 16-bit value
int16_t kept(int16_t p_value, bool p_16bits) {
	return p_16bits ? p_value : (int16_t)((p_value >> 8) * 256);
}

TEST_F(StoreTest, BulkRunsInEveryFormat) {
	const int LEN = 200; // three whole blocks of the overview and a part
	for (int fmt = 0; fmt < 4; fmt++) {
		// Bit 0 of fmt picks the width and bit 1 the channels, so 0..3 covers the four formats.
		const bool bits16 = fmt & 1, stereo = fmt & 2;
		const int ch = stereo ? 2 : 1;
		SCOPED_TRACE(std::string(bits16 ? "16-bit" : "8-bit") + (stereo ? " stereo" : " mono"));
		Sample_ID id = sm->create(bits16, stereo, LEN);

		// interleaved, frames 10 .. 149
		std::vector<int16_t> run(140 * ch);
		for (int i = 0; i < 140; i++)
			for (int c = 0; c < ch; c++)
				run[i * ch + c] = wave(10 + i, c);
		ASSERT_FALSE(sm->write_frames(id, 10, 140, run.data()));
		for (int f = 0; f < LEN; f++)
			for (int c = 0; c < ch; c++)
				ASSERT_EQ(sm->get_data(id, f, c), f >= 10 && f < 150 ? kept(wave(f, c), bits16) : 0) << f << "/" << c;
		EXPECT_TRUE(peaks_match_frames(sm.get(), id));

		// one channel alone leaves the other as it was
		std::vector<int16_t> one(50, -12345);
		// With a channel given, the buffer holds one value a frame and is not interleaved. ch - 1
		// is the right channel in stereo and the only one in mono.
		ASSERT_FALSE(sm->write_frames(id, 120, 50, one.data(), ch - 1));
		std::vector<int16_t> left(LEN), all(LEN * ch);
		ASSERT_FALSE(sm->read_frames(id, 0, LEN, left.data(), 0));
		ASSERT_FALSE(sm->read_frames(id, 0, LEN, all.data()));
		for (int f = 0; f < LEN; f++) {
			for (int c = 0; c < ch; c++) {
				// Frames 120..149 were written twice, and in the chosen channel the later run
				// wins. In stereo, frame 130 holds the constant on the right and still the wave on
				// the left; from frame 170 on both are 0.
				int16_t expect = c == ch - 1 && f >= 120 && f < 170 ? kept(-12345, bits16) : (f >= 10 && f < 150 ? kept(wave(f, c), bits16) : 0);
				ASSERT_EQ(all[f * ch + c], expect) << f << "/" << c;
				ASSERT_EQ(sm->get_data(id, f, c), expect) << f << "/" << c;
			}
			ASSERT_EQ(left[f], all[f * ch]) << f;
		}
		EXPECT_TRUE(peaks_match_frames(sm.get(), id));
		sm->destroy(id);
	}
}

TEST_F(StoreTest, BulkRunsAcrossLoopSeamsAndSampleEnds) {
	const int LEN = 100;
	Sample_ID id = sm->create(true, true, LEN);
	sm->set_loop_begin(id, 40);
	sm->set_loop_end(id, LEN);
	sm->set_loop_type(id, SampleManager::LOOP_FORWARD);
	int16_t run[2 * 30];
	for (int i = 0; i < 30; i++) {
		run[2 * i] = (int16_t)(1000 + i);
		run[2 * i + 1] = (int16_t)(-1000 - i);
	}
	// over the loop begin: the guard frame copies the new loop-begin frame
	ASSERT_FALSE(sm->write_frames(id, 30, 30, run));
	EXPECT_EQ(guard(id, 0), 1010);
	EXPECT_EQ(guard(id, 1), -1010);
	// up to the last frame of a ping-pong loop: the guard frame is the last frame
	sm->set_loop_type(id, SampleManager::LOOP_PING_PONG);
	ASSERT_FALSE(sm->write_frames(id, 70, 30, run));
	EXPECT_EQ(guard(id, 0), 1029);
	EXPECT_EQ(guard(id, 1), -1029);
	// a run that writes the guard frame itself keeps what it wrote
	ASSERT_FALSE(sm->write_frames(id, 96, 5, run));
	EXPECT_EQ(guard(id, 0), 1004);
	EXPECT_EQ(sm->get_data(id, 99, 0), 1003);
	// a loop that ends before the last frame leaves the guard silent
	sm->set_loop_end(id, 90);
	ASSERT_FALSE(sm->write_frames(id, 70, 30, run));
	EXPECT_EQ(guard(id, 0), 0);
	// the whole sample in one run, reads up to the last frame, and empty runs at the end
	std::vector<int16_t> all(2 * LEN);
	EXPECT_FALSE(sm->read_frames(id, 0, LEN, all.data()));
	EXPECT_EQ(all[2 * 99], 1029);
	// An empty run may start right at the limit, which is 100 for reads and 101 for writes because
	// of the guard.
	EXPECT_FALSE(sm->read_frames(id, LEN, 0, all.data()));
	EXPECT_FALSE(sm->write_frames(id, LEN + 1, 0, all.data()));
	int16_t mn, mx;
	// The end is exclusive, so this covers frames 95..99 of the right channel, which hold -1025
	// down to -1029.
	ASSERT_FALSE(sm->get_peaks(id, 1, 95, LEN, mn, mx));
	EXPECT_EQ(mn, -1029);
	EXPECT_EQ(mx, -1025);
	EXPECT_TRUE(peaks_match_frames(sm.get(), id));
}

TEST_F(StoreTest, RefusedRunsAreReportedAndCopyNothing) {
	Sample_ID stereo = sm->create(true, true, 100);
	Sample_ID mono = sm->create(false, false, 100);
	Sample_ID gone = sm->create(false, false, 10);
	sm->destroy(gone);
	std::vector<int16_t> sentinel(400, 77);
	ASSERT_FALSE(sm->write_frames(stereo, 0, 100, sentinel.data()));
	ASSERT_FALSE(sm->write_frames(mono, 0, 100, sentinel.data()));
	// The report names the first frame out of range. A read of 6 frames from 95 would end at frame
	// 100, one past the last readable one, while a write of 7 would reach 101, one past the guard.
	// A negative length is itself reported as the index.
	struct Case {
		const char *what;
		Sample_ID id;
		int offset, len, channel;
		bool write;
		const char *report;
	} cases[] = {
		{ "before the first frame", stereo, -1, 10, SampleManager::ALL_CHANNELS, false, "INVALID INDEX -1/100" },
		{ "a negative length", stereo, 0, -3, SampleManager::ALL_CHANNELS, false, "INVALID INDEX -3/100" },
		{ "a read into the guard frame", stereo, 95, 6, SampleManager::ALL_CHANNELS, false, "INVALID INDEX 100/100" },
		{ "a write past the guard frame", stereo, 95, 7, SampleManager::ALL_CHANNELS, true, "INVALID INDEX 101/101" },
		{ "a write before the first frame", mono, -5, 10, 0, true, "INVALID INDEX -5/101" },
		{ "a third channel", stereo, 0, 10, 2, false, "COND FAILED: p_channel>1" },
		{ "a second channel of mono data", mono, 0, 10, 1, true, "COND FAILED: p_channel>0" },
		{ "a channel below zero", mono, 0, 10, -2, false, "COND FAILED: p_channel<0" },
		{ "a destroyed id", gone, 0, 1, SampleManager::ALL_CHANNELS, false, "!mempool_samples[id_m->index].in_use" },
		{ "no id", Sample_ID(), 0, 1, SampleManager::ALL_CHANNELS, true, "COND FAILED: !id_m" },
	};
	for (const Case &c : cases) {
		std::vector<int16_t> buf(400, -5);
		bool refused = false;
		std::string out = capture([&] {
			refused = c.write ? sm->write_frames(c.id, c.offset, c.len, buf.data(), c.channel)
							  : sm->read_frames(c.id, c.offset, c.len, buf.data(), c.channel);
		});
		EXPECT_TRUE(refused) << c.what;
		EXPECT_TRUE(has(out, c.report)) << c.what << ": " << out;
		// A run is refused as a whole: even the frames that would have fitted, such as 95..99, are
		// not copied.
		EXPECT_EQ(std::count(buf.begin(), buf.end(), -5), 400) << c.what;
	}
	// The 8-bit sample reads 0 here, not 77, because 77 is lost when the low byte is dropped.
	for (Sample_ID id : { stereo, mono }) {
		for (int f = 0; f < 100; f++)
			ASSERT_EQ(sm->get_data(id, f, 0), kept(77, sm->is_16bits(id))) << f;
	}

	int16_t mn = 1, mx = 1;
	// Peaks are taken for one channel at a time, so ALL_CHANNELS, which the runs accept, is
	// refused here as a negative channel. An empty range is refused too, as it has no minimum or
	// maximum.
	const struct {
		int channel, from, to;
		const char *report;
	} peak_cases[] = {
		{ 0, 10, 10, "COND FAILED: p_to<=p_from" },
		{ 0, 90, 101, "INVALID INDEX 100/100" },
		{ 0, -1, 5, "INVALID INDEX -1/100" },
		{ SampleManager::ALL_CHANNELS, 0, 5, "COND FAILED: p_channel<0" },
		{ 2, 0, 5, "COND FAILED: p_channel>1" },
	};
	for (const auto &c : peak_cases) {
		bool refused = false;
		std::string out = capture([&] { refused = sm->get_peaks(stereo, c.channel, c.from, c.to, mn, mx); });
		EXPECT_TRUE(refused) << c.report;
		EXPECT_TRUE(has(out, c.report)) << out;
	}
	EXPECT_EQ(mn, 1);
	EXPECT_EQ(mx, 1);
}

TEST_F(StoreTest, PeaksFollowEveryWritePath) {
	for (bool bits16 : { true, false }) {
		SCOPED_TRACE(bits16 ? "16-bit" : "8-bit");
		const int LEN = 300;
		Sample_ID id = sm->create(bits16, true, LEN);
		EXPECT_TRUE(peaks_match_frames(sm.get(), id)); // silent from the start
		std::vector<int16_t> run(2 * LEN);
		for (int f = 0; f < LEN; f++)
			for (int c = 0; c < 2; c++)
				run[f * 2 + c] = wave(f, c);
		ASSERT_FALSE(sm->write_frames(id, 0, LEN, run.data()));
		EXPECT_TRUE(peaks_match_frames(sm.get(), id));

		// a value beyond a block's extremes, then the extreme itself lowered
		sm->set_data(id, 70, 32767, 1);
		EXPECT_TRUE(peaks_match_frames(sm.get(), id));
		// Lowering a block's maximum cannot be worked out from the old maximum and the new value;
		// the other frames of the block have to be read again.
		sm->set_data(id, 70, 0, 1);
		EXPECT_TRUE(peaks_match_frames(sm.get(), id));
		sm->set_data(id, LEN - 1, -32768, 0);
		EXPECT_TRUE(peaks_match_frames(sm.get(), id));

		// raw frames at the sample's own width
		std::vector<uint8_t> raw(2 * 90 * (bits16 ? 2 : 1), 0x40);
		sm->store_data(id, 100, raw.data(), 90);
		EXPECT_TRUE(peaks_match_frames(sm.get(), id));

		Sample_ID copy;
		sm->copy(id, &copy);
		EXPECT_TRUE(peaks_match_frames(sm.get(), copy));
		Sample_ID target = sm->create(!bits16, false, 17);
		sm->copy(id, &target);
		EXPECT_TRUE(peaks_match_frames(sm.get(), target));
		Sample_ID moved = sm->create(true, false, 5);
		// move gives up the id in copy, which is why copy is missing from the samples destroyed at
		// the end of the round.
		sm->move(copy, moved);
		EXPECT_TRUE(peaks_match_frames(sm.get(), moved));

		sm->recreate(id, bits16, false, 130);
		EXPECT_TRUE(peaks_match_frames(sm.get(), id));
		int16_t mn, mx;
		ASSERT_FALSE(sm->get_peaks(id, 0, 0, 130, mn, mx));
		EXPECT_EQ(mn, 0);
		EXPECT_EQ(mx, 0);
		for (Sample_ID s : { id, target, moved })
			sm->destroy(s);
	}
}

TEST_F(StoreTest, MoveHandsTheDataOverInOneHold) {
	Sample_ID from = sm->create(true, true, 70);
	std::vector<int16_t> run(140);
	for (int i = 0; i < 140; i++)
		run[i] = (int16_t)(i * 100);
	sm->write_frames(from, 0, 70, run.data());
	sm->set_loop_end(from, 70);
	sm->set_loop_begin(from, 3);
	sm->set_loop_type(from, SampleManager::LOOP_FORWARD);
	sm->set_c5_freq(from, 12345);
	Sample_ID to = sm->create(false, false, 1000);
	Sample_ID kept_id = to;

	FakeSoundDriver driver;
	SoundDriverManager::register_driver(&driver);
	// The count is taken after registering, so the difference covers move alone. Exactly one lock
	// means the handover cannot be seen half done between two holds.
	int locks = driver.device_locks;
	sm->move(from, to);
	EXPECT_EQ(driver.device_locks - locks, 1);
	SoundDriverManager::unregister_driver(&driver);

	EXPECT_EQ(to, kept_id);
	EXPECT_FALSE(sm->check(from));
	EXPECT_EQ(sm->get_size(to), 70);
	EXPECT_TRUE(sm->is_16bits(to));
	EXPECT_TRUE(sm->is_stereo(to));
	EXPECT_EQ(sm->get_loop_begin(to), 3);
	EXPECT_EQ(sm->get_loop_end(to), 70);
	EXPECT_EQ(sm->get_loop_type(to), SampleManager::LOOP_FORWARD);
	EXPECT_EQ(sm->get_c5_freq(to), 12345);
	EXPECT_EQ(sm->get_data(to, 69, 1), 13900);
	// The loop begins at frame 3, whose left value is entry 6 of the run, 600.
	EXPECT_EQ(guard(to, 0), 600);
	EXPECT_EQ(pool->get_total_mem(), 71 * 4); // the target's old block is freed

	// onto itself, or with an id that names nothing, nothing moves
	sm->move(to, to);
	EXPECT_EQ(sm->get_size(to), 70);
	std::string out = capture([&] { sm->move(from, to); });
	EXPECT_TRUE(has(out, "!mempool_samples[id_m->index].in_use")) << out;
	EXPECT_EQ(sm->get_size(to), 70);
}

// No driver is registered here, so deferring the frees depends on the hold itself and not on a
// device.
TEST_F(StoreTest, BlocksGivenUpUnderTheAudioLockAreFreedAfterIt) {
	Sample_ID a = sm->create(true, false, 1000);
	Sample_ID b = sm->create(true, false, 500);
	Sample_ID c = sm->create(true, false, 300);
	{
		AudioLock lock;
		sm->destroy(a);
		sm->recreate(b, true, false, 10);
		Sample_ID fresh = sm->create(true, false, 4);
		sm->move(fresh, c);
		// nothing is freed while the audio thread waits
		EXPECT_EQ(pool->get_total_mem(), 1001 * 2 + 501 * 2 + 11 * 2 + 301 * 2 + 5 * 2);
	}
	// What stays is b's new block of 11 frames and the 5-frame block that c took over from fresh.
	EXPECT_EQ(pool->get_total_mem(), 11 * 2 + 5 * 2);
	sm->destroy(b); // without a hold: at once
	EXPECT_EQ(pool->get_total_mem(), 5 * 2);
}

TEST_F(StoreTest, LongWritesTakeTheAudioLockInSteps) {
	const int STEP = SampleManager::WRITE_STEP_FRAMES;
	// The write covers 3 * STEP + 4 frames, so it takes three full steps and a rest of 4, one lock
	// each. The sample is created before the driver is registered, so its creation does not count
	// among the four.
	const int LEN = 3 * STEP + 5;
	Sample_ID id = sm->create(true, true, LEN);
	std::vector<int16_t> run(2 * LEN, 9);
	FakeSoundDriver driver;
	SoundDriverManager::register_driver(&driver);
	ASSERT_FALSE(sm->write_frames(id, 0, LEN - 1, run.data()));
	EXPECT_EQ(driver.device_locks, 4);
	// A level of 0 shows that each lock taken was released again.
	EXPECT_EQ(driver.level, 0);
	SoundDriverManager::unregister_driver(&driver);
	EXPECT_TRUE(peaks_match_frames(sm.get(), id));
}

TEST_F(StoreTest, ChangesOfPlayingDataTakeTheAudioLock) {
	FakeSoundDriver driver;
	SoundDriverManager::register_driver(&driver);
	Sample_ID id = sm->create(false, false, 4);
	// The driver was registered before create, so counts are compared with the value just before
	// each call. The test asks for at least one lock a call, not for an exact number.
	int n = driver.device_locks;
	sm->set_data(id, 0, 5);
	EXPECT_GT(driver.device_locks, n);
	n = driver.device_locks;
	sm->recreate(id, false, false, 8);
	EXPECT_GT(driver.device_locks, n);
	n = driver.device_locks;
	sm->destroy(id);
	EXPECT_GT(driver.device_locks, n);
	EXPECT_EQ(driver.level, 0);
}

} // namespace
