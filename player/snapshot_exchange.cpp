#include "player/snapshot_exchange.h"

SnapshotExchange::SnapshotExchange() :
		shared(1),
		writing(0),
		reading(2) {
}

void SnapshotExchange::publish() {
	// release: the slot's contents reach the reader with it; acquire: the
	// slot given back is one the reader has let go of
	writing = shared.exchange(writing | FRESH, std::memory_order_acq_rel) & SLOT_MASK;
}

const PlaybackSnapshot &SnapshotExchange::get_latest() {
	if (shared.load(std::memory_order_relaxed) & FRESH)
		reading = shared.exchange(reading, std::memory_order_acq_rel) & SLOT_MASK;
	return slots[reading];
}
