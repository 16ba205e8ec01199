/*
 * Sounds single notes outside playback in two ways. Piano notes take a free player channel,
 * remembered in channel[] so that the release can find it, while a bare sample is started straight
 * on the mixer's last voice under the audio lock. Both share held[], which swallows repeated
 * presses until the key is released.
 */
#include "editing/note_preview.h"

#include "core/audio_lock.h"
#include "mixer/mixer.h"
#include "player/player.h"
#include "song/note.h"

#include <cmath>

NotePreview::NotePreview(Player *p_player, Mixer *p_mixer) :
		player(p_player), mixer(p_mixer) {
	for (bool &h : held)
		h = false;
	// -1 marks a channel as free.
	for (int &c : channel)
		c = -1;
}

int NotePreview::get_free_channel() const {
	for (int i = Song::MAX_CHANNELS - 1; i >= 0; i--) {
		if (channel[i] == -1)
			return i;
	}
	return 0; // all busy: channel 0 is shared
}

int NotePreview::get_note_channel(int p_note) const {
	for (int i = 0; i < Song::MAX_CHANNELS; i++) {
		if (channel[i] == p_note)
			return i;
	}
	return -1;
}

void NotePreview::note_on(int p_note, int p_volume) {
	if (p_note < 0 || p_note >= Note::NOTES || held[p_note])
		return;
	// Set before a channel is chosen, so key repeat does not start the note again on a second
	// channel.
	held[p_note] = true;
	int ch = get_free_channel();
	channel[ch] = p_note;
	Note cell((uint8_t)p_note, (uint8_t)instrument, (uint8_t)p_volume, Note::EMPTY, 0);
	player->play_event(ch, cell, true);
}

void NotePreview::note_off(int p_note) {
	if (p_note < 0 || p_note >= Note::NOTES)
		return;
	held[p_note] = false;
	int ch = get_note_channel(p_note);
	// With every channel busy, a later note takes over channel 0 and the earlier one has no entry
	// left, so there is nothing to switch off.
	if (ch == -1)
		return;
	channel[ch] = -1;
	player->play_event(ch, Note(Note::OFF, Note::EMPTY, Note::EMPTY, Note::EMPTY, 0), true);
}

void NotePreview::stop_all_notes() {
	for (int i = 0; i < Song::MAX_CHANNELS; i++) {
		if (channel[i] == -1)
			continue;
		player->play_event(i, Note(Note::OFF, Note::EMPTY, Note::EMPTY, Note::EMPTY, 0), true);
		channel[i] = -1;
	}
	for (bool &h : held)
		h = false;
}

void NotePreview::set_preview_sample(Sample_ID p_sample) {
	// Has to run before the new sample is stored: with a null sample set, the stop would return
	// early and leave the old voice playing.
	stop_sample_preview();
	preview_sample = p_sample;
}

void NotePreview::stop_sample_preview() {
	if (preview_sample.is_null() || preview_voice == -1)
		return;
	AudioLock lock;
	mixer->stop_voice(preview_voice);
	preview_voice = -1;
	voice_started = false;
	for (bool &h : held)
		h = false;
	// the screens see the mixer's voices through the player's snapshot
	if (player)
		player->publish_snapshot();
}

void NotePreview::preview_sample_note(int p_note) {
	if (p_note < 0 || p_note >= Note::NOTES || held[p_note])
		return;
	held[p_note] = true;
	last_note = p_note;
	if (preview_sample.is_null())
		return;
	AudioLock lock;
	// A new key cuts off the previous one, as previews share one voice.
	if (voice_started && preview_voice != -1) {
		mixer->stop_voice(preview_voice);
		voice_started = false;
		preview_voice = -1;
	}
	preview_voice = mixer->get_max_voices() - 1;
	mixer->setup_voice(preview_voice, preview_sample, 0);
	// Equal temperament around note 69 at 440 Hz, times 256: note 69 gives 112640 and note 81, an
	// octave up, 225280.
	float freq = 440.0f * std::pow(2.0f, (p_note - 69) / 12.0f) * 256.0f;
	mixer->set_voice_frequency(preview_voice, (int)freq);
	mixer->set_voice_volume(preview_voice, 512);
	mixer->set_voice_panning(preview_voice, 128);
	voice_started = true;
	if (player)
		player->publish_snapshot();
}

void NotePreview::release_sample_note(int p_note) {
	if (p_note < 0 || p_note >= Note::NOTES)
		return;
	held[p_note] = false;
}

// The buffer needs room for p_length + 1 bytes.
void terminate_string(char *p_buffer, int p_length) {
	p_buffer[p_length] = 0;
}
