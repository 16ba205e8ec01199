#include "drivers/mempool_malloc.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The store answering views the way any store does without a view of its
// own: one accessor call for each setting.
class AccessorViewStore : public SampleManager_MemPool {
public:
	bool get_view(Sample_ID p_id, View &r_view) override {
		return SampleManager::get_view(p_id, r_view);
	}
};

// Counts the calls the mixer makes of the store while it mixes.
class CountingStore : public SampleManager_MemPool {
public:
	int views = 0;
	int accessors = 0;
	bool get_view(Sample_ID p_id, View &r_view) override {
		views++;
		return SampleManager_MemPool::get_view(p_id, r_view);
	}
	int get_size(Sample_ID p_id) override {
		accessors++;
		return SampleManager_MemPool::get_size(p_id);
	}
	int get_loop_begin(Sample_ID p_id) override {
		accessors++;
		return SampleManager_MemPool::get_loop_begin(p_id);
	}
	int get_loop_end(Sample_ID p_id) override {
		accessors++;
		return SampleManager_MemPool::get_loop_end(p_id);
	}
	LoopType get_loop_type(Sample_ID p_id) override {
		accessors++;
		return SampleManager_MemPool::get_loop_type(p_id);
	}
	int get_c5_freq(Sample_ID p_id) override {
		accessors++;
		return SampleManager_MemPool::get_c5_freq(p_id);
	}
	bool is_16bits(Sample_ID p_id) override {
		accessors++;
		return SampleManager_MemPool::is_16bits(p_id);
	}
	bool is_stereo(Sample_ID p_id) override {
		accessors++;
		return SampleManager_MemPool::is_stereo(p_id);
	}
	bool lock_data(Sample_ID p_id) override {
		accessors++;
		return SampleManager_MemPool::lock_data(p_id);
	}
	int16_t get_data(Sample_ID p_id, int p_index, int p_channel) override {
		accessors++;
		return SampleManager_MemPool::get_data(p_id, p_index, p_channel);
	}
};

// Both ways of taking a view see what the accessors see, for every format.
TEST(SampleManagerView, ViewHoldsWhatTheAccessorsGive) {
	MemPool_Malloc pool;
	std::unique_ptr<SampleManager_MemPool> stores[2] = { std::unique_ptr<SampleManager_MemPool>(new SampleManager_MemPool), std::unique_ptr<SampleManager_MemPool>(new AccessorViewStore) };
	struct Case {
		bool is16, stereo;
		int frames, loop_begin, loop_end, c5;
		SampleManager::LoopType type;
	} cases[] = {
		{ false, false, 100, 10, 90, 8363, SampleManager::LOOP_FORWARD },
		{ true, false, 7, 0, 7, 44100, SampleManager::LOOP_PING_PONG },
		{ false, true, 1, 0, 0, 22050, SampleManager::LOOP_NONE },
		{ true, true, 5000, 4000, 5000, 96000, SampleManager::LOOP_FORWARD },
		{ true, false, 0, 0, 0, 8363, SampleManager::LOOP_NONE },
	};
	for (auto &store : stores) {
		for (const Case &c : cases) {
			Sample_ID id = store->create(c.is16, c.stereo, c.frames);
			ASSERT_TRUE(store->check(id));
			store->set_loop_begin(id, c.loop_begin);
			store->set_loop_end(id, c.loop_end);
			store->set_loop_type(id, c.type);
			store->set_c5_freq(id, c.c5);
			SampleManager::View view;
			ASSERT_TRUE(store->get_view(id, view));
			EXPECT_EQ(view.size, c.frames);
			EXPECT_EQ(view.loop_begin, c.loop_begin);
			EXPECT_EQ(view.loop_end, c.loop_end);
			EXPECT_EQ(view.loop_type, c.type);
			EXPECT_EQ(view.c5_freq, c.c5);
			EXPECT_EQ(view.is_16bits, c.is16);
			EXPECT_EQ(view.stereo, c.stereo);
			SampleDataLock lock(store.get(), id);
			EXPECT_EQ(view.data, lock.get());
			EXPECT_NE(view.data, nullptr);
			lock.unlock();
			store->destroy(id);
		}
	}
}

