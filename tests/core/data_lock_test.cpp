/*
 * Checks that the scoped locks MemPoolLock and SampleDataLock take a pool lock once, give it back
 * once, and hand out no pointer without it. CountingPool does the counting. It is never passed to
 * the locks or the store; the tests rely on them reaching the pool constructed just before.
 */
#include <gtest/gtest.h>

#include "core/mempool_wrapper.h"
#include "core/sample_manager.h"
#include "drivers/mempool_malloc.h"
#include "mixer/sample_manager_mempool.h"

namespace {

// The heap pool, counting lock and unlock calls and refusing locks on demand.
class CountingPool : public MemPool_Malloc {
public:
	int locks = 0;
	int unlocks = 0;
	bool refuse = false;

	bool lock_mem(MemPool_Handle p_handle) override {
		// true means failure here. A refused call is left out of the count, so locks holds only
		// those passed on to the heap pool.
		if (refuse)
			return true;
		locks++;
		return MemPool_Malloc::lock_mem(p_handle);
	}
	void unlock_mem(MemPool_Handle p_handle) override {
		unlocks++;
		MemPool_Malloc::unlock_mem(p_handle);
	}
};

} // namespace

TEST(DataLocks, PoolBlockIsHeldForTheScope) {

	CountingPool pool;
	MemPool_Handle h = pool.alloc_mem(16);
	{
		MemPoolLock block(h);
		EXPECT_TRUE(block.is_locked());
		EXPECT_EQ(block.get(), pool.get_mem(h));
		EXPECT_EQ(pool.unlocks, 0);
	}
	EXPECT_EQ(pool.locks, 1);
	EXPECT_EQ(pool.unlocks, 1);

	{
		MemPoolLock block(h);
		// The destructor still runs at the end of the scope and must not unlock again, so the
		// total goes from 1 to 2, not 3.
		block.unlock(); // early: once only
		EXPECT_EQ(block.get(), nullptr);
	}
	EXPECT_EQ(pool.unlocks, 2);

	pool.refuse = true;
	{
		MemPoolLock block(h);
		EXPECT_FALSE(block.is_locked());
		EXPECT_EQ(block.get(), nullptr);
	}
	EXPECT_EQ(pool.unlocks, 2); // a refused lock is not released
	pool.free_mem(h);
}

TEST(DataLocks, SampleDataIsHeldForTheScope) {

	CountingPool pool;
	SampleManager_MemPool store;
	Sample_ID id = store.create(true, false, 8);
	ASSERT_FALSE(id.is_null());
	// Creating the sample may lock the pool too, so the counts are compared with these baselines
	// and not with 0.
	int base_locks = pool.locks;
	int base_unlocks = pool.unlocks;
	{
		SampleDataLock lock(&store, id);
		EXPECT_TRUE(lock.is_locked());
		ASSERT_NE(lock.get(), nullptr);
		((int16_t *)lock.get())[3] = 1234;
		EXPECT_EQ(pool.unlocks, base_unlocks);
	}
	EXPECT_EQ(pool.locks, base_locks + 1);
	EXPECT_EQ(pool.unlocks, base_unlocks + 1);
	// Read back only after the counts are checked, as this call may lock the pool itself; the
	// baseline is taken anew below for the same reason.
	EXPECT_EQ(store.get_data(id, 3), 1234);

	base_unlocks = pool.unlocks;
	{
		SampleDataLock lock(&store, id);
		lock.unlock();
		EXPECT_EQ(lock.get(), nullptr);
	}
	EXPECT_EQ(pool.unlocks, base_unlocks + 1);

	struct Case {
		const char *what;
		SampleManager *store;
		Sample_ID id;
		bool refuse;
	} cases[] = {
		{ "no store", nullptr, id, false },
		{ "a null id", &store, Sample_ID(), false },
		{ "a refused lock", &store, id, true },
	};
	// Each lock ends its scope before the count is compared, so a destructor releasing what it
	// never held would show up here.
	for (const Case &c : cases) {
		pool.refuse = c.refuse;
		int unlocks = pool.unlocks;
		{
			SampleDataLock lock(c.store, c.id);
			EXPECT_FALSE(lock.is_locked()) << c.what;
			EXPECT_EQ(lock.get(), nullptr) << c.what;
		}
		EXPECT_EQ(pool.unlocks, unlocks) << c.what;
	}
	pool.refuse = false;
	store.destroy(id);
}
