/*
 * Exercises the memory pool through its handles: allocation, locking, resizing, freeing and a
 * table with no room left. A handle names a table entry together with an id, and the pool compares
 * the two with its own table before it touches memory, so stale or foreign handles are answered
 * with an error value. Calls that return a bool use true for failure. The total of allocated bytes
 * is checked after changes, as it must follow them exactly.
 */
#include "drivers/mempool_malloc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Blocks a test leaves live go with the pool: the leak check of ./test.sh
// fails the test when the pool's destructor keeps any.
struct PoolTest : ::testing::Test {
	// Held by pointer so that a test can destroy the pool before its end, as the singleton test
	// does with reset.
	std::unique_ptr<MemPool_Malloc> pool{ new MemPool_Malloc };
};

TEST_F(PoolTest, RegistersAsSingleton) {
	EXPECT_EQ(MemPool_Wrapper::get_singleton(), pool.get());
	{
		// The later pool takes over the singleton. When it goes, the singleton becomes null and
		// does not fall back to the first pool, although that one still lives.
		MemPool_Malloc second;
		EXPECT_EQ(MemPool_Wrapper::get_singleton(), &second);
	}
	EXPECT_EQ(MemPool_Wrapper::get_singleton(), nullptr); // never a pool that is gone
	pool.reset();
	EXPECT_EQ(MemPool_Wrapper::get_singleton(), nullptr);
}

TEST_F(PoolTest, AllocIsZeroFilledAndCountsTotal) {
	MemPool_Handle a = pool->alloc_mem(100);
	MemPool_Handle b = pool->alloc_mem(28);
	ASSERT_FALSE(a.is_null());
	ASSERT_FALSE(b.is_null());
	EXPECT_EQ(pool->get_total_mem(), 128);
	ASSERT_FALSE(pool->lock_mem(a));
	const unsigned char *p = (const unsigned char *)pool->get_mem(a);
	for (int i = 0; i < 100; i++)
		ASSERT_EQ(p[i], 0);
	pool->unlock_mem(a);
	EXPECT_EQ(pool->get_size(a), 100);
	pool->free_mem(a);
	EXPECT_EQ(pool->get_total_mem(), 28);
}

TEST_F(PoolTest, ResizeKeepsHandleAndContents) {
	MemPool_Handle h = pool->alloc_mem(16);
	memset(pool->get_mem(h), 7, 16);
	EXPECT_FALSE(pool->realloc_mem(h, 16));
	EXPECT_FALSE(pool->realloc_mem(h, 4096));
	EXPECT_TRUE(pool->is_mem_valid(h));
	EXPECT_EQ(pool->get_size(h), 4096);
	EXPECT_EQ(pool->get_total_mem(), 4096);
	// Byte 15 is the last of the original 16, so it shows that the whole old block was carried
	// over to the larger one.
	EXPECT_EQ(((unsigned char *)pool->get_mem(h))[15], 7);
	EXPECT_FALSE(pool->realloc_mem(h, 8));
	EXPECT_EQ(pool->get_total_mem(), 8);
}

TEST_F(PoolTest, FreedHandleStaysInvalidAfterEntryReuse) {
	MemPool_Handle old = pool->alloc_mem(10);
	// Keeps the id from before the free. The new allocation lands in the same entry, so the id is
	// all that tells the stale handle from the fresh one.
	MemPool_Handle copy = old;
	pool->free_mem(old);
	MemPool_Handle reused = pool->alloc_mem(10);
	EXPECT_EQ(reused.entry, old.entry); // same table slot
	EXPECT_FALSE(pool->is_mem_valid(copy));
	testing::internal::CaptureStdout();
	EXPECT_EQ(pool->get_mem(copy), nullptr);
	EXPECT_EQ(pool->get_size(copy), -1);
	EXPECT_TRUE(pool->lock_mem(copy));
	EXPECT_TRUE(pool->realloc_mem(copy, 20));
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("COND FAILED: !is_mem_valid(p_handle)"), std::string::npos);
	EXPECT_TRUE(pool->is_mem_valid(reused));
	EXPECT_EQ(pool->get_size(reused), 10);
}

TEST_F(PoolTest, NullAndForeignHandlesAreInvalid) {
	MemPool_Handle null_handle;
	EXPECT_TRUE(null_handle.is_null());
	MemPool_Entry foreign;
	foreign.mem = &foreign;
	foreign.check_id = 1;
	// The id matches check_id and mem is not null, so the entry lying outside the pool's table is
	// what makes this handle invalid.
	MemPool_Handle outside(1, &foreign);
	testing::internal::CaptureStdout();
	EXPECT_EQ(pool->get_size(null_handle), -1);
	EXPECT_TRUE(pool->lock_mem(null_handle));
	EXPECT_FALSE(pool->is_mem_valid(outside));
	pool->free_mem(outside);
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(pool->get_total_mem(), 0);
}

TEST_F(PoolTest, FullTableGivesNullHandle) {
	for (int i = 0; i < MemPool_Malloc::MAX_ENTRIES; i++)
		ASSERT_FALSE(pool->alloc_mem(1).is_null());
	testing::internal::CaptureStdout();
	MemPool_Handle h = pool->alloc_mem(1);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_TRUE(h.is_null());
	EXPECT_NE(out.find("COND FAILED: free_idx==-1"), std::string::npos);
	// One byte per entry makes the total equal to the number of entries; the refused allocation
	// must not have added its byte.
	EXPECT_EQ(pool->get_total_mem(), MemPool_Malloc::MAX_ENTRIES);
}

} // namespace
