#ifndef SOUND_DRIVER_H
#define SOUND_DRIVER_H

class Mixer;

// Shared output settings; a driver that opens the device writes back what it got.
class SoundDriverParams {
	int mix_freq = 44100;
	int bits = 1; // 0 = 8-bit, 1 = 16-bit, 2 = 32-bit
	int buffer_size = 2048; // frames
	bool stereo = true;
	Mixer *mixer = nullptr;

public:
	void set_mix_freq(int p_freq) { mix_freq = p_freq; }
	void set_bits(int p_bits) { bits = p_bits; }
	void set_buffer_size(int p_size) { buffer_size = p_size; }
	void set_stereo(bool p_stereo) { stereo = p_stereo; }
	void set_mixer(Mixer *p_mixer) { mixer = p_mixer; }

	int get_mix_freq() const { return mix_freq; }
	int get_bits() const { return bits; }
	int get_buffer_size() const { return buffer_size; }
	bool is_stereo() const { return stereo; }
	Mixer *get_mixer() const { return mixer; }
};

class SoundDriver {
public:
	virtual void lock() = 0;
	virtual void unlock() = 0;
	virtual const char *get_name() = 0;
	virtual int get_output_peak_left() = 0;
	virtual int get_output_peak_right() = 0;
	virtual bool is_active() = 0;
	virtual bool init() = 0; // true = failed
	virtual void finish() = 0;
	virtual void set_params(SoundDriverParams *p_params) = 0;
	// Runs the callback in real time without holding a device, while sound
	// is switched off or cannot start: the song plays on, nothing is heard,
	// the peaks stay at zero and the parameters keep their values.
	// finish() ends it.
	// true = failed; a driver that cannot run so fails.
	virtual bool init_silent();

	// a driver leaves the manager's registry when it goes
	virtual ~SoundDriver();
};

#endif
