// The "Reverb" command of SampleEditor: the whole sample, each channel
// through a fresh SampleReverb at the sample's own rate.

#include "interface/sample_editor.h"

#include "editing/sample_reverb.h"
#include "gui/base/window.h"
#include "gui/widgets/slider.h"

namespace {

const float INPUT_SCALE = 1.0f / 32768.0f;
const float OUTPUT_SCALE = 32767.0f;

} // namespace

void SampleEditor::reverb_apply() {
	if (reverb_window)
		reverb_window->hide();
	if (refuse(command_refusal(SAMPLE_EDIT_REVERB)))
		return;

	float values[REVERB_SLIDER_COUNT];
	for (int i = 0; i < REVERB_SLIDER_COUNT; i++)
		values[i] = reverb_sliders[i] ? (float)reverb_sliders[i]->get_range()->get_value() : 0.0f;

	const int channels = sample_manager->is_stereo(current_sample) ? 2 : 1;
	float in[SampleReverb::MAX_FRAMES];
	float out[SampleReverb::MAX_FRAMES];
	int16_t frames[SampleReverb::MAX_FRAMES];
	for (int c = 0; c < channels; c++) {
		SampleReverb reverb;
		// the rate first: the damping coefficients are computed from it
		reverb.set_mix_rate((float)sample_manager->get_c5_freq(current_sample));
		reverb.set_room_size(values[REVERB_ROOM_SIZE]);
		reverb.set_damping(values[REVERB_DAMPING]);
		reverb.set_wet(values[REVERB_WET]);
		reverb.set_dry(values[REVERB_DRY]);
		reverb.set_predelay(values[REVERB_PREDELAY]);
		reverb.set_predelay_feedback(values[REVERB_PREDELAY_FEEDBACK]);
		reverb.set_hpf(values[REVERB_HPF]);

		// blocks give the same frames as one at a time: the state carries over
		for (int f = 0; f < sample_manager->get_size(current_sample);) {
			int n = sample_manager->get_size(current_sample) - f;
			if (n > SampleReverb::MAX_FRAMES)
				n = SampleReverb::MAX_FRAMES;
			if (sample_manager->read_frames(current_sample, f, n, frames, c))
				break;
			for (int i = 0; i < n; i++)
				in[i] = frames[i] * INPUT_SCALE;
			reverb.process(in, out, n);
			for (int i = 0; i < n; i++)
				frames[i] = SampleReverb::to_sample_value(out[i] * OUTPUT_SCALE);
			sample_manager->write_frames(current_sample, f, n, frames, c);
			f += n;
		}
	}
	refresh_views();
}
