#ifndef LOCK_PROBE_H
#define LOCK_PROBE_H

#include <functional>
#include <vector>

#include "core/sound_driver.h"
#include "core/sound_driver_manager.h"
#include "mixer/sample_manager_mempool.h"

// A sound driver that counts how deep the audio lock is held; registered
// for the probe's life.
class LockDepthDriver : public SoundDriver {
public:
	int level = 0;
	void lock() override { level++; }
	void unlock() override { level--; }
	const char *get_name() override { return "LockDepth"; }
	int get_output_peak_left() override { return 0; }
	int get_output_peak_right() override { return 0; }
	bool is_active() override { return true; }
	bool init() override { return false; }
	void finish() override {}
	void set_params(SoundDriverParams *) override {}

	LockDepthDriver() { SoundDriverManager::register_driver(this); }
	~LockDepthDriver() override { SoundDriverManager::unregister_driver(this); }
};

// Reads what the audio thread could see each time the audio lock is taken
// or let go at the outermost level: a change between a release and the next
// take was made without the lock.
struct LockWatch : public LockDepthDriver {
	std::function<std::vector<int>()> read;
	std::vector<std::vector<int> > seen;
	void lock() override {
		if (level++ == 0)
			seen.push_back(read());
	}
	void unlock() override {
		if (--level == 0)
			seen.push_back(read());
	}
};

// A sample store that notes, for the writes the audio thread reads and for
// the data lock, whether the audio lock was held.
class LockProbeStore : public SampleManager_MemPool {
public:
	LockDepthDriver *driver = nullptr;
	int unlocked_writes = 0;
	int locked_writes = 0;
	int unlocked_data_locks = 0;
	int locked_data_locks = 0;

	void note_write() { (driver && driver->level > 0 ? locked_writes : unlocked_writes)++; }
	void set_c5_freq(Sample_ID p_id, int p_freq) override {
		note_write();
		SampleManager_MemPool::set_c5_freq(p_id, p_freq);
	}
	void set_loop_begin(Sample_ID p_id, int p_begin) override {
		note_write();
		SampleManager_MemPool::set_loop_begin(p_id, p_begin);
	}
	void set_loop_end(Sample_ID p_id, int p_end) override {
		note_write();
		SampleManager_MemPool::set_loop_end(p_id, p_end);
	}
	void set_loop_type(Sample_ID p_id, LoopType p_type) override {
		note_write();
		SampleManager_MemPool::set_loop_type(p_id, p_type);
	}
	bool lock_data(Sample_ID p_id) override {
		(driver && driver->level > 0 ? locked_data_locks : unlocked_data_locks)++;
		return SampleManager_MemPool::lock_data(p_id);
	}
};

#endif
