#ifndef SAMPLE_MANAGER_MEMPOOL_H
#define SAMPLE_MANAGER_MEMPOOL_H

#include "core/mempool_wrapper.h"
#include "core/sample_manager.h"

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

		int get_channels() const { return stereo ? 2 : 1; }
		int get_frame_bytes() const { return get_channels() * (is_16bits ? 2 : 1); }
	};

	MemPool_Sample mempool_samples[MAX_MALLOC_SAMPLES];
	uint32_t next_check_id = 1;
	static const MemPool_Sample foreign_slot; // index -1: what ids from elsewhere resolve to

	const MemPool_Sample *get_id_slot(Sample_ID p_id) const;
	const MemPool_Sample *find_slot(Sample_ID p_id) const;
	MemPool_Sample *resolve(Sample_ID p_id); // reports a bad id
	void reset_slot(MemPool_Sample *p_slot);
	bool alloc_slot_block(MemPool_Sample *p_slot, bool p_16bits, bool p_stereo, int p_len); // true = failed
	void fix_guard_frame(MemPool_Sample *p_slot);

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

	SampleManager_MemPool();
	~SampleManager_MemPool() override;
};

#endif
