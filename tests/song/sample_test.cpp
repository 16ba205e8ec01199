/*
 * Checks that a Sample slot owns the data its ID names: resetting, reassigning or destroying the
 * slot destroys the entry in the sample store, and copying a slot makes a second entry. The tests
 * watch this from outside, through the store's check call and the pool's byte total. The last two
 * cover an ID the store no longer knows and a store that is gone, where just the parameters can be
 * copied.
 */
#include "drivers/mempool_malloc.h"
#include "mixer/sample_manager_mempool.h"
#include "song/sample.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct SampleTest : ::testing::Test {
	// Declared before the store, so it is built first and destroyed last; the store's data lives
	// in it.
	std::unique_ptr<MemPool_Malloc> pool{ new MemPool_Malloc };
	std::unique_ptr<SampleManager_MemPool> sm{ new SampleManager_MemPool };

	// Fills in loop, frequency and first frame so that a copy can be compared setting by setting.
	// The entry belongs to nobody until a Sample receives the ID.
	Sample_ID make_data(int p_len, int16_t p_first) {
		Sample_ID id = sm->create(true, false, p_len);
		sm->set_data(id, 0, p_first);
		sm->set_loop_end(id, p_len);
		sm->set_loop_begin(id, 1);
		sm->set_loop_type(id, SampleManager::LOOP_PING_PONG);
		sm->set_c5_freq(id, 11025);
		return id;
	}
};

template <class F>
std::string capture(F p_func) {
	testing::internal::CaptureStdout();
	p_func();
	fflush(stdout);
	return testing::internal::GetCapturedStdout();
}

// Used for new and for reset slots, so both must end in the same state.
void expect_defaults(const Sample &s) {
	EXPECT_STREQ(s.get_name(), "");
	EXPECT_EQ(s.get_default_volume(), 64);
	EXPECT_EQ(s.get_global_volume(), 64);
	EXPECT_FALSE(s.get_pan_enabled());
	EXPECT_EQ(s.get_pan(), 32);
	EXPECT_EQ(s.get_vibrato_type(), 0);
	EXPECT_EQ(s.get_vibrato_speed(), 0);
	EXPECT_EQ(s.get_vibrato_depth(), 0);
	EXPECT_EQ(s.get_vibrato_rate(), 0);
	EXPECT_TRUE(s.get_sample_id().is_null());
}

// Each value differs from its default and the numbers differ from each other, so a lost field or
// two swapped ones show up.
void set_params(Sample &s) {
	s.set_name("kick");
	s.set_default_volume(10);
	s.set_global_volume(20);
	s.set_pan_enabled(true);
	s.set_pan(5);
	s.set_vibrato_type(3);
	s.set_vibrato_speed(4);
	s.set_vibrato_depth(6);
	s.set_vibrato_rate(7);
}

TEST_F(SampleTest, NewSlotHasDefaults) {
	Sample s;
	expect_defaults(s);
}

