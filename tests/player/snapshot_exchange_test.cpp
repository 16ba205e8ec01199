#include "player/snapshot_exchange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "tests/player/player_fixture.h"

namespace {

// every field of the snapshot says p_n
void fill(PlaybackSnapshot &r_s, int p_n) {
	r_s.play_mode = p_n;
	r_s.order = p_n;
	r_s.pattern = p_n;
	r_s.row = p_n;
	r_s.voice_limit = p_n;
	r_s.active_voices = p_n;
	for (PlaybackSnapshot::Voice &v : r_s.voices) {
		v.sample = p_n;
		v.volume = p_n;
		v.mixed_position = p_n;
	}
}

// the number every field says, or -1 when they differ
int whole(const PlaybackSnapshot &p_s) {
	int n = p_s.row;
	bool same = p_s.play_mode == n && p_s.order == n && p_s.pattern == n && p_s.voice_limit == n && p_s.active_voices == n;
	for (const PlaybackSnapshot::Voice &v : p_s.voices)
		same = same && v.sample == n && v.volume == n && v.mixed_position == n;
	return same ? n : -1;
}

TEST(SnapshotExchange, TheReaderSeesTheNewestPublishedSnapshotOnly) {
	std::unique_ptr<SnapshotExchange> x(new SnapshotExchange);
	EXPECT_EQ(x->get_latest().play_mode, 0); // nothing published: a snapshot at rest
	fill(x->get_writing(), 1);
	EXPECT_EQ(x->get_latest().play_mode, 0); // written, not yet published
	x->publish();
	EXPECT_EQ(whole(x->get_latest()), 1);
	// published twice before a read: the newer one; the older slot is reused
	for (int n : { 2, 3 }) {
		fill(x->get_writing(), n);
		x->publish();
	}
	const PlaybackSnapshot &seen = x->get_latest();
	EXPECT_EQ(whole(seen), 3);
	// the writer goes on in other slots: what the reader holds stays whole
	for (int n = 4; n < 10; n++) {
		fill(x->get_writing(), n);
		x->publish();
		EXPECT_EQ(whole(seen), 3);
	}
	EXPECT_EQ(whole(x->get_latest()), 9);
	EXPECT_EQ(whole(x->get_latest()), 9); // no new one: the same
}

// The audio thread publishes while the screen reads: every snapshot read is
// whole and none is older than one read before it.
TEST(SnapshotExchange, ASnapshotReadWhileAnotherIsWrittenIsWhole) {
	std::unique_ptr<SnapshotExchange> x(new SnapshotExchange);
	const int PUBLISHED = 20000;
	fill(x->get_writing(), 0);
	x->publish();
	ASSERT_EQ(whole(x->get_latest()), 0);
	std::atomic<bool> done{ false };
	std::thread writer([&]() {
		for (int n = 1; n <= PUBLISHED; n++) {
			fill(x->get_writing(), n);
			x->publish();
		}
		done.store(true);
	});
	int last = 0;
	int torn = 0;
	int backwards = 0;
	int reads = 0;
	while (!done.load() || last < PUBLISHED) {
		int n = whole(x->get_latest());
		torn += n < 0;
		backwards += n >= 0 && n < last;
		if (n > last)
			last = n;
		reads++;
	}
	writer.join();
	EXPECT_EQ(torn, 0);
	EXPECT_EQ(backwards, 0);
	EXPECT_EQ(last, PUBLISHED);
	EXPECT_GT(reads, 0);
}

class PlayerSnapshot : public PlayerFixture {};

// The screens' view of the player: taken at every tick and at each
// transport call, never the fields as they change.
TEST_F(PlayerSnapshot, FollowsTheTicksAndTheTransport) {
	make_sample(0, 100000);
	song->set_order(0, 0);
	song->set_order(1, 2);
	set_cell(0, 0, 0, Note(C5, 0));
	const PlaybackSnapshot &at_rest = player->get_snapshot();
	EXPECT_EQ(at_rest.play_mode, Player::PLAY_NOTHING);
	EXPECT_EQ(at_rest.voice_limit, 128);

	player->play_song();
	const PlaybackSnapshot &started = player->get_snapshot();
	EXPECT_EQ(started.play_mode, Player::PLAY_SONG);
	EXPECT_EQ(started.order, 0);
	EXPECT_EQ(started.row, 0);

	run_ticks(6 * 3 + 1); // rows of speed 6
	const PlaybackSnapshot &playing = player->get_snapshot();
	EXPECT_EQ(playing.row, player->get_current_row());
	EXPECT_GE(playing.row, 3);
	int v = player->get_channel_voice(0);
	ASSERT_GE(v, 0);
	EXPECT_TRUE(playing.voices[v].playing);
	EXPECT_EQ(playing.voices[v].sample, 0);
	EXPECT_EQ(playing.voices[v].volume, player->get_voice_volume(v));
	EXPECT_TRUE(playing.voices[v].mixing);
	EXPECT_EQ(playing.voices[v].mixed_sample, sample_id(0));

	player->goto_next_order();
	EXPECT_EQ(player->get_snapshot().order, 1);
	EXPECT_EQ(player->get_snapshot().pattern, 2);
	EXPECT_EQ(player->get_snapshot().row, 0);

	player->stop();
	const PlaybackSnapshot &stopped = player->get_snapshot();
	EXPECT_EQ(stopped.play_mode, Player::PLAY_NOTHING);
	EXPECT_FALSE(stopped.voices[v].playing);
	EXPECT_FALSE(stopped.voices[v].mixing);

	// a voice set on the mixer beside the player shows once published
	mixer.setup_voice(5, sample_id(0), 0);
	EXPECT_FALSE(player->get_snapshot().voices[5].mixing);
	player->publish_snapshot();
	EXPECT_TRUE(player->get_snapshot().voices[5].mixing);
}

} // namespace
