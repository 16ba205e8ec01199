/*
 * Turns the player's mixer calls into state that can be inspected: setters check the voice number,
 * store the value and pass it to record(), while getters read the same array back. A voice number
 * out of range is ignored by setters and answered with -1, false or a default id by getters. No
 * time passes by itself, so ticks come from run_callback() and loop ends from reach_loop_end().
 */
#include "tests/player/recording_mixer.h"

#include <cstdio>

void RecordingMixer::record(const char *p_what, int p_voice, int p_value) {
	if (!log_enabled) {
		return;
	}
	char text[64];
	snprintf(text, sizeof(text), "%s %d %d", p_what, p_voice, p_value);
	log.push_back(text);
}

void RecordingMixer::run_callback() {
	// Without a registered callback, or after it was set back to null, a tick does nothing.
	if (callback) {
		callback(userdata);
	}
}

int RecordingMixer::active_voices() const {
	int n = 0;
	for (int i = 0; i < VOICES; i++) {
		n += voices[i].active ? 1 : 0;
	}
	return n;
}

void RecordingMixer::set_process_callback_interval(int p_usec) {
	interval_us = p_usec;
}

void RecordingMixer::set_process_callback(ProcessCallback p_callback, void *p_userdata) {
	callback = p_callback;
	userdata = p_userdata;
}

void RecordingMixer::setup_voice(int p_voice, Sample_ID p_sample, int p_start) {
	if (!valid(p_voice)) {
		return;
	}
	// Setting up a voice that is still active restarts it and drops its queued sample, but adds
	// nothing to stops. Volume, panning, frequency and position keep their old values.
	VoiceState &v = voices[p_voice];
	v.active = true;
	v.sample = p_sample;
	v.sample_queued = false;
	v.start = p_start;
	v.setups++;
	record("setup", p_voice, p_start);
}

void RecordingMixer::stop_voice(int p_voice) {
	if (!valid(p_voice)) {
		return;
	}
	// Only a change from active to inactive counts, so stopping a voice twice gives one stop and
	// one "stop 3 0" entry.
	if (voices[p_voice].active) {
		voices[p_voice].stops++;
		record("stop", p_voice);
	}
	voices[p_voice].active = false;
	voices[p_voice].sample_queued = false;
}

void RecordingMixer::queue_voice_sample(int p_voice, Sample_ID p_sample) {
	if (!valid(p_voice) || !voices[p_voice].active) {
		return;
	}
	VoiceState &v = voices[p_voice];
	v.queued_sample = p_sample;
	// Queueing the sample that already plays cancels a pending change. A null id differs from a
	// real sample, so it stays queued and ends the voice later.
	v.sample_queued = p_sample != v.sample;
	record("queue", p_voice, p_sample.is_null() ? 0 : 1);
}

void RecordingMixer::reach_loop_end(int p_voice) {
	// The index is not checked here; p_voice must be 0 to 127.
	VoiceState &v = voices[p_voice];
	if (!v.active || !v.sample_queued) {
		return;
	}
	v.sample_queued = false;
	if (v.queued_sample.is_null()) {
		v.active = false;
	} else {
		v.sample = v.queued_sample;
	}
}

void RecordingMixer::set_voice_frequency(int p_voice, int p_frequency) {
	if (valid(p_voice)) {
		voices[p_voice].frequency = p_frequency;
		record("frequency", p_voice, p_frequency);
	}
}

void RecordingMixer::set_voice_panning(int p_voice, int p_pan) {
	if (valid(p_voice)) {
		voices[p_voice].panning = p_pan;
		record("panning", p_voice, p_pan);
	}
}

void RecordingMixer::set_voice_volume(int p_voice, int p_volume) {
	if (valid(p_voice)) {
		voices[p_voice].volume = p_volume;
		record("volume", p_voice, p_volume);
	}
}

void RecordingMixer::set_voice_filter(int p_voice, bool p_on, int p_cutoff, int p_resonance) {
	if (valid(p_voice)) {
		voices[p_voice].filter_on = p_on;
		voices[p_voice].filter_cutoff = p_cutoff;
		voices[p_voice].filter_resonance = p_resonance;
		// The log holds only the cutoff, or -1 with the filter off; resonance is found in the
		// voice state alone.
		record("filter", p_voice, p_on ? p_cutoff : -1);
	}
}

void RecordingMixer::set_voice_reverb_send(int p_voice, int p_level) {
	if (valid(p_voice)) {
		voices[p_voice].reverb_send = p_level;
		record("reverb", p_voice, p_level);
	}
}

void RecordingMixer::set_voice_chorus_send(int p_voice, int p_level) {
	if (valid(p_voice)) {
		voices[p_voice].chorus_send = p_level;
		record("chorus", p_voice, p_level);
	}
}

void RecordingMixer::set_reverb_mode(int p_preset) {
	reverb_mode = p_preset;
	reverb_mode_calls++;
}

void RecordingMixer::set_chorus_params(int p_delay_ms, int p_separation_ms, int p_depth_ms10, int p_speed_hz10) {
	chorus[0] = p_delay_ms;
	chorus[1] = p_separation_ms;
	chorus[2] = p_depth_ms10;
	chorus[3] = p_speed_hz10;
	chorus_calls++;
}

int RecordingMixer::get_voice_sample_pos(int p_voice) {
	return valid(p_voice) && voices[p_voice].active ? voices[p_voice].position : -1;
}

int RecordingMixer::get_voice_panning(int p_voice) {
	// Unlike the position, panning and volume stay readable after the voice has stopped.
	return valid(p_voice) ? voices[p_voice].panning : -1;
}

int RecordingMixer::get_voice_volume(int p_voice) {
	return valid(p_voice) ? voices[p_voice].volume : -1;
}

Sample_ID RecordingMixer::get_voice_sample_id(int p_voice) {
	return valid(p_voice) ? voices[p_voice].sample : Sample_ID();
}

bool RecordingMixer::is_voice_active(int p_voice) {
	return valid(p_voice) && voices[p_voice].active;
}

int RecordingMixer::get_active_voice_count() {
	return active_voices();
}

int RecordingMixer::process(int p_frames) {
	// The buffer's 2048 values give two for each of 1024 frames, so a request for 1500 returns
	// 1024. Nothing is written to it.
	return p_frames > 1024 ? 1024 : p_frames;
}
