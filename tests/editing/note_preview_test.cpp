#include "editing/note_preview.h"

#include "drivers/mempool_malloc.h"
#include "mixer/mixer.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/song.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the voice calls; everything else is inert.
class VoiceLog : public Mixer {
public:
	// The latest values given to one voice. Starting a voice does not reset frequency, volume or
	// pan, so those keep their old values until they are set again.
	struct Voice {
		bool active = false;
		Sample_ID sample;
		int frequency = 0, volume = 0, pan = 0;
	};
	// Indexed directly by voice number, so the size has to match get_max_voices().
	Voice voices[128];
	int stops = 0;

	void set_process_callback_interval(int) override {}
	void set_process_callback(ProcessCallback, void *) override {}
	void setup_voice(int v, Sample_ID s, int) override {
		voices[v].active = true;
		voices[v].sample = s;
	}
	// Counts every call, also for a voice that is already silent. Tests therefore compare with a
	// count taken just before the step they check.
	void stop_voice(int v) override {
		voices[v].active = false;
		stops++;
	}
	void set_voice_frequency(int v, int f) override { voices[v].frequency = f; }
	void set_voice_panning(int v, int p) override { voices[v].pan = p; }
	void set_voice_volume(int v, int vol) override { voices[v].volume = vol; }
	void set_voice_filter(int, bool, int, int) override {}
	void set_voice_reverb_send(int, int) override {}
	void set_voice_chorus_send(int, int) override {}
	void set_reverb_mode(int) override {}
	void set_chorus_params(int, int, int, int) override {}
	int get_voice_sample_pos(int) override { return 0; }
	int get_voice_panning(int v) override { return voices[v].pan; }
	int get_voice_volume(int v) override { return voices[v].volume; }
	Sample_ID get_voice_sample_id(int v) override { return voices[v].sample; }
	bool is_voice_active(int v) override { return voices[v].active; }
	int get_active_voice_count() override {
		int n = 0;
		for (const Voice &v : voices)
			n += v.active;
		return n;
	}
	int get_max_voices() override { return 128; }
	int get_mix_rate() override { return 44100; }
	int process(int p_frames) override { return p_frames; }
	int32_t *get_mix_buffer() override { return buffer; }
	void set_mix_rate(int) override {}
	void queue_voice_sample(int, Sample_ID) override {}
	int32_t buffer[2048] = {};
};

// Members are built in this order and destroyed in reverse: mixer and song must stand before
// player, and player before preview, because each takes the addresses of earlier ones.
struct NotePreviewTest : ::testing::Test {
	MemPool_Malloc pool;
	SampleManager_MemPool store;
	VoiceLog mixer;
	Song song;
	Player player{ &mixer, &song };
	NotePreview preview{ &player, &mixer };
};

TEST_F(NotePreviewTest, KeysTakeChannelsFromTheTop) {
	EXPECT_EQ(preview.get_free_channel(), 63);
	preview.set_instrument(0);
	preview.note_on(60, 64);
	preview.note_on(60, 64); // held already: played once
	EXPECT_EQ(preview.get_note_channel(60), 63);
	// Had the repeated note_on taken a channel of its own, 61 would be the next free one.
	EXPECT_EQ(preview.get_free_channel(), 62);
	preview.note_on(62, 64);
	EXPECT_EQ(preview.get_note_channel(62), 62);
	preview.note_off(60);
	EXPECT_EQ(preview.get_note_channel(60), -1);
	EXPECT_FALSE(preview.is_held(60));
	// The search starts at the top each time, so the released 63 is offered again although 62 is
	// still held.
	EXPECT_EQ(preview.get_free_channel(), 63);
	// Keys run from 0 to 119; 120 is ignored and not marked as held.
	preview.note_on(120, 64);
	EXPECT_FALSE(preview.is_held(120));
	preview.stop_all_notes();
	EXPECT_EQ(preview.get_note_channel(62), -1);
	EXPECT_FALSE(preview.is_held(62));
}

TEST_F(NotePreviewTest, SixtyFifthKeySharesChannelZero) {
	// Key n lands on channel 63 - n, which fills all 64 channels and puts key 63 on channel 0.
	for (int n = 0; n < 64; n++)
		preview.note_on(n, 64);
	EXPECT_EQ(preview.get_note_channel(63), 0);
	preview.note_on(100, 64);
	EXPECT_EQ(preview.get_note_channel(100), 0);
	EXPECT_EQ(preview.get_note_channel(63), -1); // its entry was replaced
	// Key 63 no longer owns a channel, so its late release must not end key 100, which now sounds
	// there.
	preview.note_off(63);
	EXPECT_EQ(preview.get_note_channel(100), 0);
}

TEST_F(NotePreviewTest, SamplePreviewOnTheLastVoice) {
	Sample_ID id = store.create(true, false, 100);
	preview.preview_sample_note(60); // no sample yet: only marks the key
	EXPECT_FALSE(mixer.voices[127].active);
	preview.stop_sample_preview();
	preview.set_preview_sample(id);
	preview.preview_sample_note(61);
	EXPECT_TRUE(mixer.voices[127].active);
	preview.note_off(61);
	preview.stop_sample_preview();
	EXPECT_FALSE(mixer.voices[127].active);

	preview.preview_sample_note(60);
	EXPECT_TRUE(mixer.voices[127].active);
	EXPECT_EQ(mixer.voices[127].sample, id);
	EXPECT_EQ(mixer.voices[127].frequency, 66976);
	EXPECT_EQ(mixer.voices[127].volume, 512);
	EXPECT_EQ(mixer.voices[127].pan, 128);
	int stops = mixer.stops;
	preview.preview_sample_note(69); // another key stops the first note
	EXPECT_EQ(mixer.stops, stops + 1);
	// Nine semitones up multiply the frequency by 2^(9/12), about 1.6818: 66976 becomes 112640.
	EXPECT_EQ(mixer.voices[127].frequency, 112640);
	preview.preview_sample_note(69); // still held: nothing
	EXPECT_EQ(mixer.stops, stops + 1);
	preview.set_preview_sample(Sample_ID()); // stops the sounding preview first
	EXPECT_FALSE(mixer.voices[127].active);
	EXPECT_FALSE(preview.is_sample_preview_playing());
	// Destroyed only after the preview has let go of it; otherwise a sounding voice would still
	// refer to the sample.
	store.destroy(id);
}

TEST_F(NotePreviewTest, ReleasedSampleKeySoundsAgainWithoutStopping) {
	Sample_ID id = store.create(true, false, 100);
	preview.set_preview_sample(id);
	preview.preview_sample_note(60);
	int stops = mixer.stops;
	preview.release_sample_note(60);
	EXPECT_FALSE(preview.is_held(60));
	EXPECT_TRUE(mixer.voices[127].active); // the sound goes on
	EXPECT_EQ(mixer.stops, stops);
	preview.preview_sample_note(60); // pressed again: from the start
	// A restart stops the voice before setting it up again, hence exactly one more stop.
	EXPECT_EQ(mixer.stops, stops + 1);
	EXPECT_TRUE(mixer.voices[127].active);
	preview.release_sample_note(120); // outside the keys: nothing
	preview.set_preview_sample(Sample_ID());
	store.destroy(id);
}

TEST(TerminateString, WritesTheEnd) {
	char buf[8] = "abcdefg";
	// The zero replaces the 'd' at index 3; the first three characters stay.
	terminate_string(buf, 3);
	EXPECT_STREQ(buf, "abc");
}

} // namespace
