#ifndef PLAYBACK_SNAPSHOT_H
#define PLAYBACK_SNAPSHOT_H

#include "core/sample_manager.h"

class Envelope;

// What the screens show of the playback: the player's position and voices
// and what the mixer plays, all taken at one moment. The player takes one
// on the audio thread after every tick (and after each transport call) and
// hands it over whole through a SnapshotExchange, so that no screen reads a
// field the audio thread is writing.
struct PlaybackSnapshot {
	enum {
		MAX_VOICES = 128,
		ENVELOPE_TYPES = 3 // volume, pan, pitch or filter
	};

	struct Voice {
		// the player's record of the voice
		bool playing = false; // a note starts or the mixer sounds it
		int sample = -1; // the slot the record names
		int volume = 0; // 0..256
		// the instrument's envelopes by type, only to compare with
		const Envelope *envelopes[ENVELOPE_TYPES] = {};
		int envelope_positions[ENVELOPE_TYPES] = { -1, -1, -1 }; // -1 none
		// what the mixer plays on the voice
		bool mixing = false;
		Sample_ID mixed_sample;
		int mixed_position = 0; // frame
	};

	int play_mode = 0; // Player::PlayMode
	int order = 0;
	int pattern = 0;
	int row = 0;
	int voice_limit = 0; // voices the player uses
	int active_voices = 0; // voices the mixer sounds
	Voice voices[MAX_VOICES];
};

#endif
