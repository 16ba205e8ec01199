#ifndef SNAPSHOT_EXCHANGE_H
#define SNAPSHOT_EXCHANGE_H

#include <atomic>

#include "player/playback_snapshot.h"

// Hands PlaybackSnapshots from one writer to one reader without a lock: of
// three slots the writer fills one, the reader reads another and the third
// holds the newest one published. Neither side ever waits or sees a slot
// the other is using. The writer is whoever holds the audio lock (the audio
// thread, or the main thread in a transport call); the reader is the main
// thread.
class SnapshotExchange {
	enum {
		SLOT_COUNT = 3,
		SLOT_MASK = 3,
		FRESH = 4 // the shared slot holds a snapshot the reader has not taken
	};

	PlaybackSnapshot slots[SLOT_COUNT];
	std::atomic<int> shared;
	int writing; // the writer's slot
	int reading; // the reader's slot

public:
	// the writer's slot, to fill whole before publish
	PlaybackSnapshot &get_writing() { return slots[writing]; }
	// makes the writer's slot the newest snapshot
	void publish();
	// the newest snapshot published; stays as it is until the next call
	const PlaybackSnapshot &get_latest();

	SnapshotExchange();
	SnapshotExchange(const SnapshotExchange &) = delete;
	SnapshotExchange &operator=(const SnapshotExchange &) = delete;
};

#endif
