#ifndef SAMPLE_MANAGER_H
#define SAMPLE_MANAGER_H

#include <cstdint>

// Opaque handle of one sample's data in the sample store. A default id is
// null (no data). Only the store makes and reads the fields.
class Sample_ID {
public:
	const void *ref = nullptr;
	uint32_t check_id = 0;

	bool is_null() const { return ref == nullptr; }
	bool operator==(const Sample_ID &p_other) const { return ref == p_other.ref && check_id == p_other.check_id; }
	bool operator!=(const Sample_ID &p_other) const { return !(*this == p_other); }

	Sample_ID() {}
	Sample_ID(const void *p_ref, uint32_t p_check_id) :
			ref(p_ref), check_id(p_check_id) {}
};

// The process-wide store of sample data. Data is signed 8- or 16-bit,
// stereo interleaved (left, right), followed by one guard frame that the
// store keeps equal to the frame an interpolating reader needs next.
class SampleManager {
	static SampleManager *singleton;

public:
	enum LoopType {
		LOOP_NONE = 0,
		LOOP_FORWARD = 1,
		LOOP_PING_PONG = 2
	};

	// One sample as a reader of its frames needs it, taken in one call.
	struct View {
		const void *data = nullptr; // the frames and the guard frame; null when the lock failed
		int size = 0; // frames, guard frame not counted
		int loop_begin = 0;
		int loop_end = 0;
		LoopType loop_type = LOOP_NONE;
		int c5_freq = 0;
		bool is_16bits = false;
		bool stereo = false;
	};

	static SampleManager *get_singleton();

	enum {
		ALL_CHANNELS = -1, // bulk access: every channel, frames interleaved
		PEAK_BLOCK_FRAMES = 64, // frames one entry of the peak overview covers
		WRITE_STEP_FRAMES = 16384 // a bulk write holds the audio lock for at most this many frames at a time
	};

	// Copies the data, loops and C-5 rate of p_from into *p_to: replaced
	// when *p_to is an id (which it keeps), created (and stored in *p_to)
	// when it is null. The copy is built apart and moved in at once.
	virtual void copy(Sample_ID p_from, Sample_ID *p_to);

	virtual Sample_ID create(bool p_16bits, bool p_stereo, int p_len) = 0; // null on failure
	virtual void recreate(Sample_ID p_id, bool p_16bits, bool p_stereo, int p_len) = 0;
	virtual void destroy(Sample_ID p_id) = 0;
	virtual bool check(Sample_ID p_id) = 0; // never reports

	// Fills r_view with the sample's settings and data pointer; false for a
	// bad id (never reports). Data moves or is freed only under the audio
	// lock, so the pointer stays valid while the caller holds that lock.
	virtual bool get_view(Sample_ID p_id, View &r_view);

	virtual void set_c5_freq(Sample_ID p_id, int p_freq) = 0;
	virtual void set_loop_begin(Sample_ID p_id, int p_begin) = 0;
	virtual void set_loop_end(Sample_ID p_id, int p_end) = 0;
	virtual void set_loop_type(Sample_ID p_id, LoopType p_type) = 0;

	// Bulk copies; offset and len count frames, values as wide as the sample's.
	virtual void store_data(Sample_ID p_id, int p_offset, const void *p_data, int p_len) = 0;

	virtual int get_loop_begin(Sample_ID p_id) = 0; // -1 for a bad id
	virtual int get_loop_end(Sample_ID p_id) = 0; // -1 for a bad id
	virtual LoopType get_loop_type(Sample_ID p_id) = 0;
	virtual int get_c5_freq(Sample_ID p_id) = 0;
	virtual int get_size(Sample_ID p_id) = 0; // frames, guard frame not counted
	virtual bool is_16bits(Sample_ID p_id) = 0;
	virtual bool is_stereo(Sample_ID p_id) = 0;

	// Raw access: lock_data, then (if it did not fail) get_data_ptr, use,
	// unlock_data; SampleDataLock below does the three for a scope. The
	// pointer is for reading: writes go through the operations that keep
	// the guard frame and the peak overview (store_data, write_frames, set_data).
	virtual bool lock_data(Sample_ID p_id) = 0; // true = failed
	virtual void *get_data_ptr(Sample_ID p_id) = 0;

	// One value in the 16-bit view (8-bit data reads as byte * 256).
	virtual int16_t get_data(Sample_ID p_id, int p_index, int p_channel = 0) = 0; // frames 0..size-1
	virtual void set_data(Sample_ID p_id, int p_index, int16_t p_data, int p_channel = 0) = 0; // frames 0..size

	virtual void unlock_data(Sample_ID p_id) = 0;
	virtual void read_data(Sample_ID p_id, int p_offset, void *p_dest, int p_len) = 0;

	// A run of p_len frames from p_offset in the 16-bit view, one channel or
	// ALL_CHANNELS (interleaved), under one data lock. Reads cover frames
	// 0..size-1, writes 0..size (the guard frame too); a range or channel
	// outside is reported and nothing is copied. true = refused. A write
	// takes the audio lock in steps of WRITE_STEP_FRAMES.
	virtual bool read_frames(Sample_ID p_id, int p_offset, int p_len, int16_t *p_dest, int p_channel = ALL_CHANNELS) = 0;
	virtual bool write_frames(Sample_ID p_id, int p_offset, int p_len, const int16_t *p_src, int p_channel = ALL_CHANNELS) = 0;

	// The smallest and largest value of one channel over frames p_from ..
	// p_to - 1 (16-bit view), exact; whole blocks come from the peak
	// overview, which every write keeps current. true = refused.
	virtual bool get_peaks(Sample_ID p_id, int p_channel, int p_from, int p_to, int16_t &r_min, int16_t &r_max) = 0;

	// p_to takes over the data, format, loops and C-5 rate of p_from, which
	// is destroyed; p_to keeps its identity. One short hold of the audio lock.
	virtual void move(Sample_ID p_from, Sample_ID p_to) = 0;

	SampleManager();
	virtual ~SampleManager();
};

// Holds one sample's data locked for a scope. get() is the data: null when
// there is no store, the lock failed or the sample has no data; a taken lock
// is released at the end of the scope either way.
class SampleDataLock {
	SampleManager *store = nullptr; // set while locked
	Sample_ID id;
	void *data = nullptr;

public:
	SampleDataLock(SampleManager *p_store, Sample_ID p_id);
	~SampleDataLock() { unlock(); }
	SampleDataLock(const SampleDataLock &) = delete;
	SampleDataLock &operator=(const SampleDataLock &) = delete;

	bool is_locked() const { return store != nullptr; }
	void *get() const { return data; }
	// unlocks before the end of the scope; get() is null afterwards
	void unlock();
};

#endif
