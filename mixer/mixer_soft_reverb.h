#ifndef MIXER_SOFT_REVERB_H
#define MIXER_SOFT_REVERB_H

#include <stdint.h>

// Reverb send effect of the software mixer: reflection filters, comb taps and
// two all-pass stages on one shared delay line, nine presets.
//
// Per chunk of n frames, with effects on, after the voices, the declicker and
// the chorus:
//   update_rate(effective_rate);   rebuilds the line when the rate changed
//   process(reverb_send_buffer, mix_buffer + buffer_fill, n);
// set_preset(p) from Mixer::set_reverb_mode (same preset: nothing happens).
class Mixer_Soft_Reverb {
public:
	enum {
		PRESET_COUNT = 9,
		PARAM_COUNT = 35,
		FIRST_GAIN = 1,
		FIRST_TAP = 11,
		TAP_COUNT = 24,
		TABLE_RATE = 44100,
		MAX_RATE = 1536000 // rates above this (or below 1) leave the reverb silent
	};

	enum Preset {
		PRESET_ROOM,
		PRESET_STUDIO_SMALL,
		PRESET_STUDIO_MEDIUM,
		PRESET_STUDIO_LARGE,
		PRESET_HALL,
		PRESET_SPACE_ECHO,
		PRESET_ECHO,
		PRESET_DELAY,
		PRESET_HALF_ECHO
	};

	static const int32_t preset_table[PRESET_COUNT][PARAM_COUNT];
	static const char *get_preset_name(int p_preset);

private:
	int32_t state[4] = { 0, 0, 0, 0 }; // same-side L, cross L, cross R, same-side R
	int cursor = 0;
	int32_t *preset_params = nullptr; // PARAM_COUNT entries, taps converted to frames
	int32_t *line = nullptr;
	int line_length = 0;
	// storage of the line, sized for the longest preset at the rate, so a
	// preset change on the audio thread does not allocate
	int32_t *line_buffer = nullptr;
	int line_capacity = 0;
	int line_capacity_rate = 0;
	// the line and the state hold only zeros: silent input leaves them so
	// and adds nothing to the output
	bool silent = true;
	int preset = 0;
	int rate = 1;

	void rebuild();
	bool is_line_silent() const;

public:
	// 0..8; another value is refused with a report. The same preset does nothing.
	void set_preset(int p_preset);
	int get_preset() const { return preset; }
	// Rebuilds the line (clearing the tail) when p_rate differs from the current rate.
	void update_rate(int p_rate);
	int get_rate() const { return rate; }

	// Adds the reverb of p_input (n stereo frames) into p_output (n stereo frames).
	// Does nothing while there is no line.
	void process(const int32_t *p_input, int32_t *p_output, int p_frames);

	int get_line_length() const { return line_length; }
	const int32_t *get_line() const { return line; }
	// Current parameter block: gains at 1..10, taps in frames at 11..34.
	const int32_t *get_params() const { return preset_params; }
	int get_cursor() const { return cursor; }

	Mixer_Soft_Reverb();
	~Mixer_Soft_Reverb();
	Mixer_Soft_Reverb(const Mixer_Soft_Reverb &) = delete;
	Mixer_Soft_Reverb &operator=(const Mixer_Soft_Reverb &) = delete;
};

#endif