TEST_F(SampleTest, NameKeepsAtMost26Characters) {
	Sample s;
	s.set_name("abcdefghijklmnopqrstuvwxyz1234");
	EXPECT_STREQ(s.get_name(), "abcdefghijklmnopqrstuvwxyz");
	// a name field keeps its bytes, zeros inside included
	s.set_name_field("  \0I Have No Tomatoes\0\0\0\0\0xx", 30);
	// Bytes 0..25 hold the field and byte 26 the terminator, so the xx is cut off. A string
	// compare would stop at the zero in byte 2.
	EXPECT_EQ(memcmp(s.get_name(), "  \0I Have No Tomatoes\0\0\0\0\0\0", 27), 0);
	s.set_name("ab");
	EXPECT_STREQ(s.get_name(), "ab");
	// The bytes behind a shorter name must be zeroed, or the rest of the previous name would
	// remain in the field.
	EXPECT_EQ(memcmp(s.get_name() + 2, "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 24), 0);
	s.set_name(nullptr);
	EXPECT_STREQ(s.get_name(), "");
}

TEST_F(SampleTest, ResetAndDestructorDestroyTheData) {
	{
		Sample s;
		set_params(s);
		Sample_ID id = make_data(100, 1);
		s.set_sample_id(id);
		EXPECT_GT(pool->get_total_mem(), 0);
		s.reset();
		expect_defaults(s);
		EXPECT_FALSE(sm->check(id));
		EXPECT_EQ(pool->get_total_mem(), 0);
		// Gives the slot new data after the reset, so that the end of the scope tests the
		// destructor.
		s.set_sample_id(make_data(10, 1));
	}
	EXPECT_EQ(pool->get_total_mem(), 0);
}

TEST_F(SampleTest, AssignmentCopiesDataIntoOwnEntry) {
	Sample a, b;
	set_params(a);
	a.set_sample_id(make_data(50, 1234));
	Sample_ID old_b = make_data(80, 1);
	b.set_sample_id(old_b);

	b = a;
	// The entry b held before must be destroyed, since no slot names it after the assignment.
	EXPECT_FALSE(sm->check(old_b));
	Sample_ID ia = a.get_sample_id(), ib = b.get_sample_id();
	ASSERT_TRUE(sm->check(ib));
	EXPECT_NE(ia, ib);
	EXPECT_STREQ(b.get_name(), "kick");
	EXPECT_EQ(b.get_default_volume(), 10);
	EXPECT_EQ(b.get_global_volume(), 20);
	EXPECT_TRUE(b.get_pan_enabled());
	EXPECT_EQ(b.get_pan(), 5);
	EXPECT_EQ(b.get_vibrato_type(), 3);
	EXPECT_EQ(b.get_vibrato_speed(), 4);
	EXPECT_EQ(b.get_vibrato_depth(), 6);
	EXPECT_EQ(b.get_vibrato_rate(), 7);
	EXPECT_EQ(sm->get_size(ib), 50);
	EXPECT_EQ(sm->get_data(ib, 0), 1234);
	EXPECT_EQ(sm->get_loop_type(ib), SampleManager::LOOP_PING_PONG);
	EXPECT_EQ(sm->get_loop_begin(ib), 1);
	EXPECT_EQ(sm->get_loop_end(ib), 50);
	EXPECT_EQ(sm->get_c5_freq(ib), 11025);

	sm->set_data(ib, 0, -5);
	EXPECT_EQ(sm->get_data(ia, 0), 1234);

	// two blocks of 51 16-bit frames
	EXPECT_EQ(pool->get_total_mem(), 2 * 51 * 2);

	// Self-assignment has to keep the entry; destroying the old data first would leave nothing to
	// copy.
	b = b;
	EXPECT_EQ(b.get_sample_id(), ib);
	EXPECT_EQ(sm->get_data(ib, 0), -5);

	Sample c(a);
	ASSERT_TRUE(sm->check(c.get_sample_id()));
	EXPECT_NE(c.get_sample_id(), ia);
	EXPECT_EQ(sm->get_data(c.get_sample_id(), 0), 1234);
	EXPECT_EQ(c.get_pan(), 5);
}

TEST_F(SampleTest, CopyFromDataTheStoreDoesNotKnow) {
	Sample a, b;
	set_params(a);
	Sample_ID id = sm->create(false, false, 4);
	a.set_sample_id(id);
	// Destroyed behind the slot's back, so a now holds a stale ID. Copying reports it, leaves b
	// with a null ID and still copies the parameters.
	sm->destroy(id);
	std::string out = capture([&] { b = a; });
	EXPECT_NE(out.find("COND FAILED: !check( p_from )"), std::string::npos) << out;
	EXPECT_TRUE(b.get_sample_id().is_null());
	EXPECT_EQ(b.get_pan(), 5);
	// Drops the stale ID before a is destroyed.
	a.set_sample_id(Sample_ID());
}

TEST_F(SampleTest, WithoutStoreOnlyParametersAreHandled) {
	Sample a;
	set_params(a);
	Sample_ID id = sm->create(false, false, 4);
	a.set_sample_id(id);
	// The store goes away while a still holds an ID. Copying then gives a null ID, and reset
	// simply forgets the old one.
	sm.reset();
	EXPECT_EQ(SampleManager::get_singleton(), nullptr);
	Sample b(a);
	EXPECT_TRUE(b.get_sample_id().is_null());
	EXPECT_EQ(b.get_vibrato_rate(), 7);
	a.reset();
	EXPECT_TRUE(a.get_sample_id().is_null());
}

} // namespace
