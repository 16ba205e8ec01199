#ifndef TESTS_INTERFACE_ENVELOPE_BENCH_H
#define TESTS_INTERFACE_ENVELOPE_BENCH_H

#include <initializer_list>
#include <utility>

#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "editing/tracker_core.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "song/envelope.h"

// The editing core the envelope widgets edit through, over its own mixer
// and sample store.
struct EnvelopeEngine {
	MemPool_Malloc pool;
	SampleManager_MemPool store;
	Mixer_Soft mixer;
	bool file_access = (FileAccess::make_default(), true);
	TrackerCore core{ &mixer };
};

// p_env holds just p_nodes, (tick, value) each
void set_nodes(Envelope *p_env, std::initializer_list<std::pair<int, int>> p_nodes);

#endif
