#ifndef MIXER_DIALOG_H
#define MIXER_DIALOG_H

#include "gui/base/window.h"
#include "gui/string/rstring.h"

namespace GUI {
class ComboBox;
class CheckButton;
class Slider;
}
class ConfigApi;
class Mixer_Soft;

// "Software Mixer": the mixer's interpolation, total volume and six
// switches, applied as they change, and the "SoftwareMixer" section of the
// configuration (a global_volume read outside the slider's range falls back
// to the mixer's default). The mixer keeps each setting safe to write while
// it mixes, so nothing here takes the audio lock.
class MixerDialog : public GUI::Window {

	Mixer_Soft *mixer;
	GUI::ComboBox *interpolation_combo;
	GUI::CheckButton *filters_check;
	GUI::CheckButton *volume_ramp_check;
	GUI::CheckButton *declicker_check;
	GUI::CheckButton *clipping_check;
	GUI::CheckButton *effects_check;
	GUI::CheckButton *oversampling_check;
	GUI::Slider *volume_slider;
	bool updating; // the controls are being set from the mixer
	ConfigApi *config;

	void interpolation_selected(int p_index);
	void volume_changed(double p_value);
	void read_config(GUI::String p_section, GUI::String p_key, GUI::String p_value);
	void config_loaded();
	void save_config();

public:
	enum {
		INTERPOLATION_NONE = 0,
		INTERPOLATION_LINEAR = 1,
		VOLUME_MAX = 512, // the slider's end; the mixer stores 16 bits
		VOLUME_START = 192 // shown until a mixer is bound
	};

	void set_mixer(Mixer_Soft *p_mixer);
	void update_from_mixer();
	void apply_to_mixer();

	// the controls, as the window shows them
	GUI::ComboBox *get_interpolation_combo() const { return interpolation_combo; }
	GUI::CheckButton *get_filters_check() const { return filters_check; }
	GUI::CheckButton *get_volume_ramp_check() const { return volume_ramp_check; }
	GUI::CheckButton *get_declicker_check() const { return declicker_check; }
	GUI::CheckButton *get_clipping_check() const { return clipping_check; }
	GUI::CheckButton *get_effects_check() const { return effects_check; }
	GUI::CheckButton *get_oversampling_check() const { return oversampling_check; }
	GUI::Slider *get_volume_slider() const { return volume_slider; }

	MixerDialog(GUI::Window *p_parent, ConfigApi *p_config);
	~MixerDialog() override;
};

#endif
