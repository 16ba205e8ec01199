#ifndef TEST_SAMPLE_STORE_H
#define TEST_SAMPLE_STORE_H

#include "drivers/mempool_malloc.h"
#include "mixer/sample_manager_mempool.h"

// A memory pool and sample store of one test's own: a fixture makes it in
// SetUp and drops it in TearDown, so no test depends on another's store.
struct TestSampleStore {
	MemPool_Malloc pool;
	SampleManager_MemPool samples;
};

#endif