// Null, destroyed, stale and foreign ids give no view, and say nothing.
TEST(SampleManagerView, BadIdsGiveNoViewAndNoReport) {
	MemPool_Malloc pool;
	SampleManager_MemPool mempool_store;
	AccessorViewStore accessor_store;
	SampleManager *stores[2] = { &mempool_store, &accessor_store };
	for (SampleManager *store : stores) {
		Sample_ID destroyed = store->create(false, false, 10);
		store->destroy(destroyed);
		Sample_ID stale = store->create(true, false, 10);
		store->destroy(stale);
		Sample_ID reused = store->create(true, false, 20); // the stale id's slot, a new check id
		ASSERT_EQ(reused.ref, stale.ref);
		int word = 0;
		const Sample_ID bad[] = { Sample_ID(), destroyed, stale, Sample_ID(&word, 1) };
		for (const Sample_ID &id : bad) {
			SampleManager::View view;
			view.size = 77;
			testing::internal::CaptureStdout();
			EXPECT_FALSE(store->get_view(id, view));
			const std::string out = testing::internal::GetCapturedStdout();
			EXPECT_EQ(view.size, 77); // left as it was
			EXPECT_EQ(out, "");
		}
		store->destroy(reused);
	}
}

// While it mixes, the mixer asks the store for one view a voice and call of
// a chunk, and nothing setting by setting.
TEST(SampleManagerView, MixerTakesOneViewAVoiceAChunk) {
	MemPool_Malloc pool;
	CountingStore store;
	Mixer_Soft mixer;
	mixer.set_effects_enabled(false);
	std::vector<int16_t> wave(4000);
	for (size_t i = 0; i < wave.size(); i++) {
		wave[i] = (int16_t)((i % 50) * 600 - 15000);
	}
	Sample_ID looped = store.create(true, false, (int)wave.size());
	store.store_data(looped, 0, wave.data(), (int)wave.size());
	store.set_loop_end(looped, (int)wave.size());
	store.set_loop_type(looped, SampleManager::LOOP_PING_PONG);
	Sample_ID short_one = store.create(true, false, 300);
	store.store_data(short_one, 0, wave.data(), 300);
	const Sample_ID samples[3] = { looped, short_one, looped };
	for (int v = 0; v < 3; v++) {
		mixer.setup_voice(v, samples[v], v * 100);
		mixer.set_voice_frequency(v, Mixer::C5_FREQUENCY * (v + 1));
		mixer.set_voice_volume(v, 300);
		mixer.set_voice_panning(v, 40 + v * 80);
	}
	// one chunk a call: no callback interval ends inside it
	mixer.set_process_callback_interval(1000000);
	store.views = 0;
	store.accessors = 0;
	for (int call = 0; call < 4; call++) {
		mixer.process(1024);
	}
	EXPECT_EQ(store.accessors, 0);
	// the short sample ends in the first call
	EXPECT_EQ(store.views, 3 + 2 * 3);
	EXPECT_FALSE(mixer.is_voice_active(1));
	EXPECT_TRUE(mixer.is_voice_active(0));
}

// A sample made shorter between two calls is read as it is now: the voice
// past its new end stops, and nothing past the data is read.
TEST(SampleManagerView, SampleShortenedUnderAVoiceStopsIt) {
	MemPool_Malloc pool;
	SampleManager_MemPool store;
	Mixer_Soft mixer;
	mixer.set_effects_enabled(false);
	mixer.set_declicker_enabled(false);
	std::vector<int16_t> wave(2000, 9000);
	Sample_ID id = store.create(true, false, (int)wave.size());
	store.store_data(id, 0, wave.data(), (int)wave.size());
	store.set_loop_begin(id, 1000);
	store.set_loop_end(id, 2000);
	store.set_loop_type(id, SampleManager::LOOP_FORWARD);
	mixer.setup_voice(0, id, 1500);
	mixer.set_voice_frequency(0, Mixer::C5_FREQUENCY);
	mixer.set_voice_volume(0, 512);
	mixer.process(256);
	ASSERT_TRUE(mixer.is_voice_active(0));
	ASSERT_GT(mixer.get_voice_sample_pos(0), 1000);

	store.recreate(id, true, false, 100); // no loop any more
	mixer.process(256);
	EXPECT_FALSE(mixer.is_voice_active(0));
	const int32_t *out = mixer.get_mix_buffer();
	for (int i = 0; i < 256 * 2; i++) {
		ASSERT_EQ(out[i], 0) << i;
	}
}

} // namespace
