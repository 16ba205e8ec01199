#ifndef SAMPLE_MANAGER_MEMPOOL_H
#define SAMPLE_MANAGER_MEMPOOL_H

#include "core/mempool_wrapper.h"
#include "core/sample_manager.h"

#include <vector>

// The sample store on the memory pool: a fixed table of slots, one block each.
class SampleManager_MemPool : public SampleManager {
public:
	static constexpr int MAX_MALLOC_SAMPLES = 1024;
	static constexpr int DEFAULT_C5_FREQ = 44100;

private:
	struct MemPool_Sample {
		int loop_begin = 0;
		int loop_end = 0;
		int loop_type = LOOP_NONE;
		bool in_use = false;
		bool stereo = false;
		bool is_16bits = false;
		int c5_freq = DEFAULT_C5_FREQ;
		int size = 0; // frames, without the guard frame
		MemPool_Handle mem_handle;
		int index = -1;
		uint32_t check_id = 0; // changes with every create, so stale ids fail
		// peak overview: per block of PEAK_BLOCK_FRAMES and channel the
		// smallest and largest value (16-bit view); null when there was no
		// memory for it, and then the frames answer
		int16_t *peaks = nullptr;

		int get_channels() const { return stereo ? 2 : 1; }
		int get_frame_bytes() const { return get_channels() * (is_16bits ? 2 : 1); }
	};

	// what a slot gave up under the audio lock, freed once the lock is released
	struct Released {
		MemPool_Handle block;
		int16_t *peaks;
	};

	MemPool_Sample mempool_samples[MAX_MALLOC_SAMPLES];
	uint32_t next_check_id = 1;
	static const MemPool_Sample foreign_slot; // index -1: what ids from elsewhere resolve to

	std::vector<Released> released;

	const MemPool_Sample *get_id_slot(Sample_ID p_id) const;
	const MemPool_Sample *find_slot(Sample_ID p_id) const;
	MemPool_Sample *resolve(Sample_ID p_id); // reports a bad id
	bool check_channel(const MemPool_Sample *p_slot, int p_channel, bool p_all_allowed); // reports; true = bad
	Released reset_slot(MemPool_Sample *p_slot); // gives up the block and the overview
	static int16_t *alloc_peaks(int p_len, bool p_stereo); // zeroed, as a new block is
	void fix_guard_frame(MemPool_Sample *p_slot);
	void update_peaks(MemPool_Sample *p_slot, const void *p_data, int p_from, int p_to, int p_channel);
	void release(const Released &p_released); // frees now, or after the audio lock's release
	static void free_released(void *p_store);
	void free_released_now();

public:
	Sample_ID create(bool p_16bits, bool p_stereo, int p_len) override;
	void recreate(Sample_ID p_id, bool p_16bits, bool p_stereo, int p_len) override;
	void destroy(Sample_ID p_id) override;
	bool check(Sample_ID p_id) override;
	bool get_view(Sample_ID p_id, View &r_view) override;

	void set_c5_freq(Sample_ID p_id, int p_freq) override;
	void set_loop_begin(Sample_ID p_id, int p_begin) override;
	void set_loop_end(Sample_ID p_id, int p_end) override;
	void set_loop_type(Sample_ID p_id, LoopType p_type) override;

	void store_data(Sample_ID p_id, int p_offset, const void *p_data, int p_len) override;

	int get_loop_begin(Sample_ID p_id) override;
	int get_loop_end(Sample_ID p_id) override;
	LoopType get_loop_type(Sample_ID p_id) override;
	int get_c5_freq(Sample_ID p_id) override;
	int get_size(Sample_ID p_id) override;
	bool is_16bits(Sample_ID p_id) override;
	bool is_stereo(Sample_ID p_id) override;

	bool lock_data(Sample_ID p_id) override;
	void *get_data_ptr(Sample_ID p_id) override;
	int16_t get_data(Sample_ID p_id, int p_index, int p_channel = 0) override;
	void set_data(Sample_ID p_id, int p_index, int16_t p_data, int p_channel = 0) override;
	void unlock_data(Sample_ID p_id) override;
	void read_data(Sample_ID p_id, int p_offset, void *p_dest, int p_len) override;

	bool read_frames(Sample_ID p_id, int p_offset, int p_len, int16_t *p_dest, int p_channel = ALL_CHANNELS) override;
	bool write_frames(Sample_ID p_id, int p_offset, int p_len, const int16_t *p_src, int p_channel = ALL_CHANNELS) override;
	bool get_peaks(Sample_ID p_id, int p_channel, int p_from, int p_to, int16_t &r_min, int16_t &r_max) override;
	void move(Sample_ID p_from, Sample_ID p_to) override;

	SampleManager_MemPool();
	~SampleManager_MemPool() override;
};

#endif
