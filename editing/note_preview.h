#ifndef NOTE_PREVIEW_H
#define NOTE_PREVIEW_H

#include "core/sample_manager.h"
#include "song/song.h"

class Player;
class Mixer;

// Plays notes outside song playback: piano keys through the player on spare
// channels from 63 down, bare samples straight on the mixer's last voice.
class NotePreview {
	bool held[Note::NOTES];
	int channel[Song::MAX_CHANNELS];
	Player *player;
	Mixer *mixer;
	int instrument = 0;
	Sample_ID preview_sample;
	int last_note = -1;
	int preview_voice = -1;
	bool voice_started = false;

public:
	int get_free_channel() const;
	int get_note_channel(int p_note) const;
	void set_instrument(int p_instrument) { instrument = p_instrument; }

	void note_on(int p_note, int p_volume);
	void note_off(int p_note);
	void stop_all_notes();

	void set_preview_sample(Sample_ID p_sample);
	void stop_sample_preview();
	void preview_sample_note(int p_note);
	// the key is up: the next press sounds again; the sound goes on
	void release_sample_note(int p_note);

	bool is_held(int p_note) const { return p_note >= 0 && p_note < Note::NOTES && held[p_note]; }
	bool is_sample_preview_playing() const { return voice_started; }
	int get_preview_voice() const { return preview_voice; }

	NotePreview(Player *p_player, Mixer *p_mixer);
};

// Ends a name buffer: writes a 0 byte at p_buffer[p_length].
void terminate_string(char *p_buffer, int p_length);

#endif
